#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <atomic>

// The reference-counted progress object of an asynchronous request. Whoever creates one holds the
// first reference; scripts that wait on it are resumed through InvokeCoroutine when it completes.
class AsyncOperation
{
public:
    typedef void (*CoroutineInvoker)(AsyncOperation& operation);

    explicit AsyncOperation(MemLabelIdentifier label = kMemDefault)
        : m_RefCount(1)
        , m_Label(label)
    {
    }
    virtual ~AsyncOperation() { }

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the operation and frees it under its label.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Resumes the managed coroutines waiting for this operation. The scripting bridge installs
    // the invoker when the managed runtime starts; without one nothing waits.
    void InvokeCoroutine();
    static void SetCoroutineInvoker(CoroutineInvoker invoker);

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

private:
    std::atomic<int> m_RefCount;
    MemLabelIdentifier m_Label;
};
