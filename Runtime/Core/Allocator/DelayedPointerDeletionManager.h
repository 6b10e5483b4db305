#pragma once

#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstddef>

class BaseAllocator;

// Frees that another thread made of main-thread blocks wait here until the main thread runs them:
// each heap is only ever freed into by the thread that owns it.
class DelayedPointerDeletionManager
{
public:
    DelayedPointerDeletionManager(BaseAllocator* mainAllocator, BaseAllocator* threadAllocator);
    ~DelayedPointerDeletionManager();

    void AddPointerToMainThreadDealloc(void* pointer);
    void CleanupPendingMainThreadPointers();
    void DeallocateLocalMemory();

    bool HasPending() const { return m_HasPendingDeletes.load(std::memory_order_acquire); }
    size_t GetPendingCount() const { return m_Count; }

    DelayedPointerDeletionManager(const DelayedPointerDeletionManager&) = delete;
    DelayedPointerDeletionManager& operator=(const DelayedPointerDeletionManager&) = delete;

private:
    void** m_Pending;
    size_t m_Count;
    size_t m_Capacity;
    std::atomic<bool> m_HasPendingDeletes;
    BaseAllocator* m_MainAllocator;
    BaseAllocator* m_ThreadAllocator;
    Mutex m_Mutex;
};
