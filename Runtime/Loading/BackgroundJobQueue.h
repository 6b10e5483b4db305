#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>

// Work that may leave the main thread, and work that must come back to it. Background jobs have no
// thread of their own yet: one runs at once on the thread that schedules it, so it has finished when
// ScheduleJob returns. Main-thread jobs wait for the player loop, which runs them once per frame.
class BackgroundJobQueue
{
public:
    typedef void (*JobFunction)(void* userData);

    struct Job
    {
        JobFunction function;
        void* userData;
    };

    BackgroundJobQueue();

    // False when the queue already accepts jobs.
    bool Initialize();
    // After this, jobs of either kind are dropped without running.
    void Shutdown();
    bool IsInitialized() const { return m_Initialized; }

    void ScheduleJob(JobFunction function, void* userData);
    // Any thread may call it.
    void ScheduleMainThreadJob(JobFunction function, void* userData);
    // Main thread, once per frame. Jobs run outside the lock in scheduling order; a job scheduled
    // meanwhile (by a job or another thread) runs in the next call's batch.
    void ExecuteMainThreadJobs();

private:
    dynamic_array<Job> m_MainThreadJobs;
    Mutex m_Mutex;
    // Read without the lock by ScheduleJob, which any thread may call.
    std::atomic<bool> m_Initialized;
};

// The engine's one queue, built on first use and destroyed by the clean-up registry.
BackgroundJobQueue& GetBackgroundJobQueue();
