#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

#include <cstdint>

// Collects jobs to start together. Jobs run at once when scheduled, so kicking finds nothing left.
class JobBatchDispatcher
{
public:
    // -2 jobs per batch means 1.
    explicit JobBatchDispatcher(JobPriority priority = kNormalJobPriority, int maxJobsPerBatch = -2);
    ~JobBatchDispatcher();

    void ScheduleJobDepends(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn);
    void KickJobs();

    int GetMaxJobsPerBatch() const { return m_MaxJobsPerBatch; }
    int GetPendingJobCount() const { return m_PendingJobCount; }

private:
    JobPriority m_Priority;
    int m_MaxJobsPerBatch;
    int m_PendingJobCount;
};
