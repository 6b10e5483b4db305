#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

// Fills a block sink. Inline writes copy within the locked block; a write that would reach the
// block's limit moves on to the next block. The writer only moves forward.
class CachedWriter
{
public:
    CachedWriter();

    void InitWrite(CacheWriterBase& sink);

    template<typename T>
    void Write(const T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "one basic value");
        if (static_cast<size_t>(m_Active.limit - m_Active.cursor) > sizeof(T))
        {
            memcpy(m_Active.cursor, &value, sizeof(T));
            m_Active.cursor += sizeof(T);
        }
        else
        {
            UpdateWriteCache(&value, sizeof(T));
        }
    }

    void Write(const void* source, size_t size)
    {
        if (static_cast<size_t>(m_Active.limit - m_Active.cursor) > size)
        {
            memcpy(m_Active.cursor, source, size);
            m_Active.cursor += size;
        }
        else
        {
            WriteSlow(source, size);
        }
    }

    void Align4Write();
    size_t GetPosition() const;
    // False when the sink could not grow or could not complete.
    bool CompleteWriting();

    void UpdateWriteCache(const void* source, size_t size);
    CacheWriterBase* GetSink() const { return m_Active.sink; }
    bool HasFailed() const { return m_Failed; }

private:
    struct ActiveWriter
    {
        uint8_t* cursor;
        uint8_t* begin;
        uint8_t* limit;
        size_t block;
        CacheWriterBase* sink;
    };

    void WriteSlow(const void* source, size_t size);
    void SetPosition(size_t position);
    void LockBlock(size_t block);

    ActiveWriter m_Active;
    size_t m_BlockSize;
    bool m_Failed;
};
