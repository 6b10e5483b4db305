#include "Runtime/Core/Allocator/DelayedPointerDeletionManager.h"

#include "Runtime/Core/Allocator/BaseAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"

DelayedPointerDeletionManager::DelayedPointerDeletionManager(
    BaseAllocator* mainAllocator, BaseAllocator* threadAllocator)
    : m_Pending(nullptr)
    , m_Count(0)
    , m_Capacity(0)
    , m_HasPendingDeletes(false)
    , m_MainAllocator(mainAllocator)
    , m_ThreadAllocator(threadAllocator)
{
}

DelayedPointerDeletionManager::~DelayedPointerDeletionManager()
{
    CleanupPendingMainThreadPointers();
    DeallocateLocalMemory();
}

void DelayedPointerDeletionManager::AddPointerToMainThreadDealloc(void* pointer)
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Count == m_Capacity)
    {
        const size_t capacity = m_Capacity * 2 < 128 ? 128 : m_Capacity * 2;
        void** grown = static_cast<void**>(m_ThreadAllocator->Reallocate(m_Pending, capacity * sizeof(void*), 16));
        if (grown == nullptr)
        {
            // Better a leaked block than a free on the wrong heap.
            ErrorString("Could not grow the pending main-thread deallocation buffer; a block is leaked.");
            return;
        }
        m_Pending = grown;
        m_Capacity = capacity;
    }
    m_Pending[m_Count++] = pointer;
    m_HasPendingDeletes.store(true, std::memory_order_release);
}

void DelayedPointerDeletionManager::CleanupPendingMainThreadPointers()
{
    Mutex::AutoLock lock(m_Mutex);
    m_HasPendingDeletes.store(false, std::memory_order_release);
    for (size_t i = 0; i < m_Count; ++i)
        m_MainAllocator->Deallocate(m_Pending[i]);
    m_Count = 0;
}

void DelayedPointerDeletionManager::DeallocateLocalMemory()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Pending != nullptr)
        m_ThreadAllocator->Deallocate(m_Pending);
    m_Pending = nullptr;
    m_Count = 0;
    m_Capacity = 0;
}
