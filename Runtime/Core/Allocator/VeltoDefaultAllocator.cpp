#include "Runtime/Core/Allocator/VeltoDefaultAllocator.h"

#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
const unsigned char kPaddingByte = 0xAA;
const size_t kSizeWordBytes = sizeof(uint32_t);
const size_t kMinimumAlignment = 16;

size_t RawSize(size_t size, size_t alignment)
{
    return size + alignment + kSizeWordBytes - 1;
}

uint32_t ReadWord(const char* at)
{
    uint32_t value;
    memcpy(&value, at, sizeof(value));
    return value;
}

void WriteWord(char* at, uint32_t value)
{
    memcpy(at, &value, sizeof(value));
}

// Padding that puts raw + p + 4 on the alignment. Alignments are mostly powers of two, whose
// remainder is a mask rather than a division.
size_t PaddingFor(const char* raw, size_t alignment)
{
    const uintptr_t headerEnd = reinterpret_cast<uintptr_t>(raw) + kSizeWordBytes - 1;
    const size_t remainder = (alignment & (alignment - 1)) == 0 ? headerEnd & (alignment - 1) : headerEnd % alignment;
    return alignment - 1 - remainder;
}

char* WriteBlock(char* raw, size_t padding, size_t size)
{
    if (padding > 0)
    {
        // Padding below the least alignment is filled with one fixed-size store: the bytes it writes
        // past the padding are the header's and the user's, written or handed out uninitialised after
        // it, and a raw block is always longer than the least alignment.
        if (padding <= kMinimumAlignment)
            memset(raw, kPaddingByte, kMinimumAlignment);
        else
            memset(raw, kPaddingByte, padding - sizeof(uint32_t));
        WriteWord(raw + padding - sizeof(uint32_t), static_cast<uint32_t>(padding));
    }
    char* user = raw + padding + kSizeWordBytes;
    WriteWord(user - kSizeWordBytes, static_cast<uint32_t>(size << 1) | (padding > 0 ? 1u : 0u));
    return user;
}

// The block nearly every request makes: the least alignment, from a system heap that already gives it
// (kSystemMallocAligns16), so the padding is always the same 12 bytes, written as whole words rather
// than through the general padding's branches. The bytes are WriteBlock's.
bool IsLeastAligned(const char* raw)
{
    return reinterpret_cast<uintptr_t>(raw) % kMinimumAlignment == 0;
}

char* WriteLeastAlignedBlock(char* raw, size_t size)
{
    const size_t padding = kMinimumAlignment - kSizeWordBytes;
    const uint64_t fill = 0xAAAAAAAAAAAAAAAAull;
    static_assert(padding - sizeof(uint32_t) == sizeof(fill), "one word of fill bytes");
    memcpy(raw, &fill, sizeof(fill));
    WriteWord(raw + padding - sizeof(uint32_t), static_cast<uint32_t>(padding));
    WriteWord(raw + padding, static_cast<uint32_t>(size << 1) | 1u);
    return raw + kMinimumAlignment;
}

size_t StoredSize(const char* user)
{
    return ReadWord(user - kSizeWordBytes) >> 1;
}

size_t StoredPadding(const char* user)
{
    const uint32_t header = ReadWord(user - kSizeWordBytes);
    return (header & 1u) ? ReadWord(user - kSizeWordBytes - sizeof(uint32_t)) : 0;
}

// The block's system allocation, found from its header.
char* RawBlock(char* user)
{
    return user - kSizeWordBytes - StoredPadding(user);
}

size_t RawBlockSize(const char* user)
{
    return StoredSize(user) + StoredPadding(user) + kSizeWordBytes;
}

void LogInvalidPointer(const char* allocatorName, const void* pointer)
{
    char message[160];
    snprintf(message, sizeof(message), "Invalid memory pointer %p freed into %s: it is not one of its blocks.", pointer,
        allocatorName);
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
}
} // namespace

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

template<class LLAlloc>
inline void* VeltoDefaultAllocator<LLAlloc>::RegisterBlock(char* user, size_t size)
{
    // A thread's first request takes its shard out of line.
    const int index = ThisThreadShardSlot();
    Shard& shard = m_Shards[index < 0 ? 0 : index];
    if (index >= 0 && shard.mutex.TryLock())
    {
        const bool set = shard.bitmap.SetInKnownTable(user);
        if (set)
            shard.statistics.CountAllocation(size);
        shard.mutex.Unlock();
        if (set)
            return user;
    }
    return RegisterBlockSlowly(user, size);
}

// Nothing of the block was registered yet.
template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::RegisterBlockSlowly(char* user, size_t size)
{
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

// Nearly every request asks for the least alignment: it keeps only the size across the system call,
// and a larger alignment takes the general path out of line.
template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::Allocate(size_t size, int alignment)
{
    if (alignment > static_cast<int>(kMinimumAlignment))
        return AllocateAligned(size, static_cast<size_t>(alignment));
    if (size > GetMaxRequestSize())
        return nullptr;
    char* raw = static_cast<char*>(LLAlloc::Malloc(RawSize(size, kMinimumAlignment)));
    if (raw == nullptr)
        return nullptr;
    char* user = IsLeastAligned(raw) ? WriteLeastAlignedBlock(raw, size)
                                     : WriteBlock(raw, PaddingFor(raw, kMinimumAlignment), size);
    return RegisterBlock(user, size);
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::AllocateAligned(size_t size, size_t alignment)
{
    if (size > GetMaxRequestSize())
        return nullptr;
    char* raw = static_cast<char*>(LLAlloc::Malloc(RawSize(size, alignment)));
    if (raw == nullptr)
        return nullptr;
    return RegisterBlock(WriteBlock(raw, PaddingFor(raw, alignment), size), size);
}

// Nothing of the block was unregistered yet; answers whether it was found and released.
template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::UnregisterAndRelease(char* user)
{
    if (!UnregisterBlock(user))
        return false;
    LLAlloc::Free(RawBlock(user), RawBlockSize(user));
    return true;
}

template<class LLAlloc>
bool VeltoDefaultAllocator<LLAlloc>::TryDeallocate(void* pointer)
{
    if (pointer == nullptr)
        return true;
    char* user = static_cast<char*>(pointer);
    if (reinterpret_cast<uintptr_t>(user) % kMinimumAlignment != 0)
        return false;
    const int index = ThisThreadShardSlot();
    Shard& own = m_Shards[index < 0 ? 0 : index];
    if (index < 0 || !own.mutex.TryLock())
        return UnregisterAndRelease(user);
    const bool cleared = own.bitmap.ClearLeavingTable(user);
    if (cleared)
        own.statistics.CountDeallocation(StoredSize(user));
    own.mutex.Unlock();
    if (!cleared)
        return UnregisterAndRelease(user);
    LLAlloc::Free(RawBlock(user), RawBlockSize(user));
    return true;
}

template<class LLAlloc>
void VeltoDefaultAllocator<LLAlloc>::Deallocate(void* pointer)
{
    if (!TryDeallocate(pointer))
        LogInvalidPointer(m_Name, pointer);
}

template<class LLAlloc>
void* VeltoDefaultAllocator<LLAlloc>::Reallocate(void* pointer, size_t size, int alignment)
{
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
    char* result = WriteBlock(raw, padding, size);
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
    return StoredSize(static_cast<const char*>(pointer));
}

template class VeltoDefaultAllocator<LowLevelAllocator>;
