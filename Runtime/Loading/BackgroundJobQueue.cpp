#include "Runtime/Loading/BackgroundJobQueue.h"

#include "Runtime/Core/Misc/RuntimeStatic.h"

namespace
{
RuntimeStatic<BackgroundJobQueue> s_BackgroundJobQueue(
    kMemManager, RuntimeStatic<BackgroundJobQueue>::kInitializeOnFirstUse);
} // namespace

BackgroundJobQueue::BackgroundJobQueue()
    : m_MainThreadJobs(kMemManager)
    , m_Initialized(false)
{
    Initialize();
}

bool BackgroundJobQueue::Initialize()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Initialized)
        return false;
    m_Initialized = true;
    return true;
}

void BackgroundJobQueue::Shutdown()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Initialized = false;
    m_MainThreadJobs.clear();
}

void BackgroundJobQueue::ScheduleJob(JobFunction function, void* userData)
{
    if (!m_Initialized)
        return;
    function(userData);
}

void BackgroundJobQueue::ScheduleMainThreadJob(JobFunction function, void* userData)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_Initialized)
        return;
    m_MainThreadJobs.push_back(Job { function, userData });
}

void BackgroundJobQueue::ExecuteMainThreadJobs()
{
    dynamic_array<Job> batch(kMemManager);
    {
        Mutex::AutoLock lock(m_Mutex);
        if (!m_Initialized)
            return;
        batch.swap(m_MainThreadJobs);
    }
    for (const Job& job : batch)
        job.function(job.userData);
}

BackgroundJobQueue& GetBackgroundJobQueue()
{
    return *s_BackgroundJobQueue.EnsureInitialized();
}
