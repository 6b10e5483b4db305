#include "Runtime/Serialization/CacheReaderBase.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/CacheWriterBase.h"

#include <cstring>

void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

namespace
{
// The clipping is done on addresses as integers: the unclipped ranges may reach outside any object.
void ClippedRange(uintptr_t first, size_t size, uintptr_t low, uintptr_t high, uintptr_t* start, uintptr_t* end)
{
    *start = first < low ? low : (first < high ? first : high);
    const uintptr_t last = first + size;
    *end = last < low ? low : (last < high ? last : high);
    if (*end < *start)
        *end = *start;
}
} // namespace

void memcpy_constrained_dst(void* destination, const void* source, size_t size, const void* low, const void* high)
{
    const uintptr_t dst = reinterpret_cast<uintptr_t>(destination);
    uintptr_t start, end;
    ClippedRange(dst, size, reinterpret_cast<uintptr_t>(low), reinterpret_cast<uintptr_t>(high), &start, &end);
    if (end > start)
        memcpy(reinterpret_cast<void*>(start), static_cast<const uint8_t*>(source) + (start - dst), end - start);
}

bool ReadFileCacheRange(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    const size_t blockSize = source.GetCacheSize();
    const size_t end = position + size;
    const size_t firstWhole = blockSize != 0 ? (position + blockSize - 1) / blockSize * blockSize : 0;
    if (blockSize == 0 || end < firstWhole + blockSize)
        return ReadFileCache(source, destination, position, size);
    const size_t lastWhole = end / blockSize * blockSize;
    uint8_t* out = static_cast<uint8_t*>(destination);
    return ReadFileCache(source, out, position, firstWhole - position)
        && source.DirectRead(out + (firstWhole - position), firstWhole, lastWhole - firstWhole)
        && ReadFileCache(source, out + (lastWhole - position), lastWhole, end - lastWhole);
}

void memcpy_constrained_src(void* destination, const void* source, size_t size, const void* low, const void* high)
{
    const uintptr_t src = reinterpret_cast<uintptr_t>(source);
    uintptr_t start, end;
    ClippedRange(src, size, reinterpret_cast<uintptr_t>(low), reinterpret_cast<uintptr_t>(high), &start, &end);
    if (end > start)
        memcpy(static_cast<uint8_t*>(destination) + (start - src), reinterpret_cast<const void*>(start), end - start);
}

bool ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    if (size == 0)
        return true;
    const size_t blockSize = source.GetCacheSize();
    uint8_t* out = static_cast<uint8_t*>(destination);
    bool ok = true;
    for (size_t block = position / blockSize; block <= (position + size - 1) / blockSize; ++block)
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        const bool locked = source.LockCacheBlock(static_cast<int>(block), &begin, &end);
        const size_t blockStart = block * blockSize;
        const size_t blockLength = locked ? static_cast<size_t>(end - begin) : 0;
        const size_t from = position > blockStart ? position : blockStart;
        const size_t wantedEnd = position + size < blockStart + blockSize ? position + size : blockStart + blockSize;
        const size_t availableEnd = blockStart + blockLength < wantedEnd ? blockStart + blockLength : wantedEnd;
        if (availableEnd > from)
            memcpy(out + (from - position), begin + (from - blockStart), availableEnd - from);
        if (availableEnd < wantedEnd)
        {
            // Missing bytes are never left as whatever the destination held.
            memset(out + ((availableEnd > from ? availableEnd : from) - position), 0,
                wantedEnd - (availableEnd > from ? availableEnd : from));
            ok = false;
        }
        if (locked)
            source.UnlockCacheBlock(static_cast<int>(block));
    }
    return ok;
}

VeltoStr GetNicePath(const CacheReaderBase& source)
{
    return source.GetPathName();
}
