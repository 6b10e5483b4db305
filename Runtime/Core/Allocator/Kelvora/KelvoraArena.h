#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Allocator/TLSF/tlsf.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Mutex.h"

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
    Mutex lock;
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
} // namespace arena_detail

inline void* KelvoraArena::Allocate(size_t size, size_t alignment, MemLabelIdentifier label)
{
    arena_detail::KelvoraArenaState& state = arena_detail::GetKelvoraArenaState();
    void* block = nullptr;
    size_t blockBytes = 0;
    {
        Mutex::AutoLock guard(state.lock);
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
        Mutex::AutoLock guard(state.lock);
        blockBytes = tlsf_block_size(pointer);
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
    Mutex::AutoLock guard(state.lock);
    return state.heap == nullptr ? 0 : tlsf_check_heap(state.heap);
}
} // namespace memory
} // namespace kelvora
