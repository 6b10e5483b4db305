#pragma once

#include "Runtime/Core/Jobs/JobTypes.h"

// The lower layer of job scheduling. Without worker threads the queue is a placeholder; a group
// is run at once, index by index, then its combine function, and freed.
class JobQueue
{
public:
    struct JobGroup;

    JobQueue(const char* name, const char* workerName);

    JobGroup* CreateJobsForEach(JobForEachFunc* function, void* userData, unsigned int count, JobFunc* combine);
    JobFence ScheduleGroup(JobGroup* group, JobPriority priority = kNormalJobPriority);
};

// Made during the graphics start-up and freed at shut-down.
void CreateJobSystem();
void DestroyJobSystem();
bool JobQueueCreated();
JobQueue& GetJobQueue();
