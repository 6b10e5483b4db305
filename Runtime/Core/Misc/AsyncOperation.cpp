#include "Runtime/Core/Misc/AsyncOperation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

namespace
{
AsyncOperation::CoroutineInvoker s_CoroutineInvoker = nullptr;
} // namespace

void AsyncOperation::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        velto_delete(this, m_Label);
}

void AsyncOperation::InvokeCoroutine()
{
    if (s_CoroutineInvoker != nullptr)
        s_CoroutineInvoker(*this);
}

void AsyncOperation::SetCoroutineInvoker(CoroutineInvoker invoker)
{
    s_CoroutineInvoker = invoker;
}
