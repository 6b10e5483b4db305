#include "Runtime/Loading/TimeSliceAwakeFromLoadQueue.h"

#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"

using namespace RingbufferTemplates;

namespace
{
AsyncUploadService* s_AsyncUploadService = nullptr;

// Whole milliseconds since start, on the engine's monotonic clock.
long long ElapsedMilliseconds(double start)
{
    return static_cast<long long>((GetTimeSinceStartup() - start) * 1000.0);
}

// Integrates the id when the integration lock is free; false when the loading thread holds it.
bool TryIntegrate(int instanceID)
{
    PersistentManager& manager = GetPersistentManager();
    if (!manager.GetIntegrationMutex().TryLock())
        return false;
    manager.IntegrateObjectAndUnlockIntegrationMutexInternal(instanceID);
    return true;
}
} // namespace

AsyncUploadService* GetAsyncUploadService()
{
    return s_AsyncUploadService;
}

void SetAsyncUploadService(AsyncUploadService* service)
{
    s_AsyncUploadService = service;
}

TimeSliceAwakeFromLoadQueue::TimeSliceAwakeFromLoadQueue()
    : m_InstanceIDs(-1, 4096, kMemSerialization)
    , m_AsyncInstances(-1, 12288, kMemSerialization)
    , m_SlicedClasses(&IsIntegratedInSlices)
{
    m_InstanceIDs.InitializeBuffers();
    m_AsyncInstances.InitializeBuffers();
}

void TimeSliceAwakeFromLoadQueue::AddInstanceID(int instanceID)
{
    WriteValueToRingBuffer(m_InstanceIDs, instanceID);
}

void TimeSliceAwakeFromLoadQueue::AddAsyncInstance(const AsyncInstance& instance)
{
    WriteValueToRingBuffer(m_AsyncInstances, instance);
}

void TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback(Object& object, void* userData)
{
    TimeSliceAwakeFromLoadQueue& queue = *static_cast<TimeSliceAwakeFromLoadQueue*>(userData);
    AsyncInstance instance;
    if (s_AsyncUploadService != nullptr && s_AsyncUploadService->GetAsyncFence(object, instance.fence))
    {
        instance.instanceID = object.GetInstanceID();
        queue.AddAsyncInstance(instance);
        return;
    }
    if (queue.m_SlicedClasses.Answer(object.GetClassID()) != 0)
        queue.AddInstanceID(object.GetInstanceID());
}

uint8_t TimeSliceAwakeFromLoadQueue::IsIntegratedInSlices(int classID)
{
    return Object::IsDerivedFromClassID(classID, kClassIDAnimationClip)
        || Object::IsDerivedFromClassID(classID, kClassIDTexture)
        || Object::IsDerivedFromClassID(classID, kClassIDMesh);
}

bool TimeSliceAwakeFromLoadQueue::IsEmpty()
{
    return m_InstanceIDs.IsEmpty() && m_AsyncInstances.IsEmpty();
}

bool TimeSliceAwakeFromLoadQueue::IntegrateTimeSliced(int milliseconds)
{
    if (IsEmpty())
        return true;
    const double start = GetTimeSinceStartup();
    const int* instanceID = nullptr;
    while (ElapsedMilliseconds(start) < milliseconds && PeekValueFromRingBuffer(m_InstanceIDs, &instanceID))
    {
        if (!TryIntegrate(*instanceID))
            return false;
        PopValueFromRingBuffer<int>(m_InstanceIDs);
    }
    const AsyncInstance* instance = nullptr;
    while (ElapsedMilliseconds(start) < milliseconds && PeekValueFromRingBuffer(m_AsyncInstances, &instance))
    {
        if (s_AsyncUploadService != nullptr && !s_AsyncUploadService->HasCompleted(instance->fence))
            return false;
        if (!TryIntegrate(instance->instanceID))
            return false;
        PopValueFromRingBuffer<AsyncInstance>(m_AsyncInstances);
    }
    return IsEmpty();
}

void TimeSliceAwakeFromLoadQueue::CleanupMemory()
{
    m_InstanceIDs.DeleteBuffers();
    m_AsyncInstances.DeleteBuffers();
}
