#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pthread.h>

class StackAllocator;
template<class UnderlyingAllocator>
class TLSAllocator;
template<class LLAlloc>
class VeltoDefaultAllocator;
struct LowLevelAllocator;

// Maps every memory label to one of a small fixed set of allocators and routes allocation,
// reallocation and freeing to them. It exists before any other engine code runs: until
// StaticInitialize (and again after StaticDestroy) every request is served by the fallback heap.
class MemoryManager
{
public:
    enum
    {
        kMaxAllocators = 16,
        kMaxCustomAllocators = 512,
        kMainThreadTempAllocatorSize = 128 * 1024,
        kThreadTempAllocatorSize = 64 * 1024,
        kTempJobBlockSize = 256 * 1024,
        kTempJobMaxBlocks = 64,
        kFallbackPoolSize = 1024 * 1024
    };

    typedef VeltoDefaultAllocator<LowLevelAllocator> DefaultAllocator;

    MemoryManager();
    ~MemoryManager();

    // The default allocator a label is routed to while the manager is active, for the global entry
    // points, which call its common path inline: the label map's requests are mostly these. Null for a
    // label routed to another allocator and while the manager is not active; one load.
    static DefaultAllocator* GetDefaultAllocatorRoute(MemLabelIdentifier label)
    {
        return static_cast<unsigned>(label) < static_cast<unsigned>(kMemLabelCount)
            ? s_DefaultAllocatorRoutes[label].load(std::memory_order_acquire)
            : nullptr;
    }

    // Inline for the requests nearly every caller makes (a built-in regular label, the temporary job
    // label or the thread's temporary stack while active): they go straight to the allocator. Every
    // other request, and one the allocator could not serve, takes the path below.
    inline void* Allocate(size_t size, size_t alignment, MemLabelIdentifier label, int options = kAllocateOptionNone,
        const char* file = nullptr, int line = 0);
    // Only the allocator the label map routes the label to, asked once and without a report: null when
    // the map does not route the label, the size is out of range or that allocator has no room. The
    // allocator's call is its last, so it keeps nothing across it; Allocate asks again and reports.
    inline void* TryAllocateRouted(size_t size, size_t alignment, MemLabelIdentifier label);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemLabelIdentifier label,
        int options = kAllocateOptionNone, const char* file = nullptr, int line = 0);
    inline void Deallocate(void* pointer, MemLabelIdentifier label);
    // True when the block was null or its label's allocator took it; false when the map does not route
    // the label or that allocator does not own the block, for Deallocate to settle.
    inline bool TryDeallocateRouted(void* pointer, MemLabelIdentifier label);
    // Frees by asking every allocator whether the block is theirs.
    void Deallocate(void* pointer);

    BaseAllocator* GetAllocator(MemLabelIdentifier label);
    BaseAllocator* GetAllocatorContainingPtr(const void* pointer);
    BaseAllocator* GetFallbackAllocator() const { return m_FallbackAllocator; }

    MemLabelIdentifier AddCustomAllocator(BaseAllocator* allocator);
    void RemoveCustomAllocator(MemLabelIdentifier label);
    BaseAllocator* GetCustomAllocator(MemLabelIdentifier label);

    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAtIndex(int index) const;
    int GetAllocatorIndex(const BaseAllocator* allocator) const;
    const char* GetAllocatorName(int index) const;
    static const char* GetMemcatName(MemLabelIdentifier label);

    size_t GetTotalAllocatedMemory();
    size_t GetTotalReservedMemory();
    size_t GetTotalUnusedReservedMemory();
    size_t GetTotalProfilerMemory();
    // Statistics are kept per allocator, never per label.
    size_t GetAllocatedMemory(MemLabelIdentifier) const { return 0; }
    size_t GetAllocCount(MemLabelIdentifier) const { return 0; }
    size_t GetLargestAlloc(MemLabelIdentifier) const { return 0; }

    // Per-thread set-up: the first call on the main thread also builds the real allocators.
    // tempSize 0 picks the default temporary stack size (128 KiB main thread, 64 KiB others).
    void ThreadInitialize(size_t tempSize = 0);
    void ThreadCleanup();
    static void StaticInitialize();
    static void StaticDestroy();
    void FrameMaintenance(bool cleanup = false);
    void ThreadTempAllocFrameMaintenance();
    void SetTempAllocatorSize(size_t size);

    // The only way the allocators obtain raw system memory (16-byte aligned).
    // Inline: the default allocator takes every block it hands out from here.
    static inline void* LowLevelAllocate(size_t size);
    static void* LowLevelCAllocate(size_t count, size_t size);
    static void* LowLevelReallocate(void* pointer, size_t size, size_t oldSize);
    static inline void LowLevelFree(void* pointer, size_t size);

    void StartLoggingAllocations(size_t threshold = 0);
    void StopLoggingAllocations();
    void DisallowAllocationsOnThisThread() { }
    void ReallowAllocationsOnThisThread() { }

    bool ValidateAllocatorIntegrity(MemLabelIdentifier label);
    void PrintShortMemoryStats(VeltoStr& text, MemLabelIdentifier label);
    __attribute__((noinline)) void OutOfMemoryError(
        size_t size, size_t alignment, MemLabelIdentifier label, int line, const char* file);

    bool IsActive() const { return m_IsActive; }
    bool IsMainThread() const;
    // Temporary-family allocations minus frees made while the manager was not active.
    int GetEarlyTemporaryCount() const { return m_EarlyTempAllocationCount.load(); }

    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

private:
    void InitializeMainThreadAllocators();
    void InitializeDefaultAllocators();
    bool InitializeDebugAllocator() { return false; }
    void TearDownMainThreadAllocators();
    void MapAllLabelsTo(BaseAllocator* allocator);
    void AddAllocator(BaseAllocator* allocator);
    // Whether the label map alone routes the label while active: a built-in regular label, or the
    // temporary job label, whose linear allocator itself sends what it cannot hold to TempOverflow.
    static bool IsMapRouted(MemLabelIdentifier label)
    {
        return (label >= kMemRegularLabels && label < kMemLabelCount) || label == kMemTempJobAlloc;
    }
    // The calling thread's temporary stack alone: null (false) when it has none or it cannot serve the request.
    __attribute__((noinline)) void* AllocateOnThreadStack(size_t size, size_t alignment);
    __attribute__((noinline)) bool DeallocateOnThreadStack(void* pointer);
    // What the routed attempt leaves: not active, the thread's temporary stack, the other temporary
    // labels, custom labels, sizes out of range and a routed allocator's failure, asked again and
    // reported. Never inlined, nor are the reports: the inline requests keep only their own few registers.
    __attribute__((noinline)) void* AllocateUnrouted(
        size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line);
    __attribute__((noinline)) void DeallocateUnrouted(void* pointer, MemLabelIdentifier label);
    void* AllocateFrom(BaseAllocator* allocator, size_t size, size_t alignment, MemLabelIdentifier label, int options,
        const char* file, int line);
    __attribute__((noinline)) void* ReportOverflow(int options);
    __attribute__((noinline)) void DeallocateBySearch(void* pointer);
    __attribute__((noinline)) void DeallocateNotOwned(void* pointer, MemLabelIdentifier label);
    void ReportInvalidPointer(const void* pointer, MemLabelIdentifier label);
    bool CheckSizeOverflow(size_t size, size_t alignment, int options);
    void* ReallocateTemporary(void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options,
        const char* file, int line);
    void* MoveBlock(void* pointer, BaseAllocator* owner, size_t size, size_t alignment, MemLabelIdentifier label,
        int options, const char* file, int line);

    int m_NumAllocators;
    bool m_LogAllocations;
    bool m_IsInitializedMainThread;
    // Published last at start-up: a thread that sees it set also sees every allocator and the
    // label map, which host threads may reach while the main thread is still starting.
    std::atomic<bool> m_IsActive;
    bool m_IsDebugAllocator;
    TLSAllocator<StackAllocator>* m_ThreadTempAllocator;
    BaseAllocator* m_ExtraAllocator;
    BaseAllocator* m_FallbackAllocator;
    std::atomic<int> m_EarlyTempAllocationCount;
    BaseAllocator* m_Allocators[kMaxAllocators];
    BaseAllocator* m_MainAllocators[kMaxAllocators];
    BaseAllocator* m_ThreadAllocators[kMaxAllocators];
    Mutex m_CustomAllocatorMutex;
    uintptr_t m_CustomAllocators[kMaxCustomAllocators];
    int m_NextFreeCustomAllocatorIndex;
    size_t m_LogAllocationsThreshold;
    BaseAllocator* m_AllocatorMap[kMemLabelCount];
    // The labels of m_AllocatorMap served by a default allocator, set as the manager becomes active and
    // cleared before it stops being so. Static: the entry points find a route without finding the manager.
    static std::atomic<DefaultAllocator*> s_DefaultAllocatorRoutes[kMemLabelCount];

    // Allocators taken out of service at shut-down that still hold live blocks: kept so that frees
    // arriving later (static destructors) still return those blocks instead of leaking them.
    BaseAllocator* m_RetiredAllocators[kMaxAllocators];
    int m_NumRetiredAllocators;
    pthread_t m_MainThread;
    bool m_HasMainThread;
};

namespace MemoryManagerSize
{
const uint64_t kSizeLimit = 0xFFFFFFFFull;
const size_t kOverflowMargin = 65536;
// Where the system's malloc already aligns every block to 16 bytes, as realloc does, a plain malloc
// is the cheaper call; an explicit alignment request takes a slower path inside the system heap.
constexpr bool kSystemMallocAligns16 = alignof(std::max_align_t) >= 16;

// Every block is aligned to a multiple of 16, at least 16.
inline size_t RoundAlignment(size_t alignment)
{
    return alignment < 16 ? 16 : (alignment + 15) & ~size_t(15);
}

// The size, the rounded alignment and a margin must fit in 32 bits.
inline bool FitsLimit(size_t size, size_t alignment)
{
    const uint64_t overhead = static_cast<uint64_t>(RoundAlignment(alignment)) + kOverflowMargin;
    return static_cast<uint64_t>(size) <= kSizeLimit && overhead <= kSizeLimit - size;
}
} // namespace MemoryManagerSize

inline void* MemoryManager::LowLevelAllocate(size_t size)
{
    if (MemoryManagerSize::kSystemMallocAligns16)
        return malloc(size == 0 ? 1 : size);
    void* result = nullptr;
    return posix_memalign(&result, 16, size == 0 ? 1 : size) == 0 ? result : nullptr;
}

inline void MemoryManager::LowLevelFree(void* pointer, size_t)
{
    if (pointer != nullptr)
        free(pointer);
}

// The process's memory manager, built in a static arena on first use. Once built, finding it is one load.
extern std::atomic<MemoryManager*> g_MemoryManager;
MemoryManager& CreateMemoryManager();
// Null until the first GetMemoryManager: for paths that must make no call, leaving the building to another.
inline MemoryManager* GetBuiltMemoryManager()
{
    return g_MemoryManager.load(std::memory_order_acquire);
}
inline MemoryManager& GetMemoryManager()
{
    MemoryManager* manager = GetBuiltMemoryManager();
    return manager != nullptr ? *manager : CreateMemoryManager();
}

inline void* MemoryManager::TryAllocateRouted(size_t size, size_t alignment, MemLabelIdentifier label)
{
    if (!m_IsActive.load(std::memory_order_acquire) || !MemoryManagerSize::FitsLimit(size, alignment))
        return nullptr;
    const size_t least = size == 0 ? 1 : size;
    const size_t align = MemoryManagerSize::RoundAlignment(alignment);
    if (label == kMemTempAlloc)
        return AllocateOnThreadStack(least, align);
    BaseAllocator* allocator = IsMapRouted(label) ? m_AllocatorMap[label] : nullptr;
    return allocator != nullptr ? allocator->Allocate(least, static_cast<int>(align)) : nullptr;
}

inline void* MemoryManager::Allocate(
    size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (void* result = TryAllocateRouted(size, alignment, label))
        return result;
    return AllocateUnrouted(size, alignment, label, options, file, line);
}

inline bool MemoryManager::TryDeallocateRouted(void* pointer, MemLabelIdentifier label)
{
    if (pointer == nullptr)
        return true;
    if (!m_IsActive.load(std::memory_order_acquire))
        return false;
    if (label == kMemTempAlloc)
        return DeallocateOnThreadStack(pointer);
    return IsMapRouted(label) && m_AllocatorMap[label]->TryDeallocate(pointer);
}

inline void MemoryManager::Deallocate(void* pointer, MemLabelIdentifier label)
{
    if (!TryDeallocateRouted(pointer, label))
        DeallocateUnrouted(pointer, label);
}
