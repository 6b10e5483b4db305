#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

// Scheduling interface built around fences. This engine has no worker threads: every job runs to
// completion, in order, on the scheduling thread, and each fence is complete when the call
// returns. Callers still write against fences and dependencies so the work can move to workers.

void ScheduleJobInternal(JobFence& fence, JobFunc* function, void* userData, JobPriority priority = kNormalJobPriority);
void ScheduleJobDependsInternal(JobFence& fence, JobFunc* function, void* userData, const JobFence& dependsOn,
    JobPriority priority = kNormalJobPriority);
// Calls function(userData, i) for every index in order, then combine(userData) when given.
void ScheduleJobForEachInternal(JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count,
    JobFunc* combine, JobPriority priority = kNormalJobPriority);
void ScheduleJobForEachDependsInternal(JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count,
    JobFunc* combine, const JobFence& dependsOn, JobPriority priority = kNormalJobPriority);
void ScheduleJobForEachJobSetInternal(JobFence& fence, JobForEachFunc* function, void* userData, unsigned int count,
    JobFunc* combine, JobPriority priority = kNormalJobPriority);
void ScheduleDifferentJobsConcurrent(
    JobFence& fence, const Job* jobs, unsigned int count, JobPriority priority = kNormalJobPriority);
void ScheduleDifferentJobsConcurrentDepends(JobFence& fence, const Job* jobs, unsigned int count,
    const JobFence& dependsOn, JobPriority priority = kNormalJobPriority);
void BeginJobSet(JobFence& fence, unsigned int count);
void EndJobSet(JobFence& fence, JobPriority priority = kNormalJobPriority);

void SyncFence(JobFence& fence);
void CompleteFenceInternal(JobFence& fence);
void ClearFenceWithoutSync(JobFence& fence);
bool IsFenceDone(const JobFence& fence);

int GetJobQueueThreadCount();
bool ExecuteOneJobQueueJob();
bool ExecuteOneJobInMainThread();
