#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/SpinLock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sys/mman.h>

// The one address range every constant-record allocation of the animation and mixer runtimes comes
// from. Those records reach each other through 4-byte self-relative offsets, and two blocks of the
// general heap can lie further apart than such an offset reaches on a 64-bit build; inside one 1 GiB
// range every distance fits. The range is reserved once, on first use, and pages are committed only
// as they are touched. Thread-safe. It lives in this header alone, so the engine's batches of
// sources stay as they are.
namespace kelvora
{
namespace memory
{
class KelvoraArena
{
public:
    static const size_t kReservedBytes = size_t(1) << 30;

    // A block of at least size bytes aligned to alignment (a power of two), or null when the
    // range is full or could not be reserved (logged once).
    static void* Allocate(size_t size, size_t alignment, MemLabelIdentifier label);
    // Frees a block Allocate returned under the same label; null is ignored, and a block from
    // elsewhere is refused with a log line.
    static void Deallocate(void* pointer, MemLabelIdentifier label);

    // Live bytes of one label and of all labels together, counted in whole blocks.
    static size_t GetAllocatedBytes(MemLabelIdentifier label);
    static size_t GetTotalAllocatedBytes();
    static bool Contains(const void* pointer);
    // Number of faults the heap check finds in the range (0 when it is sound or unused).
    static int CheckHeap();
};

namespace arena_detail
{
// Labels beyond the table (custom allocators) are counted together in the last slot.
constexpr int kKelvoraLabelSlots = kMemLabelCount + 1;

struct KelvoraArenaState
{
    // Held for one heap operation, which calls nothing that takes it again.
    SpinLock lock;
    char* base = nullptr;
    tlsf_t heap = nullptr;
    bool reserveFailed = false;
    std::atomic<size_t> labelBytes[kKelvoraLabelSlots] = {};
    std::atomic<size_t> totalBytes { 0 };
};

inline KelvoraArenaState& GetKelvoraArenaState()
{
    // Never destroyed: blocks may be freed by static clean-ups that run after this one.
    static KelvoraArenaState* s_State = new KelvoraArenaState();
    return *s_State;
}

inline int KelvoraLabelSlot(MemLabelIdentifier label)
{
    return label >= 0 && label < kMemLabelCount ? static_cast<int>(label) : kMemLabelCount;
}

// Called with the lock held.
inline bool ReserveKelvoraRange(KelvoraArenaState& state)
{
    if (state.heap != nullptr)
        return true;
    if (state.reserveFailed)
        return false;
    const size_t bytes = KelvoraArena::kReservedBytes;
    void* range = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (range == MAP_FAILED)
    {
        state.reserveFailed = true;
        ErrorString("Kelvora arena: could not reserve its 1 GiB address range");
        return false;
    }
    state.heap = tlsf_create(range, bytes);
    if (state.heap == nullptr)
    {
        munmap(range, bytes);
        state.reserveFailed = true;
        ErrorString("Kelvora arena: could not set up its heap");
        return false;
    }
    state.base = static_cast<char*>(range);
    return true;
}

// Small blocks a thread frees wait in that thread's cache, one list per block size, for its next
// requests of that size: records are made and freed in bursts of the same few sizes (a transition's
// playables, a clip's memory), and a list's pop or push costs a fraction of the heap's search and
// lock. A cached block still counts as in use for the heap, not for the figures, which it leaves as
// it is freed. The cache keeps a bounded number of bytes and returns its blocks to the heap as the
// thread ends.
constexpr size_t kCacheGranule = 8;
constexpr size_t kCachedBlockBytesMax = 1024;
constexpr size_t kCacheClassCount = kCachedBlockBytesMax / kCacheGranule + 1;
constexpr size_t kCacheBytesMax = 64 * 1024;
// Requests aligned beyond this always go to the heap.
constexpr size_t kCachedAlignmentMax = 64;
// The heap's least block; smaller requests get one of these.
constexpr size_t kSmallestBlockBytes = 24;

struct CachedBlock
{
    CachedBlock* next;
};

// Trivially destructible, so it stays usable in the thread's last clean-ups after the cache closed.
struct KelvoraThreadCache
{
    CachedBlock* heads[kCacheClassCount];
    size_t bytes;
    // Set once the thread's end returned the blocks: later frees go to the heap.
    bool closed;
    bool drainRegistered;
};

inline KelvoraThreadCache& ThisThreadKelvoraCache()
{
    static thread_local KelvoraThreadCache t_Cache = {};
    return t_Cache;
}

// The block size the heap gives a request of alignment up to its granule, or 0 when no cache
// class holds it.
inline size_t CacheClassOfRequest(size_t size)
{
    const size_t bytes
        = size <= kSmallestBlockBytes ? kSmallestBlockBytes : (size + kCacheGranule - 1) & ~(kCacheGranule - 1);
    return bytes <= kCachedBlockBytesMax ? bytes / kCacheGranule : 0;
}

inline void DrainKelvoraCache(KelvoraThreadCache& cache)
{
    KelvoraArenaState& state = GetKelvoraArenaState();
    SpinLock::AutoLock guard(state.lock);
    for (CachedBlock*& head : cache.heads)
    {
        while (CachedBlock* block = head)
        {
            head = block->next;
            tlsf_free(state.heap, block);
        }
    }
    cache.bytes = 0;
}

// Returns the thread's cached blocks as it ends.
struct KelvoraThreadCacheCloser
{
    ~KelvoraThreadCacheCloser()
    {
        KelvoraThreadCache& cache = ThisThreadKelvoraCache();
        cache.closed = true;
        DrainKelvoraCache(cache);
    }
};

inline void RegisterKelvoraCacheCloser(KelvoraThreadCache& cache)
{
    static thread_local KelvoraThreadCacheCloser t_Closer;
    (void)t_Closer;
    cache.drainRegistered = true;
}

// A cached block of the request's size and alignment, or null. Only the list's first block is
// looked at: blocks of a size are nearly always made with one alignment.
inline void* TakeCachedBlock(size_t size, size_t alignment, size_t& blockBytes)
{
    const bool cachedAlignment = alignment <= kCachedAlignmentMax && (alignment & (alignment - 1)) == 0;
    const size_t cacheClass = cachedAlignment ? CacheClassOfRequest(size) : 0;
    if (cacheClass == 0)
        return nullptr;
    KelvoraThreadCache& cache = ThisThreadKelvoraCache();
    CachedBlock* block = cache.heads[cacheClass];
    if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & (alignment - 1)) != 0)
        return nullptr;
    cache.heads[cacheClass] = block->next;
    blockBytes = cacheClass * kCacheGranule;
    cache.bytes -= blockBytes;
    return block;
}

// Keeps a freed block in the thread's cache when its size has a class and the cache has room.
inline bool CacheFreedBlock(void* pointer, size_t blockBytes)
{
    if (blockBytes > kCachedBlockBytesMax || blockBytes % kCacheGranule != 0)
        return false;
    KelvoraThreadCache& cache = ThisThreadKelvoraCache();
    if (cache.closed || cache.bytes + blockBytes > kCacheBytesMax)
        return false;
    if (!cache.drainRegistered)
        RegisterKelvoraCacheCloser(cache);
    CachedBlock* block = static_cast<CachedBlock*>(pointer);
    const size_t cacheClass = blockBytes / kCacheGranule;
    block->next = cache.heads[cacheClass];
    cache.heads[cacheClass] = block;
    cache.bytes += blockBytes;
    return true;
}
} // namespace arena_detail

inline void* KelvoraArena::Allocate(size_t size, size_t alignment, MemLabelIdentifier label)
{
    arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    size_t blockBytes = 0;
    void* block = arena_detail::TakeCachedBlock(size, alignment, blockBytes);
    if (block == nullptr)
    {
        SpinLock::AutoLock guard(state.lock);
        if (!arena_detail::ReserveKelvoraRange(state))
            return nullptr;
        // A 0 size still gets a block of its own, so every call returns a distinct pointer.
        const size_t askedAlignment = alignment < tlsf_align_size() ? tlsf_align_size() : alignment;
        block = tlsf_memalign(state.heap, askedAlignment, size == 0 ? 1 : size);
        if (block == nullptr)
            return nullptr;
        blockBytes = tlsf_block_size(block);
    }
    // The figures count whole blocks, which free finds again without a header of ours.
    state.labelBytes[arena_detail::KelvoraLabelSlot(label)] += blockBytes;
    state.totalBytes += blockBytes;
    return block;
}

inline void KelvoraArena::Deallocate(void* pointer, MemLabelIdentifier label)
{
    if (pointer == nullptr)
        return;
    if (!Contains(pointer))
    {
        ErrorString("Kelvora arena: a block from outside its range was freed; it is left alone");
        return;
    }
    arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    size_t blockBytes = 0;
    {
        SpinLock::AutoLock guard(state.lock);
        // Read under the lock: a neighbour's free or allocation rewrites flags in the same word.
        blockBytes = tlsf_block_size(pointer);
        if (!arena_detail::CacheFreedBlock(pointer, blockBytes))
            tlsf_free(state.heap, pointer);
    }
    state.labelBytes[arena_detail::KelvoraLabelSlot(label)] -= blockBytes;
    state.totalBytes -= blockBytes;
}

inline size_t KelvoraArena::GetAllocatedBytes(MemLabelIdentifier label)
{
    return arena_detail::GetKelvoraArenaState().labelBytes[arena_detail::KelvoraLabelSlot(label)].load();
}

inline size_t KelvoraArena::GetTotalAllocatedBytes()
{
    return arena_detail::GetKelvoraArenaState().totalBytes.load();
}

inline bool KelvoraArena::Contains(const void* pointer)
{
    const arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    const char* address = static_cast<const char*>(pointer);
    return state.base != nullptr && address >= state.base && address < state.base + kReservedBytes;
}

inline int KelvoraArena::CheckHeap()
{
    arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    SpinLock::AutoLock guard(state.lock);
    return state.heap == nullptr ? 0 : tlsf_check_heap(state.heap);
}
} // namespace memory
} // namespace kelvora
