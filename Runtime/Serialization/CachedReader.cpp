#include "Runtime/Serialization/CachedReader.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/CorruptedFileMessage.h"
#include "Runtime/Serialization/ObjectReadScope.h"
#include "Runtime/Serialization/ResourceImage.h"

namespace
{
// Where a flagged reader points once its block could not be had: an empty block of valid memory.
uint8_t gNoBlock[16];

size_t MinSize(size_t a, size_t b)
{
    return a < b ? a : b;
}
} // namespace

CachedReader::CachedReader()
    : m_Cursor(gNoBlock)
    , m_BlockBegin(gNoBlock)
    , m_BlockEnd(gNoBlock)
    , m_Source(nullptr)
    , m_Block(-1)
    , m_BlockLocked(false)
    , m_BlockSize(0)
    , m_RangeStart(0)
    , m_RangeEnd(0)
    , m_ReadableEnd(0)
    , m_FileLength(0)
    , m_OutOfBounds(false)
    , m_ResourceImages { nullptr, nullptr, nullptr }
{
}

CachedReader::~CachedReader()
{
    if (m_Block != -1)
        UnlockBlock();
}

void CachedReader::ReportCorrupted()
{
    LogFileCorrupted(m_Source != nullptr ? m_Source->GetPathName() : VeltoStr(),
        ObjectReadScope::DescribeOutOfBounds(*this).c_str());
}

void CachedReader::MarkCorrupted()
{
    if (!m_OutOfBounds)
    {
        ReportCorrupted();
        m_OutOfBounds = true;
    }
    // Close the window of the inline reads, so that every later read takes the slow path and
    // yields zeros instead of the bytes that happen to follow in the block.
    if (m_Cursor < m_BlockEnd)
        m_BlockEnd = m_Cursor;
}

bool CachedReader::CheckBounds(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return false;
    // Past the file or past the range: past the shorter of the two. Written as subtractions so
    // that a huge size read from the data cannot wrap the sum.
    const bool pastEnd = size > m_ReadableEnd || position > m_ReadableEnd - size;
    const bool beforeRange = position < m_RangeStart;
    if (pastEnd || beforeRange)
    {
        // One message per access: past the end or before the start say the same thing to the reader
        // of the log.
        MarkCorrupted();
        return false;
    }
    return true;
}

void CachedReader::LockBlock(int block)
{
    m_Block = block;
    m_BlockLocked = false;
    if (static_cast<size_t>(block) * m_BlockSize >= m_FileLength)
    {
        // Nothing to read there (an empty stream, or the end of the file): an empty block keeps
        // the position exact and sends every read to the bounds check.
        m_BlockBegin = m_BlockEnd = m_Cursor = gNoBlock;
        return;
    }
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    if (!m_Source->LockCacheBlock(block, &begin, &end) || begin == nullptr)
    {
        // A block that could not be read is never taken for data: flag the reader, so every
        // further slow-path read yields zeros, and point it at an empty block.
        m_Block = -1;
        MarkCorrupted();
        m_BlockBegin = m_BlockEnd = m_Cursor = gNoBlock;
        return;
    }
    m_BlockLocked = true;
    m_BlockBegin = begin;
    m_BlockEnd = end;
}

void CachedReader::UnlockBlock()
{
    if (m_Block != -1 && m_BlockLocked)
        m_Source->UnlockCacheBlock(m_Block);
    m_BlockLocked = false;
    m_Block = -1;
}

void CachedReader::InitRead(CacheReaderBase& source, size_t position, size_t size)
{
    if (m_Block != -1)
        UnlockBlock();
    m_Source = &source;
    m_BlockSize = source.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = size > SIZE_MAX - position ? SIZE_MAX : position + size;
    m_FileLength = source.GetFileLength();
    m_ReadableEnd = m_RangeEnd < m_FileLength ? m_RangeEnd : m_FileLength;
    m_OutOfBounds = false;

    const int block = static_cast<int>(position / m_BlockSize);
    LockBlock(block);
    if (m_Block == -1)
        return;
    const size_t blockStart = static_cast<size_t>(block) * m_BlockSize;
    const size_t clipped = m_RangeEnd - blockStart;
    if (static_cast<size_t>(m_BlockEnd - m_BlockBegin) > clipped)
        m_BlockEnd = m_BlockBegin + clipped;
    m_Cursor = m_BlockBegin;
    SetPosition(position);
}

void CachedReader::InitResourceImages(const ResourceImageGroup& group)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = group.resourceImages[i];
}

void CachedReader::SetPosition(size_t position)
{
    if (!CheckBounds(position, 0))
        return;
    const int block = BlockOf(position);
    if (block != m_Block)
    {
        UnlockBlock();
        LockBlock(block);
        if (m_Block == -1)
            return;
    }
    m_Cursor = m_BlockBegin + (position - static_cast<size_t>(m_Block) * m_BlockSize);
}

int CachedReader::BlockOf(size_t position) const
{
    // Reads go forward: the current block or the next, without a division.
    if (m_Block != -1)
    {
        const size_t start = static_cast<size_t>(m_Block) * m_BlockSize;
        if (position >= start && position - start < m_BlockSize)
            return m_Block;
        if (position >= start + m_BlockSize && position - start - m_BlockSize < m_BlockSize)
            return m_Block + 1;
    }
    return static_cast<int>(position / m_BlockSize);
}

void CachedReader::UpdateReadCache(void* destination, size_t size)
{
    const size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        memset(destination, 0, size);
        return;
    }
    SetPosition(position);
    if (m_OutOfBounds)
    {
        memset(destination, 0, size);
        return;
    }
    // Mostly the value lies whole in the block just locked, the previous one ending where it starts.
    if (ReadInBlock(destination, size))
        return;
    memcpy_constrained_src(destination, m_Cursor, size, m_BlockBegin, m_BlockEnd);
    SetPosition(position + size);
    if (m_OutOfBounds)
    {
        memset(destination, 0, size);
        return;
    }
    // The rest lies in the newly locked block, which starts inside the value.
    const uintptr_t valueInNewBlock
        = reinterpret_cast<uintptr_t>(m_BlockBegin) + position - static_cast<size_t>(m_Block) * m_BlockSize;
    memcpy_constrained_src(destination, reinterpret_cast<const void*>(valueInNewBlock), size, m_BlockBegin, m_BlockEnd);
}

void CachedReader::ReadSlow(void* destination, size_t size)
{
    size_t position = GetPosition();
    if (!CheckBounds(position, size))
    {
        memset(destination, 0, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    if (position % m_BlockSize != 0)
    {
        const size_t piece = MinSize(size, m_BlockSize - position % m_BlockSize);
        UpdateReadCache(out, piece);
        out += piece;
        size -= piece;
        position += piece;
    }

    const size_t wholeBlocks = MinSize(size, m_FileLength > position ? m_FileLength - position : 0) / m_BlockSize;
    if (wholeBlocks > 0 && !m_OutOfBounds)
    {
        const size_t bytes = wholeBlocks * m_BlockSize;
        if (!m_Source->DirectRead(out, position, bytes))
        {
            MarkCorrupted();
            memset(out, 0, size);
            return;
        }
        m_Cursor += bytes;
        out += bytes;
        size -= bytes;
    }

    while (size > 0)
    {
        const size_t piece = MinSize(size, m_BlockSize);
        UpdateReadCache(out, piece);
        out += piece;
        size -= piece;
    }
}

bool CachedReader::RefuseElements()
{
    MarkCorrupted();
    return false;
}

void CachedReader::Skip(size_t size)
{
    if (m_Cursor <= m_BlockEnd && static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
    {
        m_Cursor += size;
        return;
    }
    const size_t position = GetPosition();
    SetPosition(size > SIZE_MAX - position ? SIZE_MAX : position + size);
}

size_t CachedReader::End()
{
    const size_t position = GetPosition();
    if (m_Source != nullptr)
        CheckBounds(position, 0);
    UnlockBlock();
    m_Cursor = m_BlockBegin = m_BlockEnd = gNoBlock;
    return position;
}

void* CachedReader::FetchResourceImageData(ActiveResourceImage image, size_t offset, size_t size)
{
    ResourceImage* resource = image >= 0 && image < kResourceImageCount ? m_ResourceImages[image] : nullptr;
    if (resource == nullptr)
    {
        VeltoStr message = "Resource image for '";
        message += GetSerializedFilePathName();
        message += "' couldn't be loaded!";
        ErrorString(message.c_str());
        return nullptr;
    }
    // The offset and size come from the object's data: never hand out memory outside the image.
    if (size > resource->GetSize() || offset > resource->GetSize() - size)
    {
        ReportCorrupted();
        return nullptr;
    }
    return resource->GetData() + offset;
}

VeltoStr CachedReader::GetSerializedFilePathName() const
{
    return m_Source != nullptr ? m_Source->GetPathName() : VeltoStr();
}
