#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// A byte source handed out one fixed-size block at a time. Positions and sizes are 64-bit.
class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() { }

    // Copies size bytes at the absolute position straight into destination. False when the
    // bytes could not be read; the destination must then not be taken for data.
    virtual bool DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes a block's bytes available: begin is its first byte, end just past its last valid one.
    // False (with begin == end) when the block could not be read.
    virtual bool LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual VeltoStr GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The start of the whole source when it lies in one piece of memory.
    virtual void* GetAddressOfMemory();
};

// Copies [position, position + size) out of a block source by locking each block in turn.
// False when a block could not be read.
bool ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size);
// The same for a long range: the whole blocks inside it come in one DirectRead, only the partial
// blocks at either end through the block cache. A file source hands each block to its read thread
// and back, so a range of many blocks read block by block costs a wake-up per block. False when a
// part could not be read; the destination must then not be taken for data.
bool ReadFileCacheRange(CacheReaderBase& source, void* destination, size_t position, size_t size);

// Copies the part of [destination, destination + size) that lies within [low, high).
void memcpy_constrained_dst(void* destination, const void* source, size_t size, const void* low, const void* high);
// Copies the part of [source, source + size) that lies within [low, high).
void memcpy_constrained_src(void* destination, const void* source, size_t size, const void* low, const void* high);

VeltoStr GetNicePath(const CacheReaderBase& source);
