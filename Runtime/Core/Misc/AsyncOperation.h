#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"

#include <atomic>

class Object;

// The reference-counted progress object of an asynchronous request. Whoever creates one holds the
// first reference; scripts that wait on it are resumed through InvokeCoroutine when it completes.
class AsyncOperation
{
public:
    typedef void (*CoroutineInvoker)(AsyncOperation& operation);
    // The waiting coroutine's resumption (owner, user data) and the release of its user data.
    typedef void (*CoroutineCallback)(Object* owner, void* userData);
    typedef void (*CoroutineCleanup)(void* userData);
    // Finds the coroutine's owner by instance id (null when it was destroyed); the object layer
    // installs it, this layer knows no objects.
    typedef Object* (*OwnerResolver)(int instanceID);
    typedef int (*OwnerInstanceID)(Object* owner);

    explicit AsyncOperation(MemLabelIdentifier label = kMemDefault)
        : m_RefCount(1)
        , m_Label(label)
        , m_CoroutineCallback(nullptr)
        , m_CoroutineCleanup(nullptr)
        , m_CoroutineUserData(nullptr)
        , m_CoroutineOwner(0)
    {
    }
    virtual ~AsyncOperation() { }

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) { }
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) { }

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one destroys the operation and frees it under its label.
    void Release();
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

    // Set by the coroutine system when a coroutine waits for the operation; the callback and the
    // clean-up are given together.
    void SetCoroutineCallback(CoroutineCallback callback, Object* owner, void* userData, CoroutineCleanup cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine when its owner still exists, then releases its user data.
    // Without a coroutine callback, the installed invoker (if any) is told instead.
    void InvokeCoroutine();
    // Drops the waiting coroutine without resuming it.
    void CleanupCoroutine();
    static void SetCoroutineInvoker(CoroutineInvoker invoker);
    static void SetOwnerResolver(OwnerResolver resolve, OwnerInstanceID instanceID);

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

private:
    std::atomic<int> m_RefCount;
    MemLabelIdentifier m_Label;
    CoroutineCallback m_CoroutineCallback;
    CoroutineCleanup m_CoroutineCleanup;
    void* m_CoroutineUserData;
    int m_CoroutineOwner; // instance id, 0 for none
};
