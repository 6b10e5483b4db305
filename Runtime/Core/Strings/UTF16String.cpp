#include "Runtime/Core/Strings/UTF16String.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/UnicodeConversion.h"

#include <cstring>

extern "C" uint16_t* AllocateUTF16Memory(size_t bytes)
{
    return static_cast<uint16_t*>(VELTO_MALLOC_ALIGNED(kMemUTF16String, bytes, 16));
}

extern "C" void UTF16String_TakeOverPreAllocatedUTF16Bytes(UTF16String* holder, uint16_t* buffer, int length)
{
    holder->TakeOverPreAllocatedUTF16Bytes(buffer, length);
}

UTF16String::UTF16String(const char* utf8)
{
    InitFromCharPointer(utf8);
}

UTF16String::UTF16String(const UTF16String& other)
{
    CopyString(other);
}

UTF16String& UTF16String::operator=(const UTF16String& other)
{
    if (this != &other)
        CopyString(other);
    return *this;
}

UTF16String::~UTF16String()
{
    Release();
}

void UTF16String::Release()
{
    if (m_Owns)
        VELTO_FREE(kMemUTF16String, m_Text);
    m_Text = nullptr;
    m_Length = 0;
    m_Owns = false;
}

void UTF16String::InitFromCharPointer(const char* utf8)
{
    Release();
    const size_t byteCount = utf8 != nullptr ? strlen(utf8) : 0;
    if (byteCount == 0)
        return;
    m_Text = AllocateUTF16Memory(byteCount * sizeof(uint16_t));
    if (m_Text == nullptr)
        return;
    m_Owns = true;
    int units = 0;
    ConvertUTF8toUTF16(utf8, byteCount, m_Text, &units);
    m_Length = units;
}

void UTF16String::CopyString(const UTF16String& other)
{
    if (this == &other)
        return;
    Release();
    if (other.m_Length == 0)
        return;
    m_Text = AllocateUTF16Memory(static_cast<size_t>(other.m_Length) * sizeof(uint16_t));
    if (m_Text == nullptr)
        return;
    memcpy(m_Text, other.m_Text, static_cast<size_t>(other.m_Length) * sizeof(uint16_t));
    m_Length = other.m_Length;
    m_Owns = true;
}

void UTF16String::BorrowCharacters(const uint16_t* characters, int length)
{
    Release();
    if (characters == nullptr || length <= 0)
        return;
    // Borrowed characters are never written through this holder.
    m_Text = const_cast<uint16_t*>(characters);
    m_Length = length;
}

void UTF16String::TakeOverPreAllocatedUTF16Bytes(uint16_t* buffer, int length)
{
    if (buffer == m_Text)
    {
        m_Length = length;
        m_Owns = buffer != nullptr;
        return;
    }
    Release();
    m_Text = buffer;
    m_Length = buffer != nullptr ? length : 0;
    m_Owns = buffer != nullptr;
}

uint16_t* UTF16String::DetachBuffer()
{
    uint16_t* buffer = m_Owns ? m_Text : nullptr;
    m_Owns = false;
    Release();
    return buffer;
}

void UTF8ToUTF16String(const char* utf8, UTF16String& out)
{
    UTF16String converted(utf8);
    const int length = converted.GetLength();
    uint16_t* buffer = converted.DetachBuffer();
    out.TakeOverPreAllocatedUTF16Bytes(buffer, length);
}
