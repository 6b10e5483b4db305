#pragma once

#include "Runtime/Serialization/CacheReaderBase.h"

// A block source over an array of memory blocks of one size (the last may be shorter).
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t length, size_t blockSize);

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override { }
    size_t GetCacheSize() const override { return m_BlockSize; }
    VeltoStr GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_Length; }
    void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    uint8_t** m_Blocks;
    size_t m_Length;
    size_t m_BlockSize;
};
