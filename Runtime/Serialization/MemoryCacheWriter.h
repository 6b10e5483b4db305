#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CacheWriterBase.h"

// A block sink that fills a growable byte array, in blocks of 256 bytes.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum
    {
        kCacheSize = 256
    };

    explicit MemoryCacheWriter(dynamic_array<uint8_t>& bytes);
    ~MemoryCacheWriter() override;

    bool CompleteWriting(size_t finalSize) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    VeltoStr GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Bytes.size(); }
    void* GetAddressOfMemory() override { return m_Bytes.data(); }

private:
    dynamic_array<uint8_t>& m_Bytes;
    int m_LockCount;
};
