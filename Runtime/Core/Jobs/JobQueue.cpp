#include "Runtime/Core/Jobs/JobQueue.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

struct JobQueue::JobGroup
{
    JobForEachFunc* function;
    void* userData;
    unsigned int count;
    JobFunc* combine;
};

namespace
{
JobQueue* s_JobQueue = nullptr;
}

JobQueue::JobQueue(const char*, const char*) { }

JobQueue::JobGroup* JobQueue::CreateJobsForEach(
    JobForEachFunc* function, void* userData, unsigned int count, JobFunc* combine)
{
    JobGroup* group = VELTO_NEW(JobGroup, kMemJobScheduler);
    group->function = function;
    group->userData = userData;
    group->count = count;
    group->combine = combine;
    return group;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, JobPriority)
{
    if (group != nullptr)
    {
        for (unsigned int i = 0; i < group->count; ++i)
            group->function(group->userData, i);
        if (group->combine != nullptr)
            group->combine(group->userData);
        velto_delete(group, kMemJobScheduler);
    }
    return JobFence();
}

void CreateJobSystem()
{
    if (s_JobQueue == nullptr)
        s_JobQueue = VELTO_NEW(JobQueue, kMemThread)("Velto Job System", "Worker Thread");
}

void DestroyJobSystem()
{
    VELTO_DELETE(s_JobQueue, kMemThread);
}

bool JobQueueCreated()
{
    return s_JobQueue != nullptr;
}

JobQueue& GetJobQueue()
{
    return *s_JobQueue;
}
