#include "Runtime/Core/Allocator/MemoryManager.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Core/Allocator/LowLevelAllocator.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Allocator/TLSAllocator.h"
#include "Runtime/Core/Allocator/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Allocator/VeltoDefaultAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

typedef MemoryManager::DefaultAllocator DefaultAllocator;
typedef TLSAllocator<StackAllocator> ThreadTempAllocator;

namespace
{
// A cache line: the default allocators keep each thread's shard on lines of its own, and are
// aligned to one.
constexpr size_t kArenaStep = 64;
using MemoryManagerSize::kSizeLimit;
using MemoryManagerSize::kSystemMallocAligns16;
using MemoryManagerSize::RoundAlignment;

constexpr size_t RoundUpToArenaStep(size_t value)
{
    return (value + kArenaStep - 1) & ~(kArenaStep - 1);
}

// The fallback heap: serves every request made before the real allocators exist and after they are
// gone. It has to be built without any heap, so it is placed in the arena too.
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;

// The manager and its fixed allocators live here because they must exist before any heap does.
constexpr size_t kArenaSize = RoundUpToArenaStep(sizeof(MemoryManager)) + RoundUpToArenaStep(sizeof(FallbackAllocator))
    + 4 * RoundUpToArenaStep(sizeof(DefaultAllocator)) + RoundUpToArenaStep(sizeof(ThreadsafeLinearAllocator))
    + RoundUpToArenaStep(sizeof(ThreadTempAllocator));
alignas(kArenaStep) unsigned char s_Arena[kArenaSize];
size_t s_ArenaUsed = 0;

// Hands out the arena front to back. Only a second start-up after a shut-down (tests) can run past
// its end; those allocators then come from the system and, like the arena's, are never freed.
void* GetPreallocatedMemory(size_t size)
{
    size = RoundUpToArenaStep(size);
    if (s_ArenaUsed + size <= kArenaSize)
    {
        void* result = s_Arena + s_ArenaUsed;
        s_ArenaUsed += size;
        return result;
    }
    void* result = nullptr;
    return posix_memalign(&result, kArenaStep, size) == 0 ? result : nullptr;
}

template<class Allocator, class... Arguments>
Allocator* NewPreallocated(Arguments... arguments)
{
    static_assert(alignof(Allocator) <= kArenaStep, "the arena aligns to its step");
    return new (GetPreallocatedMemory(sizeof(Allocator))) Allocator(arguments...);
}

BaseAllocator* CreateFallbackAllocator()
{
    return NewPreallocated<FallbackAllocator>(static_cast<size_t>(MemoryManager::kFallbackPoolSize), size_t(0), true,
        static_cast<BaseAllocator*>(nullptr), "ALLOC_FALLBACK");
}

thread_local bool t_ReportingOutOfMemory = false;
} // namespace

std::atomic<MemoryManager*> g_MemoryManager(nullptr);
std::atomic<MemoryManager::DefaultAllocator*> MemoryManager::s_DefaultAllocatorRoutes[kMemLabelCount];

// Kept out of line so the entry points that find the manager built pay one load for it.
__attribute__((noinline)) MemoryManager& CreateMemoryManager()
{
    static MemoryManager* s_Manager = new (GetPreallocatedMemory(sizeof(MemoryManager))) MemoryManager();
    g_MemoryManager.store(s_Manager, std::memory_order_release);
    return *s_Manager;
}

MemoryManager::MemoryManager()
    : m_NumAllocators(0)
    , m_LogAllocations(false)
    , m_IsInitializedMainThread(false)
    , m_IsActive(false)
    , m_IsDebugAllocator(false)
    , m_ThreadTempAllocator(nullptr)
    , m_ExtraAllocator(nullptr)
    , m_FallbackAllocator(nullptr)
    , m_EarlyTempAllocationCount(0)
    , m_Allocators()
    , m_MainAllocators()
    , m_ThreadAllocators()
    , m_NextFreeCustomAllocatorIndex(0)
    , m_LogAllocationsThreshold(0)
    , m_AllocatorMap()
    , m_RetiredAllocators()
    , m_NumRetiredAllocators(0)
    , m_MainThread()
    , m_HasMainThread(false)
{
    for (int slot = 0; slot < kMaxCustomAllocators; ++slot)
        m_CustomAllocators[slot] = static_cast<uintptr_t>(slot + 1);
    m_IsDebugAllocator = InitializeDebugAllocator();
    m_FallbackAllocator = CreateFallbackAllocator();
    MapAllLabelsTo(m_FallbackAllocator);
}

MemoryManager::~MemoryManager() { }

void MemoryManager::MapAllLabelsTo(BaseAllocator* allocator)
{
    for (BaseAllocator*& entry : m_AllocatorMap)
        entry = allocator;
}

void MemoryManager::AddAllocator(BaseAllocator* allocator)
{
    m_Allocators[m_NumAllocators++] = allocator;
}

bool MemoryManager::IsMainThread() const
{
    return m_HasMainThread && pthread_equal(pthread_self(), m_MainThread);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shut-down

void MemoryManager::InitializeDefaultAllocators()
{
    DefaultAllocator* defaultAllocator = NewPreallocated<DefaultAllocator>("ALLOC_DEFAULT");
    BaseAllocator* tempJob = NewPreallocated<ThreadsafeLinearAllocator>(
        static_cast<int>(kTempJobBlockSize), static_cast<int>(kTempJobMaxBlocks), "ALLOC_TEMP_JOB");
    DefaultAllocator* gameObject = NewPreallocated<DefaultAllocator>("ALLOC_GAMEOBJECT");
    DefaultAllocator* gfx = NewPreallocated<DefaultAllocator>("ALLOC_GFX");
    DefaultAllocator* profiler = NewPreallocated<DefaultAllocator>("ALLOC_PROFILER");
    AddAllocator(defaultAllocator);
    AddAllocator(tempJob);
    AddAllocator(gameObject);
    AddAllocator(gfx);
    AddAllocator(profiler);

    MapAllLabelsTo(defaultAllocator);
    m_AllocatorMap[kMemTempJobAlloc] = tempJob;
    m_AllocatorMap[kMemBaseObject] = gameObject;
    for (MemLabelIdentifier label :
        { kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry, kMemTexture })
        m_AllocatorMap[label] = gfx;
    for (MemLabelIdentifier label : { kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString })
        m_AllocatorMap[label] = profiler;

    // The routes serve from here, a moment before the manager is marked active on this thread: a
    // request in between goes to the allocator its label is mapped to, as every later one does. Only
    // the labels the map routes are routed: the temporary ones keep the manager's own paths.
    for (int label = 0; label < kMemLabelCount; ++label)
    {
        BaseAllocator* mapped = m_AllocatorMap[label];
        DefaultAllocator* route = nullptr;
        for (DefaultAllocator* allocator : { defaultAllocator, gameObject, gfx, profiler })
            if (mapped == allocator && IsMapRouted(static_cast<MemLabelIdentifier>(label)))
                route = allocator;
        s_DefaultAllocatorRoutes[label].store(route, std::memory_order_release);
    }
}

void MemoryManager::InitializeMainThreadAllocators()
{
    m_ThreadTempAllocator = NewPreallocated<ThreadTempAllocator>("ALLOC_TEMP_THREAD");
    AddAllocator(m_ThreadTempAllocator);
    m_AllocatorMap[kMemTempAlloc] = m_ThreadTempAllocator;
    m_IsInitializedMainThread = true;
    m_IsActive = true;
}

void MemoryManager::StaticInitialize()
{
    MemoryManager& manager = GetMemoryManager();
    if (!manager.m_HasMainThread)
    {
        manager.m_MainThread = pthread_self();
        manager.m_HasMainThread = true;
    }
    manager.ThreadInitialize(0);
}

void MemoryManager::StaticDestroy()
{
    GetMemoryManager().ThreadCleanup();
}

void MemoryManager::ThreadInitialize(size_t tempSize)
{
    size_t defaultSize = kThreadTempAllocatorSize;
    const bool mainThread = IsMainThread();
    if (mainThread && !m_IsInitializedMainThread)
    {
        InitializeDefaultAllocators();
        InitializeMainThreadAllocators();
        defaultSize = kMainThreadTempAllocatorSize;
    }
    // Read once: a thread starting while the main thread tears the allocators down at exit saw the
    // pointer set, then null.
    TLSAllocator<StackAllocator>* threadTempAllocator = m_ThreadTempAllocator;
    // Before start-up there is nowhere to keep a stack; temporary requests go to the fallback heap.
    if (threadTempAllocator == nullptr)
        return;
    // A thread keeps the stack it has: replacing it would strand its live blocks.
    if (threadTempAllocator->GetCurrentAllocator() != nullptr)
        return;

    void* memory = Allocate(sizeof(StackAllocator), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    StackAllocator* stack = new (memory) StackAllocator(
        tempSize != 0 ? tempSize : defaultSize, mainThread ? kMemTempJobAlloc : kMemTempOverflow, "ALLOC_TEMP_THREAD");
    threadTempAllocator->ThreadInitialize(stack);
}

void MemoryManager::ThreadCleanup()
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->ThreadCleanup();
    if (!IsMainThread())
    {
        if (m_ExtraAllocator != nullptr)
            m_ExtraAllocator->ThreadCleanup();
        return;
    }
    TearDownMainThreadAllocators();
}

void MemoryManager::TearDownMainThreadAllocators()
{
    if (!m_IsInitializedMainThread)
        return;
    m_ThreadTempAllocator = nullptr;
    for (std::atomic<DefaultAllocator*>& route : s_DefaultAllocatorRoutes)
        route.store(nullptr, std::memory_order_release);
    m_IsActive = false;
    for (int i = m_NumAllocators - 1; i >= 0; --i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        for (BaseAllocator** companion : { &m_MainAllocators[i], &m_ThreadAllocators[i] })
        {
            if (*companion != nullptr)
                (*companion)->~BaseAllocator();
            *companion = nullptr;
        }
        // An allocator that still has blocks out stays alive so frees arriving later return them.
        if (allocator->GetNumberOfAllocations() > 0 && m_NumRetiredAllocators < kMaxAllocators)
            m_RetiredAllocators[m_NumRetiredAllocators++] = allocator;
        else
            allocator->~BaseAllocator();
        m_Allocators[i] = nullptr;
    }
    m_NumAllocators = 0;
    if (m_ExtraAllocator != nullptr)
    {
        m_ExtraAllocator->~BaseAllocator();
        m_ExtraAllocator = nullptr;
    }
    MapAllLabelsTo(m_FallbackAllocator);
    m_IsInitializedMainThread = false;
}

void MemoryManager::FrameMaintenance(bool cleanup)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        m_Allocators[i]->FrameMaintenance(cleanup);
}

void MemoryManager::ThreadTempAllocFrameMaintenance()
{
    if (m_ThreadTempAllocator != nullptr)
        m_ThreadTempAllocator->FrameMaintenance(false);
}

void MemoryManager::SetTempAllocatorSize(size_t size)
{
    if (m_ThreadTempAllocator == nullptr)
        return;
    if (StackAllocator* stack = m_ThreadTempAllocator->GetCurrentAllocator())
        stack->SetBlockSize(size);
}

// ---------------------------------------------------------------------------------------------
// Allocation

void* MemoryManager::ReportOverflow(int options)
{
    const int mode = (options & kAllocateOptionReturnNullIfOutOfMemory) ? kLogModeWarning : kLogModeScriptingError;
    DebugStringToFile("Overflow in memory allocator.", 0, __FILE__, __LINE__, mode);
    return nullptr;
}

bool MemoryManager::CheckSizeOverflow(size_t size, size_t alignment, int options)
{
    if (MemoryManagerSize::FitsLimit(size, alignment))
        return true;
    ReportOverflow(options);
    return false;
}

void* MemoryManager::AllocateFrom(BaseAllocator* allocator, size_t size, size_t alignment, MemLabelIdentifier label,
    int options, const char* file, int line)
{
    void* result = allocator != nullptr ? allocator->Allocate(size, static_cast<int>(alignment)) : nullptr;
    if (result == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        OutOfMemoryError(size, alignment, label, line, file);
    return result;
}

// The calling thread's stack itself: the forwarding allocator would only add two calls.
void* MemoryManager::AllocateOnThreadStack(size_t size, size_t alignment)
{
    StackAllocator* stack = m_ThreadTempAllocator->GetCurrentAllocator();
    return stack != nullptr ? stack->Allocate(size, static_cast<int>(alignment)) : nullptr;
}

bool MemoryManager::DeallocateOnThreadStack(void* pointer)
{
    StackAllocator* stack = m_ThreadTempAllocator->GetCurrentAllocator();
    return stack != nullptr && stack->TryDeallocate(pointer);
}

void* MemoryManager::AllocateUnrouted(
    size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    for (;;)
    {
        if (size == 0)
            size = 1;
        if (!CheckSizeOverflow(size, alignment, options))
            return nullptr;
        const size_t align = RoundAlignment(alignment);

        BaseAllocator* allocator;
        if (!m_IsActive)
        {
            if (label < kMemRegularLabels)
                m_EarlyTempAllocationCount.fetch_add(1);
            allocator = m_FallbackAllocator;
        }
        else if (label == kMemTempAlloc)
        {
            if (void* result = AllocateOnThreadStack(size, align))
                return result;
            label = kMemTempOverflow;
            continue;
        }
        else
        {
            allocator = GetAllocator(label);
        }
        return AllocateFrom(allocator, size, align, label, options, file, line);
    }
}

void* MemoryManager::MoveBlock(void* pointer, BaseAllocator* owner, size_t size, size_t alignment,
    MemLabelIdentifier label, int options, const char* file, int line)
{
    if (owner == nullptr)
    {
        ReportInvalidPointer(pointer, label);
        return nullptr;
    }
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (moved == nullptr)
        return nullptr;
    const size_t oldSize = owner->GetPtrSize(pointer);
    memcpy(moved, pointer, oldSize < size ? oldSize : size);
    owner->Deallocate(pointer);
    return moved;
}

void* MemoryManager::ReallocateTemporary(
    void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    BaseAllocator* allocator = label == kMemTempAlloc ? m_ThreadTempAllocator : GetAllocator(label);
    if (allocator != nullptr && allocator->IsAssigned() && allocator->Contains(pointer))
    {
        if (void* result = allocator->Reallocate(pointer, size, static_cast<int>(alignment)))
            return result;
    }
    // Repeated under TempOverflow, moving the block there when that allocator does not own it.
    BaseAllocator* overflow = GetAllocator(kMemTempOverflow);
    if (overflow->Contains(pointer))
    {
        void* result = overflow->Reallocate(pointer, size, static_cast<int>(alignment));
        if (result == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            OutOfMemoryError(size, alignment, kMemTempOverflow, line, file);
        return result;
    }
    return MoveBlock(
        pointer, GetAllocatorContainingPtr(pointer), size, alignment, kMemTempOverflow, options, file, line);
}

void* MemoryManager::Reallocate(
    void* pointer, size_t size, size_t alignment, MemLabelIdentifier label, int options, const char* file, int line)
{
    if (pointer == nullptr)
        return Allocate(size, alignment, label, options, file, line);
    if (size == 0)
    {
        Deallocate(pointer, label);
        return nullptr;
    }
    if (!CheckSizeOverflow(size, alignment, options))
        return nullptr;
    const size_t align = RoundAlignment(alignment);

    if (!m_IsActive)
    {
        if (m_FallbackAllocator->Contains(pointer))
            return m_FallbackAllocator->Reallocate(pointer, size, static_cast<int>(align));
        return MoveBlock(pointer, GetAllocatorContainingPtr(pointer), size, align, label, options, file, line);
    }
    if (label < kMemRegularLabels)
        return ReallocateTemporary(pointer, size, align, label, options, file, line);

    BaseAllocator* allocator = GetAllocator(label);
    if (allocator != nullptr && allocator->Contains(pointer))
    {
        void* result = allocator->Reallocate(pointer, size, static_cast<int>(align));
        if (result == nullptr && !(options & kAllocateOptionReturnNullIfOutOfMemory))
            OutOfMemoryError(size, align, label, line, file);
        return result;
    }
    // Allocated under another label: move it into this label's allocator.
    return MoveBlock(pointer, GetAllocatorContainingPtr(pointer), size, align, label, options, file, line);
}

// ---------------------------------------------------------------------------------------------
// Freeing

void MemoryManager::ReportInvalidPointer(const void* pointer, MemLabelIdentifier label)
{
    char message[192];
    snprintf(message, sizeof(message),
        "Invalid memory pointer %p was freed under label %s: no allocator that may free it owns it.", pointer,
        GetMemcatName(label));
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
}

void MemoryManager::DeallocateBySearch(void* pointer)
{
    if (BaseAllocator* owner = GetAllocatorContainingPtr(pointer))
    {
        owner->Deallocate(pointer);
        return;
    }
    // Never hand the system a pointer nobody gave out. While not active (before start-up, after
    // shut-down) such frees are expected from static destructors and are ignored.
    if (m_IsActive)
        ReportInvalidPointer(pointer, kMemDefault);
}

// A block its label's allocator does not own: a regular label's block may have been allocated under
// another label and is searched for; the temporary labels free only what their allocator owns.
void MemoryManager::DeallocateNotOwned(void* pointer, MemLabelIdentifier label)
{
    if (label < kMemRegularLabels)
        ReportInvalidPointer(pointer, label);
    else
        DeallocateBySearch(pointer);
}

void MemoryManager::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        DeallocateBySearch(pointer);
}

void MemoryManager::DeallocateUnrouted(void* pointer, MemLabelIdentifier label)
{
    if (!m_IsActive)
    {
        if (label < kMemRegularLabels)
            m_EarlyTempAllocationCount.fetch_sub(1);
        DeallocateBySearch(pointer);
        return;
    }
    if (label == kMemTempAlloc)
    {
        if (StackAllocator* stack = m_ThreadTempAllocator->GetCurrentAllocator())
        {
            if (!stack->TryDeallocate(pointer))
                DeallocateBySearch(pointer);
            return;
        }
        // This thread has no stack: its TempAlloc blocks came from TempOverflow.
        label = kMemTempOverflow;
    }
    BaseAllocator* allocator = GetAllocator(label);
    if (allocator == nullptr || !allocator->TryDeallocate(pointer))
        DeallocateNotOwned(pointer, label);
}

// ---------------------------------------------------------------------------------------------
// Allocators and custom allocators

BaseAllocator* MemoryManager::GetAllocator(MemLabelIdentifier label)
{
    if (label < kMemLabelCount)
        return m_AllocatorMap[label];
    return GetCustomAllocator(label);
}

BaseAllocator* MemoryManager::GetAllocatorContainingPtr(const void* pointer)
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(pointer))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    {
        Mutex::AutoLock lock(m_CustomAllocatorMutex);
        for (uintptr_t slot : m_CustomAllocators)
            if (slot > kMaxCustomAllocators && reinterpret_cast<BaseAllocator*>(slot)->Contains(pointer))
                return reinterpret_cast<BaseAllocator*>(slot);
    }
    if (m_ThreadTempAllocator != nullptr && m_ThreadTempAllocator->Contains(pointer))
        return m_ThreadTempAllocator;
    for (int i = 0; i < m_NumRetiredAllocators; ++i)
        if (m_RetiredAllocators[i]->IsAssigned() && m_RetiredAllocators[i]->Contains(pointer))
            return m_RetiredAllocators[i];
    return nullptr;
}

MemLabelIdentifier MemoryManager::AddCustomAllocator(BaseAllocator* allocator)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    const int slot = m_NextFreeCustomAllocatorIndex;
    if (slot >= kMaxCustomAllocators)
    {
        ErrorString("Too many custom allocators: at most 512 may be registered at a time.");
        return kMemInvalidAlloc;
    }
    m_NextFreeCustomAllocatorIndex = static_cast<int>(m_CustomAllocators[slot]);
    m_CustomAllocators[slot] = reinterpret_cast<uintptr_t>(allocator);
    return static_cast<MemLabelIdentifier>(kMemFirstCustomLabel + slot);
}

void MemoryManager::RemoveCustomAllocator(MemLabelIdentifier label)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    const int slot = static_cast<int>(label) - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kMaxCustomAllocators || m_CustomAllocators[slot] <= kMaxCustomAllocators)
        return;
    m_CustomAllocators[slot] = static_cast<uintptr_t>(m_NextFreeCustomAllocatorIndex);
    m_NextFreeCustomAllocatorIndex = slot;
}

BaseAllocator* MemoryManager::GetCustomAllocator(MemLabelIdentifier label)
{
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    const int slot = static_cast<int>(label) - kMemFirstCustomLabel;
    if (slot < 0 || slot >= kMaxCustomAllocators || m_CustomAllocators[slot] <= kMaxCustomAllocators)
        return nullptr;
    return reinterpret_cast<BaseAllocator*>(m_CustomAllocators[slot]);
}

BaseAllocator* MemoryManager::GetAllocatorAtIndex(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index] : nullptr;
}

int MemoryManager::GetAllocatorIndex(const BaseAllocator* allocator) const
{
    for (int i = 0; i < m_NumAllocators; ++i)
        if (m_Allocators[i] == allocator)
            return i;
    return m_NumAllocators;
}

const char* MemoryManager::GetAllocatorName(int index) const
{
    return index >= 0 && index < m_NumAllocators ? m_Allocators[index]->GetName() : "Custom";
}

const char* MemoryManager::GetMemcatName(MemLabelIdentifier label)
{
    return ::GetMemcatName(label);
}

// ---------------------------------------------------------------------------------------------
// Statistics and reports

size_t MemoryManager::GetTotalAllocatedMemory()
{
    size_t total = m_ExtraAllocator != nullptr ? m_ExtraAllocator->GetAllocatedMemorySize() : 0;
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetAllocatedMemorySize();
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    for (uintptr_t slot : m_CustomAllocators)
        if (slot > kMaxCustomAllocators)
            total += reinterpret_cast<BaseAllocator*>(slot)->GetAllocatedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalReservedMemory()
{
    size_t total = m_ExtraAllocator != nullptr ? m_ExtraAllocator->GetReservedMemorySize() : 0;
    for (int i = 0; i < m_NumAllocators; ++i)
        total += m_Allocators[i]->GetReservedMemorySize();
    Mutex::AutoLock lock(m_CustomAllocatorMutex);
    for (uintptr_t slot : m_CustomAllocators)
        if (slot > kMaxCustomAllocators)
            total += reinterpret_cast<BaseAllocator*>(slot)->GetReservedMemorySize();
    return total;
}

size_t MemoryManager::GetTotalUnusedReservedMemory()
{
    return GetTotalReservedMemory() - GetTotalAllocatedMemory();
}

size_t MemoryManager::GetTotalProfilerMemory()
{
    return GetAllocator(kMemProfiler)->GetAllocatedMemorySize();
}

bool MemoryManager::ValidateAllocatorIntegrity(MemLabelIdentifier label)
{
    BaseAllocator* allocator = GetAllocator(label);
    return allocator == nullptr || allocator->CheckIntegrity();
}

void MemoryManager::StartLoggingAllocations(size_t threshold)
{
    m_LogAllocations = true;
    m_LogAllocationsThreshold = threshold;
}

void MemoryManager::StopLoggingAllocations()
{
    m_LogAllocations = false;
}

void MemoryManager::PrintShortMemoryStats(VeltoStr& text, MemLabelIdentifier)
{
    text += "Memory overview\n\n";
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator* allocator = m_Allocators[i];
        char line[256];
        snprintf(line, sizeof(line), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
            allocator->GetAllocatedMemorySize(), allocator->GetPeakAllocatedMemorySize(),
            allocator->GetReservedMemorySize());
        text += line;
    }
}

void MemoryManager::OutOfMemoryError(
    size_t size, size_t alignment, MemLabelIdentifier label, int line, const char* file)
{
    // Building the report allocates; a failure inside it must not report again.
    if (t_ReportingOutOfMemory)
    {
        printf_console("Could not allocate memory: System out of memory!\n");
        return;
    }
    t_ReportingOutOfMemory = true;
    {
        VeltoStr text;
        text.reserve(30 * 1024);
        char buffer[512];
        text += "Could not allocate memory: System out of memory!\n";
        snprintf(buffer, sizeof(buffer), "Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
            static_cast<int>(alignment), GetMemcatName(label));
        text += buffer;
        snprintf(buffer, sizeof(buffer), "Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
        text += buffer;
        PrintShortMemoryStats(text, label);
        printf_console("%s", text.c_str());
        DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, kLogModeFatalError);
    }
    t_ReportingOutOfMemory = false;
}

// ---------------------------------------------------------------------------------------------
// System memory

void* MemoryManager::LowLevelCAllocate(size_t count, size_t size)
{
    const uint64_t total = static_cast<uint64_t>(count) * size;
    if ((size != 0 && total / size != count) || total > kSizeLimit)
    {
        DebugStringToFile("Overflow in memory allocator.", 0, __FILE__, __LINE__, kLogModeScriptingError);
        return nullptr;
    }
    if (kSystemMallocAligns16)
        return calloc(1, total == 0 ? 1 : static_cast<size_t>(total));
    void* result = LowLevelAllocate(static_cast<size_t>(total));
    if (result != nullptr)
        memset(result, 0, static_cast<size_t>(total));
    return result;
}

void* MemoryManager::LowLevelReallocate(void* pointer, size_t size, size_t)
{
    return realloc(pointer, size);
}
