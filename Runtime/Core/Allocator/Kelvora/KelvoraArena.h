#pragma once

#include "Runtime/Core/Allocator/AllocatorShards.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Allocator/TLSF/tlsfCore.h"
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
    // The label figures, kept per heap so that threads do not contend on one cache line: one set for
    // each shard's heap and one for the central heap's, each changed only under its heap's lock, where
    // a load and a store count a block without a locked add. A block made under one set and freed
    // under another leaves its bytes in both, which the sums bring together.
    struct alignas(kCacheLineBytes) Figures
    {
        std::atomic<size_t> labelBytes[kKelvoraLabelSlots] = {};
    };
    Figures heapFigures[kAllocatorShardCount + 1];

    Figures& CentralFigures() { return heapFigures[kAllocatorShardCount]; }

    // The caller holds the lock of the heap the figures are for.
    static void CountUnderLock(Figures& figures, MemLabelIdentifier label, size_t bytes, bool added)
    {
        std::atomic<size_t>& slot = figures.labelBytes[KelvoraLabelSlot(label)];
        slot.store(
            slot.load(std::memory_order_relaxed) + (added ? bytes : size_t(0) - bytes), std::memory_order_relaxed);
    }
    size_t SumLabel(int slot) const
    {
        size_t sum = 0;
        for (const Figures& heapSet : heapFigures)
            sum += heapSet.labelBytes[slot].load(std::memory_order_relaxed);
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

// Runs use(heap, figures) under the lock of the heap the block of the range lies in.
template<class Use>
auto WithOwnerHeap(KelvoraArenaState& state, const void* block, Use use)
{
    const int owner = state.chunkOwners[ChunkSlotOf(state, block)].load(std::memory_order_acquire);
    if (owner == kCentralOwner)
    {
        SpinLock::AutoLock guard(state.lock);
        return use(state.heap, state.CentralFigures());
    }
    KelvoraShard& shard = state.shards[owner];
    SpinLock::AutoLock guard(shard.lock);
    return use(shard.heap, state.heapFigures[owner]);
}

// The whole-block size of a live block of the range, read under its heap's lock: a neighbour's free
// or allocation rewrites flags in the same word.
inline size_t LockedBlockBytes(const void* block)
{
    return WithOwnerHeap(GetKelvoraArenaState(), block,
        [block](tlsf_t, KelvoraArenaState::Figures&) { return tlsf_block_size(const_cast<void*>(block)); });
}

// The heap's granule (tlsf_align_size), known here so the request path makes no call for it.
constexpr size_t kHeapGranule = 8;

// A chunk of the central heap for a shard, or null when the range is full.
inline void* TakeChunk(KelvoraArenaState& state)
{
    SpinLock::AutoLock guard(state.lock);
    if (!ReserveKelvoraRange(state))
        return nullptr;
    return tlsf_memalign(state.heap, kChunkBytes, kChunkBytes);
}

// The shard's heap has no room for the request: it takes another chunk of the central heap. Null
// when no chunk is left.
__attribute__((noinline)) inline void* AllocateInNewChunk(
    KelvoraArenaState& state, int index, size_t size, size_t alignment, MemLabelIdentifier label)
{
    void* chunk = TakeChunk(state);
    if (chunk == nullptr)
        return nullptr;
    state.chunkOwners[ChunkSlotOf(state, chunk)].store(int8_t(index), std::memory_order_release);
    KelvoraShard& shard = state.shards[index];
    SpinLock::AutoLock guard(shard.lock);
    if (shard.heap == nullptr)
        shard.heap = tlsf_create(chunk, kChunkBytes);
    else
        tlsf_add_pool(shard.heap, chunk, kChunkBytes);
    void* block = shard.heap != nullptr ? tlsf_memalign(shard.heap, alignment, size) : nullptr;
    if (block != nullptr)
        KelvoraArenaState::CountUnderLock(state.heapFigures[index], label, tlsf_block_size(block), true);
    return block;
}

// A block from the calling thread's shard, counted. The heap's search runs inline: records are made
// one after another, and a call for it would cost about what the rest of the request does.
inline void* AllocateInShard(KelvoraArenaState& state, size_t size, size_t alignment, MemLabelIdentifier label)
{
    const int index = ThisThreadShardIndex();
    const TlsfCore::AlignedRequest request = TlsfCore::PrepareAlignedRequest(alignment, size);
    KelvoraShard& shard = state.shards[index];
    if (request.searchSize != 0)
    {
        SpinLock::AutoLock guard(shard.lock);
        if (shard.heap != nullptr)
        {
            if (void* block
                = TlsfCore::MemalignPrepared(static_cast<TlsfCore::Control*>(shard.heap), alignment, request))
            {
                KelvoraArenaState::CountUnderLock(state.heapFigures[index], label, tlsf_block_size(block), true);
                return block;
            }
        }
    }
    return AllocateInNewChunk(state, index, size, alignment, label);
}

// A block of the central heap, counted; null when the range is full or could not be reserved.
__attribute__((noinline)) inline void* AllocateInCentralHeap(
    KelvoraArenaState& state, size_t size, size_t alignment, MemLabelIdentifier label)
{
    SpinLock::AutoLock guard(state.lock);
    if (!ReserveKelvoraRange(state))
        return nullptr;
    void* block = tlsf_memalign(state.heap, alignment, size);
    if (block != nullptr)
        KelvoraArenaState::CountUnderLock(state.CentralFigures(), label, tlsf_block_size(block), true);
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
    // The figures count whole blocks, which free finds again without a header of ours.
    void* block = nullptr;
    if (askedSize <= arena_detail::kShardBlockBytesMax && askedAlignment <= arena_detail::kShardAlignmentMax)
        block = arena_detail::AllocateInShard(state, askedSize, askedAlignment, label);
    return block != nullptr ? block : arena_detail::AllocateInCentralHeap(state, askedSize, askedAlignment, label);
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
    const bool freed = arena_detail::WithOwnerHeap(state, pointer,
        [pointer, label](tlsf_t heap, arena_detail::KelvoraArenaState::Figures& figures)
        {
            // Read under the lock: a neighbour's free or allocation rewrites flags in the same word.
            const size_t bytes = tlsf_block_size(pointer);
            // A block the heap has back was freed before.
            if (tlsf_block_is_free(pointer))
                return false;
            TlsfCore::FreeUsed(static_cast<TlsfCore::Control*>(heap), pointer);
            arena_detail::KelvoraArenaState::CountUnderLock(figures, label, bytes, false);
            return true;
        });
    if (!freed)
        AssertString("Kelvora arena: a block was freed twice; the second free is ignored");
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
