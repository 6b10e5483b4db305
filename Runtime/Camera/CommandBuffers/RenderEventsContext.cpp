#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <new>

RenderEventsContext::RenderEventsContext(int eventCount)
    : m_Events(nullptr)
    , m_EventCount(eventCount)
{
    m_Events = static_cast<dynamic_array<RenderingCommandBuffer*>*>(
        VELTO_MALLOC(kMemRenderer, sizeof(dynamic_array<RenderingCommandBuffer*>) * eventCount));
    for (int event = 0; event < eventCount; ++event)
        new (&m_Events[event]) dynamic_array<RenderingCommandBuffer*>(kMemDynamicArray);
}

RenderEventsContext::RenderEventsContext(const RenderEventsContext& other)
    : RenderEventsContext(other.m_EventCount)
{
    for (int event = 0; event < m_EventCount; ++event)
        for (RenderingCommandBuffer* buffer : other.m_Events[event])
        {
            RenderingCommandBuffer* copy = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)(*buffer);
            m_Events[event].push_back(copy);
        }
}

RenderEventsContext::~RenderEventsContext()
{
    RemoveAllCommandBuffers();
    for (int event = 0; event < m_EventCount; ++event)
        m_Events[event].~dynamic_array();
    VELTO_FREE(kMemRenderer, m_Events);
}

void RenderEventsContext::AddCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
    {
        ErrorString("A null command buffer was passed to Camera.AddCommandBuffer");
        return;
    }
    if (!IsValidEvent(event))
        return;
    m_Events[event].push_back(buffer);
    buffer->AddRef();
}

void RenderEventsContext::RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer)
{
    if (!IsValidEvent(event) || buffer == nullptr)
        return;
    dynamic_array<RenderingCommandBuffer*>& list = m_Events[event];
    size_t kept = 0;
    int removed = 0;
    for (size_t index = 0; index < list.size(); ++index)
    {
        if (list[index] == buffer)
            ++removed;
        else
            list[kept++] = list[index];
    }
    list.resize_uninitialized(kept);
    for (int i = 0; i < removed; ++i)
        buffer->Release();
}

void RenderEventsContext::RemoveCommandBuffers(int event)
{
    if (!IsValidEvent(event))
        return;
    dynamic_array<RenderingCommandBuffer*> list(kMemDynamicArray);
    list.swap(m_Events[event]);
    for (RenderingCommandBuffer* buffer : list)
        buffer->Release();
}

void RenderEventsContext::RemoveAllCommandBuffers()
{
    for (int event = 0; event < m_EventCount; ++event)
        RemoveCommandBuffers(event);
}

int RenderEventsContext::GetCommandBufferCount() const
{
    int count = 0;
    for (int event = 0; event < m_EventCount; ++event)
        count += static_cast<int>(m_Events[event].size());
    return count;
}

void RenderEventsContext::ExecuteCommandBuffers(int event, ShaderPassContext& context)
{
    if (!IsValidEvent(event))
        return;
    // Indexed, so the list may grow during a replay without the walk reading freed memory.
    const dynamic_array<RenderingCommandBuffer*>& list = m_Events[event];
    for (size_t index = 0; index < list.size(); ++index)
        list[index]->ExecuteCommandBuffer(context);
}

void RenderEventsContext::ReleaseTempRTs()
{
    for (int event = 0; event < m_EventCount; ++event)
        for (RenderingCommandBuffer* buffer : m_Events[event])
            buffer->ReleaseTempRTs();
}

void ExecuteCameraCommandBuffers(Camera& camera, int event, ShaderPassContext& context)
{
    if (RenderEventsContext* events = camera.GetRenderEventsContextIfAny())
        events->ExecuteCommandBuffers(event, context);
}
