#pragma once

#include "Runtime/Core/Allocator/AllocatorShards.h"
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
//
// Inside the range a central heap holds large blocks and hands out chunks; small blocks come from
// the chunks of the calling thread's shard (AllocatorShards.h), each shard a heap under a lock of
// its own, so threads that make and free records at once do not wait on one lock. A chunk belongs
// to its shard for good, and a block is freed into the heap of the chunk it lies in.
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

inline int KelvoraLabelSlot(MemLabelIdentifier label)
{
    return label >= 0 && label < kMemLabelCount ? static_cast<int>(label) : kMemLabelCount;
}

// Chunks of the central heap that shards carve their blocks from, at chunk-aligned addresses.
constexpr size_t kChunkBytes = size_t(1) << 21;
constexpr size_t kChunkSlots = KelvoraArena::kReservedBytes / kChunkBytes + 1;
// Larger requests, or requests aligned further, go to the central heap.
constexpr size_t kShardBlockBytesMax = 64 * 1024;
constexpr size_t kShardAlignmentMax = 4096;
constexpr int8_t kCentralOwner = -1;
// A cache line: memory that one thread writes on every operation shares no line with memory other
// threads read on theirs, or each write costs every reader a miss.
constexpr size_t kCacheLineBytes = 64;

// A line of its own: its thread takes the lock twice an operation.
struct alignas(kCacheLineBytes) KelvoraShard
{
    // Held for one heap operation, which calls nothing that takes it again.
    SpinLock lock;
    // Made in the shard's first chunk; later chunks are pools added to it.
    tlsf_t heap = nullptr;
};

struct KelvoraArenaState
{
    // The central heap and its lock, written as chunks and large blocks are taken.
    SpinLock lock;
    tlsf_t heap = nullptr;
    bool reserveFailed = false;
    // Read by every free on every thread, and written only as the range is reserved or a chunk
    // is handed out: on lines of their own.
    alignas(kCacheLineBytes) char* base = nullptr;
    // The chunk boundary at or below base: chunk slot i starts at chunkBase + i * kChunkBytes.
    uintptr_t chunkBase = 0;
    // The shard each chunk slot's memory belongs to, or kCentralOwner; set as the chunk is handed to
    // its shard, before any block of it is, and never changed after.
    std::atomic<int8_t> chunkOwners[kChunkSlots];
    KelvoraShard shards[kAllocatorShardCount];
    // The label figures, kept per shard of the threads that change them so threads do not contend
    // on one cache line; a block freed on another thread than made it leaves its bytes in two
    // shards' figures, which the sums bring together.
    struct alignas(kCacheLineBytes) Figures
    {
        std::atomic<size_t> labelBytes[kKelvoraLabelSlots] = {};
    };
    Figures figures[kAllocatorShardCount];

    void Count(MemLabelIdentifier label, size_t bytes, bool added)
    {
        figures[ThisThreadShardIndex()].labelBytes[KelvoraLabelSlot(label)].fetch_add(
            added ? bytes : size_t(0) - bytes, std::memory_order_relaxed);
    }
    size_t SumLabel(int slot) const
    {
        size_t sum = 0;
        for (const Figures& shard : figures)
            sum += shard.labelBytes[slot].load(std::memory_order_relaxed);
        return sum;
    }

    KelvoraArenaState()
    {
        for (std::atomic<int8_t>& owner : chunkOwners)
            owner.store(kCentralOwner, std::memory_order_relaxed);
    }
};

// Every free on every thread reads the range's bounds and the chunk owners: a lock on one of their
// lines would make each of its holder's locks a cache miss for all the other threads.
static_assert(offsetof(KelvoraArenaState, base) / kCacheLineBytes != offsetof(KelvoraArenaState, lock) / kCacheLineBytes
        && (offsetof(KelvoraArenaState, chunkOwners) + sizeof(KelvoraArenaState::chunkOwners) - 1) / kCacheLineBytes
            < offsetof(KelvoraArenaState, shards) / kCacheLineBytes
        && sizeof(KelvoraShard) % kCacheLineBytes == 0,
    "what every free reads shares no cache line with a lock");

inline KelvoraArenaState& GetKelvoraArenaState()
{
    // Never destroyed: blocks may be freed by static clean-ups that run after this one.
    static KelvoraArenaState* s_State = new KelvoraArenaState();
    return *s_State;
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
    state.chunkBase = reinterpret_cast<uintptr_t>(range) & ~uintptr_t(kChunkBytes - 1);
    return true;
}

inline size_t ChunkSlotOf(const KelvoraArenaState& state, const void* pointer)
{
    return (reinterpret_cast<uintptr_t>(pointer) - state.chunkBase) / kChunkBytes;
}

// Runs use(heap) under the lock of the heap the block of the range lies in.
template<class Use>
auto WithOwnerHeap(KelvoraArenaState& state, const void* block, Use use)
{
    const int owner = state.chunkOwners[ChunkSlotOf(state, block)].load(std::memory_order_acquire);
    if (owner == kCentralOwner)
    {
        SpinLock::AutoLock guard(state.lock);
        return use(state.heap);
    }
    KelvoraShard& shard = state.shards[owner];
    SpinLock::AutoLock guard(shard.lock);
    return use(shard.heap);
}

// The whole-block size of a live block of the range, read under its heap's lock: a neighbour's free
// or allocation rewrites flags in the same word.
inline size_t LockedBlockBytes(const void* block)
{
    return WithOwnerHeap(
        GetKelvoraArenaState(), block, [block](tlsf_t) { return tlsf_block_size(const_cast<void*>(block)); });
}

// Small blocks a thread frees wait in that thread's cache, one list per block size, for its next
// requests of that size: records are made and freed in bursts of the same few sizes (a transition's
// playables, a clip's memory), and a list's pop or push costs a fraction of the heap's search and
// lock. A cached block still counts as in use for the heap, not for the figures, which it leaves as
// it is freed. The cache keeps a bounded number of bytes and returns its blocks to the heap as the
// thread ends.
// The heap's granule (tlsf_align_size), known here so the hot paths make no call for it.
constexpr size_t kHeapGranule = 8;
constexpr size_t kCachedBlockBytesMax = 1024;
constexpr size_t kCacheClassCount = kCachedBlockBytesMax / kHeapGranule + 1;
constexpr size_t kCacheBytesMax = 64 * 1024;
// Requests aligned beyond this always go to the heap.
constexpr size_t kCachedAlignmentMax = 64;
// The heap's least block (tlsf_block_size_min); smaller requests get one of these.
constexpr size_t kSmallestBlockBytes = 24;

// A cached block's first words. The mark tells a second free of a cached block, which the heap
// cannot see (the block is still in use for it): handed out twice, the block would be two
// records' at once. The mark is cleared as the block is handed out again.
struct CachedBlock
{
    CachedBlock* next;
    uintptr_t mark;
};

inline uintptr_t CachedBlockMark(const void* block)
{
    return reinterpret_cast<uintptr_t>(block) ^ uintptr_t(0x6b656c766f726121ull);
}

inline bool IsCachedBlock(const void* block)
{
    return static_cast<const CachedBlock*>(block)->mark == CachedBlockMark(block);
}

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
        = size <= kSmallestBlockBytes ? kSmallestBlockBytes : (size + kHeapGranule - 1) & ~(kHeapGranule - 1);
    return bytes <= kCachedBlockBytesMax ? bytes / kHeapGranule : 0;
}

inline void DrainKelvoraCache(KelvoraThreadCache& cache)
{
    KelvoraArenaState& state = GetKelvoraArenaState();
    for (CachedBlock*& head : cache.heads)
    {
        while (CachedBlock* block = head)
        {
            head = block->next;
            // The heap may hand the block out again: no mark may outlive the cache.
            block->mark = 0;
            WithOwnerHeap(state, block, [block](tlsf_t heap) { tlsf_free(heap, block); });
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

// A cached block of the request's size and alignment (a power of two), or null. Only the list's
// first block is looked at: blocks of a size are nearly always made with one alignment.
inline void* TakeCachedBlock(size_t size, size_t alignment, size_t& blockBytes)
{
    const size_t cacheClass = alignment <= kCachedAlignmentMax ? CacheClassOfRequest(size) : 0;
    if (cacheClass == 0)
        return nullptr;
    KelvoraThreadCache& cache = ThisThreadKelvoraCache();
    CachedBlock* block = cache.heads[cacheClass];
    if (block == nullptr || (reinterpret_cast<uintptr_t>(block) & (alignment - 1)) != 0)
        return nullptr;
    cache.heads[cacheClass] = block->next;
    block->mark = 0;
    blockBytes = cacheClass * kHeapGranule;
    cache.bytes -= blockBytes;
    return block;
}

// Keeps a freed block in the thread's cache when its size has a class and the cache has room.
inline bool CacheFreedBlock(void* pointer, size_t blockBytes)
{
    if (blockBytes > kCachedBlockBytesMax || blockBytes % kHeapGranule != 0)
        return false;
    KelvoraThreadCache& cache = ThisThreadKelvoraCache();
    if (cache.closed || cache.bytes + blockBytes > kCacheBytesMax)
        return false;
    if (!cache.drainRegistered)
        RegisterKelvoraCacheCloser(cache);
    CachedBlock* block = static_cast<CachedBlock*>(pointer);
    const size_t cacheClass = blockBytes / kHeapGranule;
    block->next = cache.heads[cacheClass];
    block->mark = CachedBlockMark(block);
    cache.heads[cacheClass] = block;
    cache.bytes += blockBytes;
    return true;
}

// A chunk of the central heap for a shard, or null when the range is full.
inline void* TakeChunk(KelvoraArenaState& state)
{
    SpinLock::AutoLock guard(state.lock);
    if (!ReserveKelvoraRange(state))
        return nullptr;
    return tlsf_memalign(state.heap, kChunkBytes, kChunkBytes);
}

// A block from the calling thread's shard, which takes another chunk when its own are full; null
// when no chunk is left.
inline void* AllocateInShard(KelvoraArenaState& state, size_t size, size_t alignment, size_t& blockBytes)
{
    const int index = ThisThreadShardIndex();
    KelvoraShard& shard = state.shards[index];
    {
        SpinLock::AutoLock guard(shard.lock);
        if (void* block = shard.heap != nullptr ? tlsf_memalign(shard.heap, alignment, size) : nullptr)
        {
            blockBytes = tlsf_block_size(block);
            return block;
        }
    }
    void* chunk = TakeChunk(state);
    if (chunk == nullptr)
        return nullptr;
    state.chunkOwners[ChunkSlotOf(state, chunk)].store(int8_t(index), std::memory_order_release);
    SpinLock::AutoLock guard(shard.lock);
    if (shard.heap == nullptr)
        shard.heap = tlsf_create(chunk, kChunkBytes);
    else
        tlsf_add_pool(shard.heap, chunk, kChunkBytes);
    void* block = shard.heap != nullptr ? tlsf_memalign(shard.heap, alignment, size) : nullptr;
    if (block != nullptr)
        blockBytes = tlsf_block_size(block);
    return block;
}
} // namespace arena_detail

inline void* KelvoraArena::Allocate(size_t size, size_t alignment, MemLabelIdentifier label)
{
    arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    // The heaps refuse such an alignment: a shard would take chunk after chunk trying.
    if ((alignment & (alignment - 1)) != 0)
        return nullptr;
    // A 0 size still gets a block of its own, so every call returns a distinct pointer.
    const size_t askedSize = size == 0 ? 1 : size;
    const size_t askedAlignment = alignment < arena_detail::kHeapGranule ? arena_detail::kHeapGranule : alignment;
    size_t blockBytes = 0;
    void* block = arena_detail::TakeCachedBlock(askedSize, askedAlignment, blockBytes);
    if (block == nullptr && askedSize <= arena_detail::kShardBlockBytesMax
        && askedAlignment <= arena_detail::kShardAlignmentMax)
        block = arena_detail::AllocateInShard(state, askedSize, askedAlignment, blockBytes);
    if (block == nullptr)
    {
        SpinLock::AutoLock guard(state.lock);
        if (!arena_detail::ReserveKelvoraRange(state))
            return nullptr;
        block = tlsf_memalign(state.heap, askedAlignment, askedSize);
        if (block == nullptr)
            return nullptr;
        blockBytes = tlsf_block_size(block);
    }
    // The figures count whole blocks, which free finds again without a header of ours.
    state.Count(label, blockBytes, true);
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
    bool twice = false;
    const size_t blockBytes = arena_detail::WithOwnerHeap(state, pointer,
        [pointer, &twice](tlsf_t heap)
        {
            // Read under the lock: a neighbour's free or allocation rewrites flags in the same word.
            const size_t bytes = tlsf_block_size(pointer);
            // A block the heap has back, or one a thread keeps for reuse, was freed before.
            if (tlsf_block_is_free(pointer)
                || (bytes <= arena_detail::kCachedBlockBytesMax && arena_detail::IsCachedBlock(pointer)))
            {
                twice = true;
                return size_t(0);
            }
            if (!arena_detail::CacheFreedBlock(pointer, bytes))
                tlsf_free(heap, pointer);
            return bytes;
        });
    if (twice)
    {
        AssertString("Kelvora arena: a block was freed twice; the second free is ignored");
        return;
    }
    state.Count(label, blockBytes, false);
}

inline size_t KelvoraArena::GetAllocatedBytes(MemLabelIdentifier label)
{
    return arena_detail::GetKelvoraArenaState().SumLabel(arena_detail::KelvoraLabelSlot(label));
}

inline size_t KelvoraArena::GetTotalAllocatedBytes()
{
    const arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    size_t total = 0;
    for (int slot = 0; slot < arena_detail::kKelvoraLabelSlots; ++slot)
        total += state.SumLabel(slot);
    return total;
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
    int failures = 0;
    {
        SpinLock::AutoLock guard(state.lock);
        if (state.heap == nullptr)
            return 0;
        failures += tlsf_check_heap(state.heap) + tlsf_check_pool(tlsf_get_pool(state.heap));
    }
    for (int index = 0; index < kAllocatorShardCount; ++index)
    {
        arena_detail::KelvoraShard& shard = state.shards[index];
        SpinLock::AutoLock guard(shard.lock);
        if (shard.heap == nullptr)
            continue;
        failures += tlsf_check_heap(shard.heap);
        // The first chunk's pool lies behind the heap's control; every later chunk is a pool.
        const size_t firstSlot = arena_detail::ChunkSlotOf(state, shard.heap);
        for (size_t slot = 0; slot < arena_detail::kChunkSlots; ++slot)
        {
            if (state.chunkOwners[slot].load(std::memory_order_acquire) != index)
                continue;
            void* chunk = reinterpret_cast<void*>(state.chunkBase + slot * arena_detail::kChunkBytes);
            failures += tlsf_check_pool(slot == firstSlot ? tlsf_get_pool(shard.heap) : chunk);
        }
    }
    return failures;
}
} // namespace memory
} // namespace kelvora
