#include "Runtime/Core/Misc/AsyncOperation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
AsyncOperation::CoroutineInvoker s_CoroutineInvoker = nullptr;
AsyncOperation::OwnerResolver s_ResolveOwner = nullptr;
AsyncOperation::OwnerInstanceID s_OwnerInstanceID = nullptr;
} // namespace

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        velto_delete(this, m_Label);
}

void AsyncOperation::SetCoroutineCallback(
    CoroutineCallback callback, Object* owner, void* userData, CoroutineCleanup cleanup)
{
    m_CoroutineCallback = callback;
    m_CoroutineCleanup = cleanup;
    m_CoroutineUserData = userData;
    m_CoroutineOwner = owner != nullptr && s_OwnerInstanceID != nullptr ? s_OwnerInstanceID(owner) : 0;
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
    {
        if (s_CoroutineInvoker != nullptr)
            s_CoroutineInvoker(*this);
        return;
    }
    Object* owner = s_ResolveOwner != nullptr && m_CoroutineOwner != 0 ? s_ResolveOwner(m_CoroutineOwner) : nullptr;
    if (owner != nullptr)
        m_CoroutineCallback(owner, m_CoroutineUserData);
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
    m_CoroutineCallback = nullptr;
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (m_CoroutineCleanup != nullptr)
        m_CoroutineCleanup(m_CoroutineUserData);
    m_CoroutineCallback = nullptr;
}

void AsyncOperation::SetCoroutineInvoker(CoroutineInvoker invoker)
{
    s_CoroutineInvoker = invoker;
}

void AsyncOperation::SetOwnerResolver(OwnerResolver resolve, OwnerInstanceID instanceID)
{
    s_ResolveOwner = resolve;
    s_OwnerInstanceID = instanceID;
}
