#include "Runtime/Serialization/ConstantString.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Serialization/CommonString.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint32_t>& HeaderOf(const char* text)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(AllocatedStringHeader), "header is one word");
    return *reinterpret_cast<std::atomic<uint32_t>*>(const_cast<char*>(text) - sizeof(AllocatedStringHeader));
}

void Retain(const char* text)
{
    std::atomic<uint32_t>& header = HeaderOf(text);
    uint32_t value = header.load(std::memory_order_seq_cst);
    while (GetRefCount(value) < kConstantStringSaturatedRefCount
        && !header.compare_exchange_weak(value, value + 1, std::memory_order_seq_cst))
    {
    }
}

// True when the caller held the last reference and must free the block.
bool Release(const char* text)
{
    std::atomic<uint32_t>& header = HeaderOf(text);
    uint32_t value = header.load(std::memory_order_seq_cst);
    for (;;)
    {
        const uint32_t count = GetRefCount(value);
        if (count == kConstantStringSaturatedRefCount || count == 0)
            return false;
        if (header.compare_exchange_weak(value, value - 1, std::memory_order_seq_cst))
            return count == 1;
    }
}
} // namespace

ConstantString::ConstantString()
    : m_Buffer(CommonString::gLiteralEmpty)
{
}

ConstantString::ConstantString(const char* text, MemLabelIdentifier label)
    : m_Buffer(nullptr)
{
    assign(text, label);
}

ConstantString::ConstantString(const ConstantString& other)
    : m_Buffer(nullptr)
{
    assign(other);
}

bool ConstantString::owns_heap_text() const
{
    return !IsCommonString(m_Buffer);
}

uint32_t ConstantString::GetHeaderForTests() const
{
    return owns_heap_text() ? HeaderOf(m_Buffer).load() : 0;
}

void ConstantString::cleanup()
{
    if (!IsCommonString(m_Buffer) && Release(m_Buffer))
    {
        char* block = const_cast<char*>(m_Buffer) - sizeof(AllocatedStringHeader);
        const MemLabelIdentifier label = GetLabel(*reinterpret_cast<AllocatedStringHeader*>(block));
        velto_free(block, label);
    }
    m_Buffer = nullptr;
}

void ConstantString::create_empty()
{
    cleanup();
    m_Buffer = CommonString::gLiteralEmpty;
}

void ConstantString::assign(const char* text, MemLabelIdentifier label)
{
    // Releasing first would free the very text being assigned.
    if (text == m_Buffer && m_Buffer != nullptr)
        return;
    cleanup();
    const CommonStringTable* table = GetCommonStringTable();
    const char* common = table != nullptr ? table->FindCommonString(text) : nullptr;
    if (common != nullptr)
    {
        m_Buffer = common;
        return;
    }

    const size_t length = strlen(text);
    char* block = static_cast<char*>(
        velto_malloc(length + 1 + sizeof(AllocatedStringHeader), 16, label, kAllocateOptionNone, __FILE__, __LINE__));
    AllocatedStringHeader header = 1;
    SetLabel(header, label);
    memcpy(block, &header, sizeof(header));
    memcpy(block + sizeof(header), text, length + 1);
    m_Buffer = block + sizeof(header);
}

void ConstantString::assign(const ConstantString& other)
{
    if (this == &other || m_Buffer == other.m_Buffer)
        return;
    cleanup();
    m_Buffer = other.m_Buffer;
    if (!IsCommonString(m_Buffer))
        Retain(m_Buffer);
}

bool ConstantString::operator==(const char* text) const
{
    const char* mine = m_Buffer != nullptr ? m_Buffer : "";
    return strcmp(mine, text != nullptr ? text : "") == 0;
}

bool ConstantString::operator==(const ConstantString& other) const
{
    if (m_Buffer == other.m_Buffer)
        return true;
    return *this == other.m_Buffer;
}
