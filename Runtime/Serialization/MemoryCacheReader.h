#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/CacheReaderBase.h"

// A block source over a byte array it does not own, in blocks of 256 bytes.
class MemoryCacheReader : public CacheReaderBase
{
public:
    enum
    {
        kCacheSize = 256
    };

    explicit MemoryCacheReader(const dynamic_array<uint8_t>& bytes);
    MemoryCacheReader(const void* data, size_t size);
    ~MemoryCacheReader() override;

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    VeltoStr GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Size; }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data); }

    int GetLockCount() const { return m_LockCount; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    int m_LockCount;
};
