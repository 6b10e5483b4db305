#pragma once

// Member definitions of VeltoDefaultAllocator. Included where the template is instantiated: the
// engine's instantiation over LowLevelAllocator, and tests that drive it with their own system heap.

#include "Runtime/Core/Allocator/VeltoDefaultAllocatorInline.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace DefaultAllocatorBlock
{
const unsigned char kPaddingByte = 0xAA;

// The system heap aligns its blocks to at least a word (8 bytes on the TV, 16 on x86-64), so a
// padding is either none or long enough for its length word.
static_assert(alignof(std::max_align_t) >= sizeof(uint32_t) + sizeof(uint32_t), "padding holds its length");

// Padding that puts raw + p + 4 on the alignment. Alignments are mostly powers of two, whose
// remainder is a mask rather than a division.
inline size_t PaddingFor(const char* raw, size_t alignment)
{
    const uintptr_t headerEnd = reinterpret_cast<uintptr_t>(raw) + kSizeWordBytes - 1;
    const size_t remainder = (alignment & (alignment - 1)) == 0 ? headerEnd & (alignment - 1) : headerEnd % alignment;
    return alignment - 1 - remainder;
}

// Which bytes past the padding a block's writing may spoil: a new block's are handed out
// uninitialised, a reallocated block's hold the caller's kept bytes.
enum class UserBytes
{
    kUninitialised,
    kKept
};

inline char* WriteBlock(char* raw, size_t padding, size_t size, UserBytes userBytes)
{
    if (padding > 0)
    {
        // A new block's padding below the least alignment is filled with one fixed-size store: the
        // bytes it writes past the padding are the header's and the user's, written or handed out
        // uninitialised after it, and a raw block is always longer than the least alignment. Where the
        // system heap gives 8-byte blocks the padding is 4 bytes, and that store reaches 8 user bytes:
        // a reallocated block's must be kept, so its fill covers the padding alone.
        if (padding <= kMinimumAlignment && userBytes == UserBytes::kUninitialised)
            memset(raw, kPaddingByte, kMinimumAlignment);
        else
            memset(raw, kPaddingByte, padding - sizeof(uint32_t));
        WriteWord(raw + padding - sizeof(uint32_t), static_cast<uint32_t>(padding));
    }
    char* user = raw + padding + kSizeWordBytes;
    WriteWord(user - kSizeWordBytes, static_cast<uint32_t>(size << 1) | (padding > 0 ? 1u : 0u));
    return user;
}

inline void LogInvalidPointer(const char* allocatorName, const void* pointer)
{
    char message[160];
    snprintf(message, sizeof(message), "Invalid memory pointer %p freed into %s: it is not one of its blocks.", pointer,
        allocatorName);
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace DefaultAllocatorBlock

template<class LLAlloc>
VeltoDefaultAllocator<LLAlloc>::VeltoDefaultAllocator(const char* name)
    : ShardedAllocator(name)
{
    static_assert(sizeof(Shard) == 128, "a shard is two lines: finding one is a shift");
    static_assert(offsetof(Shard, bitmap) + AllocationBitmap::kHotBytes <= 64, "the shard's requests read one line");
}

template<class LLAlloc>
VeltoDefaultAllocator<LLAlloc>::~VeltoDefaultAllocator()
{
}

template<class LLAlloc>
inline typename VeltoDefaultAllocator<LLAlloc>::Shard& VeltoDefaultAllocator<LLAlloc>::ThisThreadShard()
{
    return m_Shards[ThisThreadShardIndex()];
}

template<class LLAlloc>
inline bool VeltoDefaultAllocator<LLAlloc>::RegisterAllocation(const void* pointer, size_t size)
{
    Shard& shard = ThisThreadShard();
    ShardLock::AutoLock lock(shard.mutex);
    if (!shard.bitmap.Set(pointer))
        return false;
    shard.statistics.CountAllocation(size);
    return true;
}

// Nothing of the block was registered yet.
template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::RegisterBlockSlowly(char* user, size_t size)
{
    using namespace DefaultAllocatorBlock;
    if (RegisterAllocation(user, size))
        return user;
    LLAlloc::Free(RawBlock(user), RawBlockSize(user));
    return nullptr;
}

// The caller holds the shard's lock. Clearing the block's bit is also the proof that the block is
// ours, so its header is read only after it; two threads freeing the same block cannot both release
// it, and once the bit is clear the rest of the header may be read outside the lock.
template<class LLAlloc>
inline bool VeltoDefaultAllocator<LLAlloc>::UnregisterBlockLocked(Shard& shard, const char* user)
{
    using namespace DefaultAllocatorBlock;
    if (!shard.bitmap.Clear(user))
        return false;
    shard.statistics.CountDeallocation(StoredSize(user));
    return true;
}

// A block is nearly always freed by the thread that allocated it: its own shard is looked in inline,
// the others out of line.
template<class LLAlloc>
inline bool VeltoDefaultAllocator<LLAlloc>::UnregisterBlock(const char* user)
{
    using namespace DefaultAllocatorBlock;
    if (reinterpret_cast<uintptr_t>(user) % kMinimumAlignment != 0)
        return false;
    Shard& own = ThisThreadShard();
    {
        ShardLock::AutoLock lock(own.mutex);
        if (UnregisterBlockLocked(own, user))
            return true;
    }
    return UnregisterBlockInOtherShards(own, user);
}

template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::UnregisterBlockInOtherShards(const Shard& own, const char* user)
{
    for (Shard& shard : m_Shards)
    {
        if (&shard == &own)
            continue;
        ShardLock::AutoLock lock(shard.mutex);
        if (UnregisterBlockLocked(shard, user))
            return true;
    }
    return false;
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    using namespace DefaultAllocatorBlock;
    if (alignment > static_cast<int>(kMinimumAlignment))
        return AllocateAligned(size, static_cast<size_t>(alignment));
    if (size > GetMaxRequestSize())
        return nullptr;
    return AllocateLeastAligned(size);
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::AllocateAligned(size_t size, size_t alignment)
{
    using namespace DefaultAllocatorBlock;
    if (size > GetMaxRequestSize())
        return nullptr;
    char* raw = static_cast<char*>(LLAlloc::Malloc(RawSize(size, alignment)));
    if (raw == nullptr)
        return nullptr;
    return RegisterPaddedBlock(raw, size, alignment);
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::RegisterPaddedBlock(char* raw, size_t size, size_t alignment)
{
    using namespace DefaultAllocatorBlock;
    return RegisterBlock(WriteBlock(raw, PaddingFor(raw, alignment), size, UserBytes::kUninitialised), size);
}

// Nothing of the block was unregistered yet; answers whether it was found and released.
template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::TryDeallocateSlowly(void* pointer)
{
    using namespace DefaultAllocatorBlock;
    char* user = static_cast<char*>(pointer);
    if (!UnregisterBlock(user))
        return false;
    LLAlloc::Free(RawBlock(user), RawBlockSize(user));
    return true;
}

template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    return TryDeallocateCommonCase(pointer) || TryDeallocateSlowly(pointer);
}

template<class LLAlloc>
void VeltoDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    using namespace DefaultAllocatorBlock;
    if (!TryDeallocate(pointer))
        LogInvalidPointer(m_Name, pointer);
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment)
{
    using namespace DefaultAllocatorBlock;
    if (pointer == nullptr)
        return Allocate(size, alignment);
    if (size > GetMaxRequestSize())
        return nullptr;
    char* user = static_cast<char*>(pointer);
    if (!UnregisterBlock(user))
    {
        LogInvalidPointer(m_Name, pointer);
        return nullptr;
    }
    const size_t oldSize = StoredSize(user);
    const size_t oldPadding = StoredPadding(user);
    char* oldRaw = user - kSizeWordBytes - oldPadding;

    const size_t align = AlignmentAtLeast(alignment, kMinimumAlignment);
    const size_t oldRawSize = oldSize + oldPadding + kSizeWordBytes;
    const size_t keptSize = oldSize < size ? oldSize : size;
    // The kept bytes still sit at the old padding until moved, so the new raw block must reach them.
    size_t rawSize = RawSize(size, align);
    if (rawSize < oldPadding + kSizeWordBytes + keptSize)
        rawSize = oldPadding + kSizeWordBytes + keptSize;
    char* raw = static_cast<char*>(LLAlloc::Realloc(oldRaw, rawSize, oldRawSize));
    if (raw == nullptr)
    {
        RegisterAllocation(pointer, oldSize);
        return nullptr;
    }
    const size_t padding = PaddingFor(raw, align);
    if (padding != oldPadding)
        memmove(raw + padding + kSizeWordBytes, raw + oldPadding + kSizeWordBytes, keptSize);
    char* result = WriteBlock(raw, padding, size, UserBytes::kKept);
    if (!RegisterAllocation(result, size))
    {
        LLAlloc::Free(raw, rawSize);
        return nullptr;
    }
    return result;
}

template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::Contains(const void* pointer) const
{
    using namespace DefaultAllocatorBlock;
    if (pointer == nullptr || reinterpret_cast<uintptr_t>(pointer) % kMinimumAlignment != 0)
        return false;
    for (const Shard& shard : m_Shards)
    {
        ShardLock::AutoLock lock(shard.mutex);
        if (shard.bitmap.Test(pointer))
            return true;
    }
    return false;
}

template<class LLAlloc>
size_t VeltoDefaultAllocator<LLAlloc>::GetReservedMemorySize() const
{
    return GetAllocatedMemorySize() + GetNumberOfAllocations() * GetOverheadSize();
}

// The tables are read under each shard's lock: only a request that makes or empties a region's table
// changes them, and it holds that lock.
template<class LLAlloc>
size_t VeltoDefaultAllocator<LLAlloc>::GetBookKeepingMemorySize() const
{
    size_t tables = 0;
    for (const Shard& shard : m_Shards)
    {
        ShardLock::AutoLock lock(shard.mutex);
        tables += shard.bitmap.GetHeldMemoryUsage();
    }
    return tables + GetNumberOfAllocations() * GetOverheadSize();
}

template<class LLAlloc>
size_t VeltoDefaultAllocator<LLAlloc>::GetPtrSize(const void* pointer) const
{
    using namespace DefaultAllocatorBlock;
    return StoredSize(static_cast<const char*>(pointer));
}
