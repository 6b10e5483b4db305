#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CacheWriterBase.h"

// A block sink over separately allocated 256-byte blocks: growing never moves what was written,
// and the blocks are read back in place through MemoryCacherReadBlocks.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kCacheSize = 256,
        kBlockAlignment = 16
    };

    explicit BlockMemoryCacheWriter(MemLabelIdentifier label, size_t reservedBlocks = 0);
    ~BlockMemoryCacheWriter() override;

    bool CompleteWriting(size_t finalSize) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    VeltoStr GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks.empty() ? nullptr : m_Blocks[0]; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    // Starts a new stream over the blocks already allocated.
    void Rewind() { m_Length = 0; }

private:
    void FreeBlocksFrom(size_t first);

    MemLabelIdentifier m_Label;
    dynamic_array<uint8_t*> m_Blocks;
    size_t m_Length;
    int m_LockCount;
};
