#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// A byte sink filled one fixed-size block at a time.
class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() { }

    // Writing has ended at finalSize; the sink trims or records its length.
    virtual bool CompleteWriting(size_t finalSize) = 0;
    virtual bool WriteHeaderAndCloseFile(void* header, unsigned offset, unsigned size) { return true; }
    // Makes a block writable, growing the sink to hold it. False when it cannot grow.
    virtual bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual VeltoStr GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};
