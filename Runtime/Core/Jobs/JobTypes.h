#pragma once

#include <cstdint>

typedef void JobFunc(void* userData);
typedef void JobForEachFunc(void* userData, unsigned int index);

// Accepted and ignored: every job runs at once on the scheduling thread.
typedef int JobPriority;
enum
{
    kNormalJobPriority = 0
};

// A handle of scheduled work; clear when there is nothing to wait for.
struct JobFence
{
    void* group = nullptr;
    uintptr_t version = 0;

    bool IsSet() const { return group != nullptr || version != 0; }
};

// One entry of a set of different jobs.
struct Job
{
    JobFunc* function;
    void* userData;
};
