#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class CacheReaderBase;
class ResourceImage;
struct ResourceImageGroup;

enum ActiveResourceImage
{
    kResourceImageGPU = 0,
    kResourceImageNonGPU = 1,
    kStreamedResourceImage = 2,
    kResourceImageCount = 3
};

// Reads a byte range of a block source. The inline paths copy within the locked block; anything
// that leaves it goes through the bounds check, so a corrupt or truncated stream never makes the
// reader leave its buffer: the first out-of-range access logs the file-corrupted message and
// later slow-path reads yield zeros. Positions are 64-bit.
class CachedReader
{
public:
    CachedReader();
    ~CachedReader();

    void InitRead(CacheReaderBase& source, size_t position, size_t size);
    void InitResourceImages(const ResourceImageGroup& group);

    // Always inlined: records read their fields one by one, and a call per field would cost more
    // than the copy.
    template<typename T, typename std::enable_if<std::is_arithmetic<T>::value, int>::type = 0>
    __attribute__((always_inline)) void Read(T& value)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8, "one basic value");
        if (m_Cursor <= m_BlockEnd && static_cast<size_t>(m_BlockEnd - m_Cursor) >= sizeof(T))
        {
            // Stored as a T, not as bytes: a store of bytes could be the cursor itself, so the
            // compiler would reload the cursor from memory for every next field; and the value
            // stays in a register where it is a count or a local.
            T loaded;
            memcpy(&loaded, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            value = loaded;
        }
        else
        {
            value = ReadValueSlow<T>();
        }
    }

    template<typename T, typename std::enable_if<std::is_arithmetic<T>::value, int>::type = 0>
    void Read(T& value, size_t position)
    {
        SetPosition(position);
        Read(value);
    }

    void Read(void* destination, size_t size)
    {
        if (!ReadInBlock(destination, size))
            ReadSlow(destination, size);
    }

    // Copies size bytes when they lie whole in the current block; false, with nothing read or moved,
    // otherwise (a flagged reader's block is closed, so it always answers false).
    __attribute__((always_inline)) bool ReadInBlock(void* destination, size_t size)
    {
        if (m_Cursor > m_BlockEnd || static_cast<size_t>(m_BlockEnd - m_Cursor) < size)
            return false;
        memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return true;
    }

    void Skip(size_t size);
    void SetPosition(size_t position);
    void Align4Read()
    {
        const size_t offset = static_cast<size_t>(m_Cursor - m_BlockBegin);
        m_Cursor = m_BlockBegin + ((offset + 3) & ~static_cast<size_t>(3));
    }
    size_t GetPosition() const
    {
        const size_t inBlock = static_cast<size_t>(m_Cursor - m_BlockBegin);
        return m_Block == -1 ? inBlock : inBlock + static_cast<size_t>(m_Block) * m_BlockSize;
    }
    // The final position; releases the locked block.
    size_t End();

    // Null (with a message) when the image is absent or the range lies outside it.
    void* FetchResourceImageData(ActiveResourceImage image, size_t offset, size_t size);
    VeltoStr GetSerializedFilePathName() const;

    // Slow path behind every inline read: up to one block size per call.
    void UpdateReadCache(void* destination, size_t size);
    template<typename T>
    __attribute__((noinline)) T ReadValueSlow()
    {
        T value;
        UpdateReadCache(&value, sizeof(T));
        return value;
    }

    // Whether count elements of elementSize bytes can still follow in the readable range.
    // Counts and lengths read from a stream go through here before anything is allocated: a count
    // that cannot fit flags the reader with the file-corrupted message.
    // Inline, as every array and string read asks it once.
    bool CanReadElements(long long count, size_t elementSize)
    {
        if (m_Source == nullptr)
            return false;
        // Empty arrays are the commonest: nothing to measure.
        if (count == 0 && !m_OutOfBounds)
            return true;
        if (count > 0 && !m_OutOfBounds)
        {
            const size_t position = GetPosition();
            const size_t remaining = position < m_ReadableEnd ? m_ReadableEnd - position : 0;
            // count <= remaining / elementSize, without the division.
            unsigned long long bytes = 0;
            if (!__builtin_mul_overflow(static_cast<unsigned long long>(count), elementSize, &bytes)
                && bytes <= remaining)
                return true;
        }
        return RefuseElements();
    }

    bool IsOutOfBounds() const { return m_OutOfBounds; }
    // For readers that find the data inconsistent: the file-corrupted message, once, as for a read
    // out of bounds.
    void FlagCorrupted() { MarkCorrupted(); }
    size_t GetRangeEnd() const { return m_RangeEnd; }
    size_t GetRangeStart() const { return m_RangeStart; }
    CacheReaderBase* GetSource() const { return m_Source; }

private:
    void ReadSlow(void* destination, size_t size);
    // Flags the reader for a count that cannot fit; false.
    bool RefuseElements();
    // False (and the reader flagged) when the access leaves the file or the readable range.
    bool CheckBounds(size_t position, size_t size);
    void ReportCorrupted();
    // Logs the message once and sends every later read to the slow path, which yields zeros.
    void MarkCorrupted();
    void LockBlock(int block);
    int BlockOf(size_t position) const;
    void UnlockBlock();

    uint8_t* m_Cursor;
    uint8_t* m_BlockBegin;
    uint8_t* m_BlockEnd;
    CacheReaderBase* m_Source;
    int m_Block;
    bool m_BlockLocked;
    size_t m_BlockSize;
    size_t m_RangeStart;
    size_t m_RangeEnd;
    // The range end clipped to the source's length, fixed for the read.
    size_t m_ReadableEnd;
    // The source's length, fixed for the read as the readable end is.
    size_t m_FileLength;
    bool m_OutOfBounds;
    ResourceImage* m_ResourceImages[kResourceImageCount];
};
