#include "Runtime/Core/Jobs/JobSystem.h"

void SyncFence(JobFence& fence)
{
    if (fence.IsSet())
        CompleteFenceInternal(fence);
}

void CompleteFenceInternal(JobFence& fence)
{
    fence = JobFence();
}

void ClearFenceWithoutSync(JobFence& fence)
{
    fence = JobFence();
}

bool IsFenceDone(const JobFence&)
{
    return true;
}

void ScheduleJobInternal(JobFence& fence, JobFunc* function, void* userData, JobPriority)
{
    SyncFence(fence);
    function(userData);
    ClearFenceWithoutSync(fence);
}

void ScheduleJobDependsInternal(
    JobFence& fence, JobFunc* function, void* userData, const JobFence&, JobPriority priority)
{
    // The dependency completed when it was scheduled.
    ScheduleJobInternal(fence, function, userData, priority);
}

void ScheduleJobForEachInternal(
    JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count, JobFunc* combine, JobPriority)
{
    SyncFence(fence);
    for (unsigned int i = 0; i < count; ++i)
        function(userData, i);
    if (combine != nullptr)
        combine(userData);
    ClearFenceWithoutSync(fence);
}

void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count,
    JobFunc* combine, const JobFence&, JobPriority priority)
{
    ScheduleJobForEachInternal(fence, function, userData, count, combine, priority);
}

void ScheduleJobForEachJobSetInternal(JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count,
    JobFunc* combine, JobPriority priority)
{
    ScheduleJobForEachInternal(fence, function, userData, count, combine, priority);
}

void ScheduleDifferentJobsConcurrent(JobFence& fence, const Job* jobs, unsigned int count, JobPriority)
{
    if (count == 0)
        return;
    SyncFence(fence);
    for (unsigned int i = 0; i < count; ++i)
        jobs[i].function(jobs[i].userData);
}

void ScheduleDifferentJobsConcurrentDepends(
    JobFence& fence, const Job* jobs, unsigned int count, const JobFence&, JobPriority priority)
{
    ScheduleDifferentJobsConcurrent(fence, jobs, count, priority);
}

void BeginJobSet(JobFence&, unsigned int) { }

void EndJobSet(JobFence&, JobPriority) { }

int GetJobQueueThreadCount()
{
    return 0;
}

bool ExecuteOneJobQueueJob()
{
    return false;
}

bool ExecuteOneJobInMainThread()
{
    return false;
}
