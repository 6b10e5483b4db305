#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstddef>

class CachedWriter;

// The output streams the JSON printers write into: a temporary byte buffer that doubles when
// full, and a byte-at-a-time bridge to a cached writer.
class TempBufferWriter
{
public:
    typedef char Ch;

    TempBufferWriter()
        : m_Bytes(kMemTempAlloc)
    {
    }

    void Put(char c)
    {
        if (m_Bytes.size() == m_Bytes.capacity())
            m_Bytes.reserve(m_Bytes.capacity() == 0 ? 1 : m_Bytes.capacity() * 2);
        m_Bytes.push_back(c);
    }
    void Reserve(size_t count) { m_Bytes.reserve(m_Bytes.size() + count); }
    void Flush() { }

    const char* Data() const { return m_Bytes.data(); }
    size_t Size() const { return m_Bytes.size(); }

private:
    dynamic_array<char> m_Bytes;
};

class CachedWriterWrapper
{
public:
    typedef char Ch;

    explicit CachedWriterWrapper(CachedWriter& writer)
        : m_Writer(writer)
    {
    }
    void Put(char c);
    void Flush() { }

private:
    CachedWriter& m_Writer;
};
