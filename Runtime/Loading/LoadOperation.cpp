#include "Runtime/Loading/LoadOperation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"

LoadOperation::LoadOperation()
    : m_InstanceIDs(kMemSerialization)
{
}

void LoadOperation::Perform()
{
    LoadProgress progress(&m_Progress, 0.9f, static_cast<float>(m_InstanceIDs.size()));
    progress.AddCallback(
        &TimeSliceAwakeFromLoadQueue::AddToTimeSliceAwakeFromLoadQueueProgressCallback, &m_TimeSliceQueue);
    PersistentManager& manager = GetPersistentManager();
    manager.LoadObjectsThreaded(m_InstanceIDs.data(), static_cast<int>(m_InstanceIDs.size()), progress);
    manager.ExtractTimeSliceAwakeFromLoadQueue(m_TimeSliceQueue);
    dynamic_array<int> none(kMemSerialization);
    m_InstanceIDs.swap(none);
    SetProgress(1.0f);
}

bool LoadOperation::IntegrateTimeSliced(int milliseconds)
{
    return m_TimeSliceQueue.IntegrateTimeSliced(milliseconds);
}

void LoadOperation::IntegrateMainThread()
{
    m_TimeSliceQueue.CleanupMemory();
}

void LoadOperation::SetNoWorkToDo()
{
    SetProgress(1.0f);
    SetStatus(kPerformed);
    SetStatus(kDone);
}

LoadResourceOperation* LoadResourceOperation::LoadResource(const VeltoStr& path)
{
    LoadResourceOperation* operation = VELTO_NEW(LoadResourceOperation, kMemSerialization)();
    ResourceManager* resources = GetResourceManagerPtr();
    ResourceManager::Range range;
    if (resources != nullptr)
        range = path.empty() ? resources->GetAll() : resources->GetPathRange(path);
    if (resources == nullptr || range.first == range.second)
    {
        operation->SetNoWorkToDo();
        return operation;
    }
    ResourceManager::InstanceIDSet listed(operation->m_InstanceIDs.begin(), operation->m_InstanceIDs.end());
    for (auto it = range.first; it != range.second; ++it)
        resources->FindDependencies(it->second.GetInstanceID(), operation->m_InstanceIDs, listed);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}
