#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Allocator/DelayedPointerDeletionManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstring>
#include <new>

// Pairs a heap for the main thread with a heap for every other thread. A thread only frees into the
// heap it owns: frees of main-thread blocks made elsewhere wait for the main thread, which runs them
// when it next allocates, maintains a frame or cleans up. The heaps are the caller's and outlive it.
template<class UnderlyingAllocator>
class DualThreadAllocator : public BaseAllocator
{
public:
    DualThreadAllocator(const char* name, UnderlyingAllocator* mainAllocator, UnderlyingAllocator* threadAllocator,
        BaseAllocator* bucketAllocator = nullptr)
        : BaseAllocator(name)
        , m_BucketAllocator(bucketAllocator)
        , m_MainAllocator(mainAllocator)
        , m_ThreadAllocator(threadAllocator)
        , m_DelayedDeletion(nullptr)
    {
    }

    ~DualThreadAllocator() override { DestroyDelayedDeletionManager(); }

    void* Allocate(size_t size, int alignment) override
    {
        if (IsMainThread())
        {
            DelayedPointerDeletionManager* delayed = m_DelayedDeletion.load(std::memory_order_acquire);
            if (delayed != nullptr && delayed->HasPending())
                delayed->CleanupPendingMainThreadPointers();
        }
        return GetCurrentAllocator()->Allocate(size, alignment);
    }

    void* Reallocate(void* pointer, size_t size, int alignment) override
    {
        UnderlyingAllocator* current = GetCurrentAllocator();
        if (pointer == nullptr || current->Contains(pointer))
            return current->Reallocate(pointer, size, alignment);
        UnderlyingAllocator* other = GetOtherAllocator();
        if (!other->Contains(pointer))
            return nullptr;
        void* moved = current->Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        const size_t oldSize = other->GetPtrSize(pointer);
        memcpy(moved, pointer, oldSize < size ? oldSize : size);
        Deallocate(pointer);
        return moved;
    }

    void Deallocate(void* pointer) override { TryDeallocate(pointer); }

    bool TryDeallocate(void* pointer) override
    {
        if (GetCurrentAllocator()->TryDeallocate(pointer))
            return true;
        if (IsMainThread())
            return m_ThreadAllocator->TryDeallocate(pointer);
        if (!m_MainAllocator->Contains(pointer))
            return false;
        if (DelayedPointerDeletionManager* delayed = GetDelayedDeletionManager())
            delayed->AddPointerToMainThreadDealloc(pointer);
        return true;
    }

    bool Contains(const void* pointer) const override
    {
        return GetCurrentAllocator()->Contains(pointer) || GetOtherAllocator()->Contains(pointer);
    }

    size_t GetPtrSize(const void* pointer) const override { return m_MainAllocator->GetPtrSize(pointer); }

    bool CheckIntegrity() override
    {
        bool valid = m_ThreadAllocator->CheckIntegrity();
        if (IsMainThread())
            valid = m_MainAllocator->CheckIntegrity() && valid;
        return valid;
    }

    size_t GetAllocatedMemorySize() const override
    {
        return m_MainAllocator->GetAllocatedMemorySize() + m_ThreadAllocator->GetAllocatedMemorySize();
    }
    size_t GetReservedMemorySize() const override
    {
        return m_MainAllocator->GetReservedMemorySize() + m_ThreadAllocator->GetReservedMemorySize();
    }
    size_t GetBookKeepingMemorySize() const override
    {
        return m_MainAllocator->GetBookKeepingMemorySize() + m_ThreadAllocator->GetBookKeepingMemorySize();
    }
    uint32_t GetNumberOfAllocations() const override
    {
        return m_MainAllocator->GetNumberOfAllocations() + m_ThreadAllocator->GetNumberOfAllocations();
    }

    void FrameMaintenance(bool cleanup) override
    {
        DelayedPointerDeletionManager* delayed = m_DelayedDeletion.load(std::memory_order_acquire);
        if (delayed != nullptr)
            delayed->CleanupPendingMainThreadPointers();
        if (cleanup)
        {
            if (delayed != nullptr)
                delayed->DeallocateLocalMemory();
            ThreadCleanup();
        }
    }

    void ThreadCleanup() override
    {
        if (IsMainThread())
            DestroyDelayedDeletionManager();
    }

    size_t GetPendingDeallocationCount() const
    {
        const DelayedPointerDeletionManager* delayed = m_DelayedDeletion.load(std::memory_order_acquire);
        return delayed != nullptr ? delayed->GetPendingCount() : 0;
    }

private:
    static bool IsMainThread() { return GetMemoryManager().IsMainThread(); }
    UnderlyingAllocator* GetCurrentAllocator() const { return IsMainThread() ? m_MainAllocator : m_ThreadAllocator; }
    UnderlyingAllocator* GetOtherAllocator() const { return IsMainThread() ? m_ThreadAllocator : m_MainAllocator; }

    // Built by the first thread that needs it, under a lock the main thread never takes: the
    // release store publishes it whole to the main thread's acquire loads.
    DelayedPointerDeletionManager* GetDelayedDeletionManager()
    {
        static Mutex s_CreationLock;
        Mutex::AutoLock lock(s_CreationLock);
        DelayedPointerDeletionManager* delayed = m_DelayedDeletion.load(std::memory_order_acquire);
        if (delayed == nullptr)
        {
            void* memory = malloc_internal(
                sizeof(DelayedPointerDeletionManager), 16, kMemManager, kAllocateOptionNone, __FILE__, __LINE__);
            if (memory == nullptr)
                return nullptr;
            delayed = new (memory) DelayedPointerDeletionManager(m_MainAllocator, m_ThreadAllocator);
            m_DelayedDeletion.store(delayed, std::memory_order_release);
        }
        return delayed;
    }

    // Main thread only, once no other thread frees into this allocator any more.
    void DestroyDelayedDeletionManager()
    {
        DelayedPointerDeletionManager* delayed = m_DelayedDeletion.exchange(nullptr, std::memory_order_acq_rel);
        if (delayed == nullptr)
            return;
        delayed->CleanupPendingMainThreadPointers();
        delayed->~DelayedPointerDeletionManager();
        free_alloc_internal(delayed, kMemManager);
    }

    BaseAllocator* m_BucketAllocator;
    UnderlyingAllocator* m_MainAllocator;
    UnderlyingAllocator* m_ThreadAllocator;
    std::atomic<DelayedPointerDeletionManager*> m_DelayedDeletion;
};
