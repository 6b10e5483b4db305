#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <atomic>

// A heap block shared between threads: it starts with one reference, and whichever thread drops
// the last one deletes it (through the virtual destructor) under the label it was allocated with.
class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemLabelIdentifier label)
        : m_RefCount(1)
        , m_Label(label)
    {
    }
    virtual ~ThreadSharedObject() { }

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();

    int GetRefCount() const { return m_RefCount.load(std::memory_order_seq_cst); }
    MemLabelIdentifier GetMemoryLabel() const { return m_Label; }

    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

private:
    std::atomic<int> m_RefCount;
    MemLabelIdentifier m_Label;
};
