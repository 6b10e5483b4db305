#include "Runtime/Core/Jobs/JobBatchDispatcher.h"

#include "Runtime/Core/Jobs/JobSystem.h"

JobBatchDispatcher::JobBatchDispatcher(JobPriority priority, int maxJobsPerBatch)
    : m_Priority(priority)
    , m_MaxJobsPerBatch(maxJobsPerBatch == -2 ? 1 : maxJobsPerBatch)
    , m_PendingJobCount(0)
{
}

JobBatchDispatcher::~JobBatchDispatcher()
{
    KickJobs();
}

void JobBatchDispatcher::ScheduleJobDepends(
    JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn)
{
    ScheduleJobDependsInternal(fence, function, userData, dependsOn, m_Priority);
}

void JobBatchDispatcher::KickJobs()
{
    m_PendingJobCount = 0;
}
