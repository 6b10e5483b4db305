#pragma once

#include "Runtime/Core/Allocator/BaseAllocator.h"

// The one allocator label 1 (TempAlloc) maps to: it forwards every request to the calling thread's
// own allocator, found through thread-local storage. Only one instance may exist at a time because
// the thread slot is process-wide.
template<class UnderlyingAllocator>
class TLSAllocator : public BaseAllocator
{
public:
    enum
    {
        kMaxThreads = 128
    };

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* pointer, size_t size, int alignment) override;
    void Deallocate(void* pointer) override;
    bool TryDeallocate(void* pointer) override;
    bool Contains(const void* pointer) const override;
    size_t GetPtrSize(const void* pointer) const override;
    bool IsAssigned() const override { return GetCurrentAllocator() != nullptr; }
    bool CheckIntegrity() override { return true; }

    size_t GetAllocatedMemorySize() const override;
    size_t GetReservedMemorySize() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemorySize() const override;
    uint32_t GetNumberOfAllocations() const override;

    // Makes the allocator the calling thread's own (the thread owns it from now on).
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator (freed under the Manager label).
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    UnderlyingAllocator* GetCurrentAllocator() const;

private:
    template<class Getter>
    size_t SumOverThreads(Getter getter) const;

    UnderlyingAllocator* m_ThreadAllocators[kMaxThreads];
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
