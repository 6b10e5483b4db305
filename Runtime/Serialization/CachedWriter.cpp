#include "Runtime/Serialization/CachedWriter.h"

#include "Runtime/Serialization/CacheReaderBase.h"
#include "Runtime/Serialization/CacheWriterBase.h"

namespace
{
uint8_t gNoWriteBlock[16];
}

CachedWriter::CachedWriter()
    : m_Active { gNoWriteBlock, gNoWriteBlock, gNoWriteBlock, 0, nullptr }
    , m_BlockSize(0)
    , m_Failed(false)
{
}

void CachedWriter::LockBlock(size_t block)
{
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    m_Active.block = block;
    if (!m_Active.sink->LockCacheBlock(static_cast<int>(block), &begin, &end) || begin == nullptr)
    {
        // The sink could not grow: stop writing rather than write anywhere else.
        m_Failed = true;
        m_Active.begin = m_Active.limit = m_Active.cursor = gNoWriteBlock;
        return;
    }
    m_Active.begin = begin;
    m_Active.limit = end;
    m_Active.cursor = begin;
}

void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Active.sink = &sink;
    m_BlockSize = sink.GetCacheSize();
    m_Failed = false;
    LockBlock(0);
}

size_t CachedWriter::GetPosition() const
{
    return static_cast<size_t>(m_Active.cursor - m_Active.begin) + m_Active.block * m_BlockSize;
}

void CachedWriter::SetPosition(size_t position)
{
    const size_t block = position / m_BlockSize;
    if (block == m_Active.block + 1)
    {
        m_Active.sink->UnlockCacheBlock(static_cast<int>(m_Active.block));
        LockBlock(block);
        if (m_Failed)
            return;
    }
    else if (block != m_Active.block)
    {
        return;
    }
    m_Active.cursor = m_Active.begin + (position - m_Active.block * m_BlockSize);
}

void CachedWriter::UpdateWriteCache(const void* source, size_t size)
{
    if (size > m_BlockSize || m_Failed)
        return;
    const size_t position = GetPosition();
    memcpy_constrained_dst(m_Active.cursor, source, size, m_Active.begin, m_Active.limit);
    SetPosition(position + size);
    if (m_Failed)
        return;
    const uintptr_t valueInBlock
        = reinterpret_cast<uintptr_t>(m_Active.begin) + position - m_Active.block * m_BlockSize;
    memcpy_constrained_dst(reinterpret_cast<void*>(valueInBlock), source, size, m_Active.begin, m_Active.limit);
}

void CachedWriter::WriteSlow(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (size > 0 && !m_Failed)
    {
        const size_t piece = size < m_BlockSize ? size : m_BlockSize;
        UpdateWriteCache(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::Align4Write()
{
    const size_t offset = static_cast<size_t>(m_Active.cursor - m_Active.begin);
    size_t pad = ((offset + 3) & ~static_cast<size_t>(3)) - offset;
    const uint8_t zero = 0;
    while (pad-- > 0)
    {
        if (m_Active.cursor + 1 < m_Active.limit)
            *m_Active.cursor++ = 0;
        else
            UpdateWriteCache(&zero, 1);
    }
}

bool CachedWriter::CompleteWriting()
{
    if (m_Active.sink == nullptr)
        return false;
    const size_t position = GetPosition();
    if (!m_Failed)
        m_Active.sink->UnlockCacheBlock(static_cast<int>(m_Active.block));
    const bool completed = m_Active.sink->CompleteWriting(position);
    return completed && !m_Failed;
}
