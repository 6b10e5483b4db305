#pragma once

// The default allocator's common paths, inline: a request of the least alignment and a free. Its own
// entry points call them, and so do the memory manager's routed entry points for a label routed to a
// default allocator, without a virtual call or a second frame. What they cannot finish goes out of line.

#include "Runtime/Core/Allocator/VeltoDefaultAllocator.h"
#include "Runtime/Core/Utilities/BranchHints.h"

#include <cstdint>
#include <cstring>

// The block layout (VeltoDefaultAllocator.h) read and written the way nearly every block needs it.
namespace DefaultAllocatorBlock
{
const size_t kSizeWordBytes = sizeof(uint32_t);
const size_t kMinimumAlignment = 16;

inline size_t RawSize(size_t size, size_t alignment)
{
    return size + alignment + kSizeWordBytes - 1;
}

inline uint32_t ReadWord(const char* at)
{
    uint32_t value;
    memcpy(&value, at, sizeof(value));
    return value;
}

inline void WriteWord(char* at, uint32_t value)
{
    memcpy(at, &value, sizeof(value));
}

// The block nearly every request makes: the least alignment, from a system heap that already gives it,
// so the padding is always the same 12 bytes, written as whole words rather than through the general
// padding's branches.
inline bool IsLeastAligned(const char* raw)
{
    return reinterpret_cast<uintptr_t>(raw) % kMinimumAlignment == 0;
}

inline char* WriteLeastAlignedBlock(char* raw, size_t size)
{
    const size_t padding = kMinimumAlignment - kSizeWordBytes;
    const uint64_t fill = 0xAAAAAAAAAAAAAAAAull;
    static_assert(padding - sizeof(uint32_t) == sizeof(fill), "one word of fill bytes");
    memcpy(raw, &fill, sizeof(fill));
    WriteWord(raw + padding - sizeof(uint32_t), static_cast<uint32_t>(padding));
    WriteWord(raw + padding, static_cast<uint32_t>(size << 1) | 1u);
    return raw + kMinimumAlignment;
}

inline size_t StoredSize(const char* user)
{
    return ReadWord(user - kSizeWordBytes) >> 1;
}

inline size_t StoredPadding(const char* user)
{
    const uint32_t header = ReadWord(user - kSizeWordBytes);
    return (header & 1u) ? ReadWord(user - kSizeWordBytes - sizeof(uint32_t)) : 0;
}

// The block's system allocation, found from its header.
inline char* RawBlock(char* user)
{
    return user - kSizeWordBytes - StoredPadding(user);
}

inline size_t RawBlockSize(const char* user)
{
    return StoredSize(user) + StoredPadding(user) + kSizeWordBytes;
}
} // namespace DefaultAllocatorBlock

template<class LLAlloc>
inline void* VeltoDefaultAllocator<LLAlloc>::RegisterBlock(char* user, size_t size)
{
    // A thread's first request takes its shard out of line.
    const int index = ThisThreadShardSlot();
    Shard& shard = m_Shards[index < 0 ? 0 : index];
    if (VELTO_LIKELY(index >= 0 && shard.mutex.TryLock()))
    {
        const bool set = shard.bitmap.SetInKnownTable(user);
        if (VELTO_LIKELY(set))
            shard.statistics.CountAllocation(size);
        shard.mutex.Unlock();
        if (VELTO_LIKELY(set))
            return user;
    }
    return RegisterBlockSlowly(user, size);
}

// It keeps only the size across the system call.
template<class LLAlloc>
inline void* VeltoDefaultAllocator<LLAlloc>::AllocateLeastAligned(size_t size)
{
    using namespace DefaultAllocatorBlock;
    char* raw = static_cast<char*>(LLAlloc::Malloc(RawSize(size, kMinimumAlignment)));
    if (raw == nullptr)
        return nullptr;
    if (VELTO_UNLIKELY(!IsLeastAligned(raw)))
        return RegisterPaddedBlock(raw, size, kMinimumAlignment);
    return RegisterBlock(WriteLeastAlignedBlock(raw, size), size);
}

// A block freed on the thread that allocated it, in a region that keeps other blocks: nearly every
// free. It makes no call but the system heap's free, its last: false, the block untouched, for every
// other case (and a pointer that cannot be a block), which TryDeallocateSlowly then settles.
template<class LLAlloc>
inline bool VeltoDefaultAllocator<LLAlloc>::TryDeallocateCommonCase(void* pointer)
{
    using namespace DefaultAllocatorBlock;
    if (pointer == nullptr)
        return true;
    char* user = static_cast<char*>(pointer);
    if (VELTO_UNLIKELY(reinterpret_cast<uintptr_t>(user) % kMinimumAlignment != 0))
        return false;
    const int index = ThisThreadShardSlot();
    Shard& own = m_Shards[index < 0 ? 0 : index];
    if (VELTO_UNLIKELY(index < 0 || !own.mutex.TryLock()))
        return false;
    const bool cleared = own.bitmap.ClearLeavingTable(user);
    if (VELTO_LIKELY(cleared))
        own.statistics.CountDeallocation(StoredSize(user));
    own.mutex.Unlock();
    if (VELTO_UNLIKELY(!cleared))
        return false;
    LLAlloc::Free(RawBlock(user), RawBlockSize(user));
    return true;
}
