#pragma once

#include "Runtime/Serialization/CacheReaderBase.h"

struct AsyncReadCommand;

// A file read block by block through the asynchronous read thread: two block buffers, the one
// after the locked block read ahead into the other.
class FileCacherRead : public CacheReaderBase
{
public:
    // The block count is accepted for the callers' sake; the cacher always keeps two blocks.
    FileCacherRead(const VeltoStr& path, size_t cacheSize, size_t cacheCount);
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;
    ~FileCacherRead() override;

    bool DirectRead(void* destination, size_t position, size_t size) override;
    bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    VeltoStr GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    int GetCachedBlockIndex(int slot) const { return m_Cache[slot].block; }

private:
    struct CacheBlock
    {
        uint8_t* data;
        int block;
        bool locked;
    };

    bool Request(int block, AsyncReadCommand& command, CacheBlock& cache);
    int RequestBlock(int block);
    static bool IsBusy(const AsyncReadCommand& command);

    size_t m_CacheSize;
    size_t m_FileSize;
    VeltoStr m_Path;
    CacheBlock m_Cache[2];
    // Commands 0 and 1 fill the cache blocks; the third serves DirectRead.
    AsyncReadCommand* m_Commands[3];
};
