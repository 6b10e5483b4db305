#include "Runtime/Core/Allocator/TLSAllocator.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/StackAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/HotThreadLocal.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>

namespace
{
std::atomic<int> s_NumberOfInstances(0);
thread_local BaseAllocator* t_CurrentAllocator VELTO_HOT_THREAD_LOCAL = nullptr;

// Function-local so it exists however early the first allocator is built.
Mutex& TableLock()
{
    alignas(Mutex) static unsigned char storage[sizeof(Mutex)];
    static Mutex* lock = new (storage) Mutex();
    return *lock;
}
} // namespace

template<class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::TLSAllocator(const char* name)
    : BaseAllocator(name)
    , m_ThreadAllocators()
{
    if (s_NumberOfInstances.fetch_add(1) != 0)
        DebugStringToFile("Only one instance of the TLS allocator is allowed because of TLS implementation", 0,
            __FILE__, __LINE__, kLogModeError);
}

template<class UnderlyingAllocator>
TLSAllocator<UnderlyingAllocator>::~TLSAllocator()
{
    s_NumberOfInstances.fetch_sub(1);
}

template<class UnderlyingAllocator>
UnderlyingAllocator* TLSAllocator<UnderlyingAllocator>::GetCurrentAllocator() const
{
    return static_cast<UnderlyingAllocator*>(t_CurrentAllocator);
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadInitialize(BaseAllocator* allocator)
{
    t_CurrentAllocator = allocator;
    Mutex::AutoLock lock(TableLock());
    for (UnderlyingAllocator*& entry : m_ThreadAllocators)
    {
        if (entry == nullptr)
        {
            entry = static_cast<UnderlyingAllocator*>(allocator);
            return;
        }
    }
    // All entries taken: the thread keeps its allocator, the statistics leave it out.
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::ThreadCleanup()
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    if (allocator == nullptr)
        return;
    t_CurrentAllocator = nullptr;
    {
        Mutex::AutoLock lock(TableLock());
        for (UnderlyingAllocator*& entry : m_ThreadAllocators)
            if (entry == allocator)
                entry = nullptr;
    }
    allocator->~UnderlyingAllocator();
    free_alloc_internal(allocator, kMemManager);
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Allocate(size_t size, int alignment)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Allocate(size, alignment) : nullptr;
}

template<class UnderlyingAllocator>
void* TLSAllocator<UnderlyingAllocator>::Reallocate(void* pointer, size_t size, int alignment)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->Reallocate(pointer, size, alignment) : nullptr;
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::TryDeallocate(void* pointer)
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->TryDeallocate(pointer);
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::Deallocate(void* pointer)
{
    TryDeallocate(pointer);
}

template<class UnderlyingAllocator>
bool TLSAllocator<UnderlyingAllocator>::Contains(const void* pointer) const
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr && allocator->Contains(pointer);
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPtrSize(const void* pointer) const
{
    UnderlyingAllocator* allocator = GetCurrentAllocator();
    return allocator != nullptr ? allocator->GetPtrSize(pointer) : 0;
}

template<class UnderlyingAllocator>
void TLSAllocator<UnderlyingAllocator>::FrameMaintenance(bool cleanup)
{
    if (UnderlyingAllocator* allocator = GetCurrentAllocator())
        allocator->FrameMaintenance(cleanup);
}

// The sums take the table lock: a thread ending meanwhile destroys its allocator.
template<class UnderlyingAllocator>
template<class Getter>
size_t TLSAllocator<UnderlyingAllocator>::SumOverThreads(Getter getter) const
{
    Mutex::AutoLock lock(TableLock());
    size_t total = 0;
    for (const UnderlyingAllocator* entry : m_ThreadAllocators)
        if (entry != nullptr)
            total += getter(*entry);
    return total;
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetAllocatedMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& a) { return a.GetAllocatedMemorySize(); });
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetReservedMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& a) { return a.GetReservedMemorySize(); });
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetPeakAllocatedMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& a) { return a.GetPeakAllocatedMemorySize(); });
}

template<class UnderlyingAllocator>
size_t TLSAllocator<UnderlyingAllocator>::GetBookKeepingMemorySize() const
{
    return SumOverThreads([](const UnderlyingAllocator& a) { return a.GetBookKeepingMemorySize(); });
}

template<class UnderlyingAllocator>
uint32_t TLSAllocator<UnderlyingAllocator>::GetNumberOfAllocations() const
{
    return static_cast<uint32_t>(
        SumOverThreads([](const UnderlyingAllocator& a) { return size_t(a.GetNumberOfAllocations()); }));
}

template class TLSAllocator<StackAllocator>;
