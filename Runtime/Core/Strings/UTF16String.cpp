#include "Runtime/Core/Strings/UTF16String.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Strings/UnicodeConversion.h"

#include <cstring>

namespace
{
const UTF16StringScriptingHooks* s_ScriptingHooks = nullptr;
} // namespace

void SetUTF16StringScriptingHooks(const UTF16StringScriptingHooks* hooks)
{
    s_ScriptingHooks = hooks;
}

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

UTF16String::UTF16String(ScriptingStringPtr managed)
{
    BorrowString(managed);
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

void UTF16String::BorrowString(ScriptingStringPtr managed)
{
    if (managed == nullptr || s_ScriptingHooks == nullptr)
    {
        Release();
        return;
    }
    BorrowCharacters(s_ScriptingHooks->characters(managed), s_ScriptingHooks->length(managed));
}

ScriptingStringPtr UTF16String::GetScriptingString() const
{
    if (m_Length == 0 || s_ScriptingHooks == nullptr)
        return nullptr;
    const size_t bytes = (static_cast<size_t>(m_Length) + 1) * sizeof(uint16_t);
    uint16_t* terminated = static_cast<uint16_t*>(VELTO_MALLOC(kMemTempAlloc, bytes));
    memcpy(terminated, m_Text, bytes - sizeof(uint16_t));
    terminated[m_Length] = 0;
    ScriptingStringPtr result = s_ScriptingHooks->newString(terminated);
    VELTO_FREE(kMemTempAlloc, terminated);
    return result;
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
