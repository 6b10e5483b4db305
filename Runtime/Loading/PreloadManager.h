#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>

class PreloadManagerOperation;

enum UpdatePreloadingFlags
{
    kUpdatePreloadingNormal = 0,
    // Do not start the thread, and integrate even without scene activation.
    kUpdatePreloadingDontLaunchThread = 1,
    // Integrate even without scene activation.
    kUpdatePreloadingIgnoreSceneActivation = 2
};

// Runs every operation that reads serialized data: the "VeltoPreload" thread performs one at a
// time, highest priority first; the main thread integrates performed ones within a time slice
// every frame, strictly in the order the thread took them.
class PreloadManager
{
public:
    PreloadManager();
    ~PreloadManager();

    // Any thread. The manager holds a reference until the operation is integrated.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame.
    void UpdatePreloading();
    bool UpdatePreloadingSingleStep(int flags, int milliseconds);
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();

    PreloadManagerOperation* PeekIntegrateQueue();
    void PushIntegrateQueue(PreloadManagerOperation* operation);
    void PopIntegrateQueue(PreloadManagerOperation* operation);

    void SetThreadPriority(ThreadPriority priority);
    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }
    int GetTimeSliceTimeout() const;
    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    void LaunchLoadingThreadIfNeeded(bool dontLaunch);

    void Stop();
    void SetCancelled() { m_Cancelled = true; }

    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

private:
    static void* Run(void* manager);
    void ProcessSingleOperation();
    PreloadManagerOperation* PrepareProcessingPreloadOperation();
    // One step of the main thread's blocking wait for loading: at most the player loop's pause,
    // and no longer than until the loading thread performs an operation; none when the next
    // operation to integrate is already performed.
    void WaitForLoadingThreadStep();

    Thread m_Thread;
    Semaphore* m_QueueSemaphore;
    Semaphore m_IntegrationDoneSemaphore;
    // Signalled by the loading thread after an operation is performed while the main thread waits.
    Semaphore m_PerformedSemaphore;
    std::atomic<bool> m_MainThreadWaiting;
    Mutex m_Mutex;
    dynamic_array<PreloadManagerOperation*> m_Queue;
    dynamic_array<PreloadManagerOperation*> m_IntegrationQueue;
    void* m_ScriptingDomain;
    bool m_Cancelled;
    bool m_ThreadStarted;
};

// Made on first use.
PreloadManager& GetPreloadManager();
PreloadManager* GetPreloadManagerPtr();
// At quit: stops the manager when it exists, integrating what was performed.
void StopPreloadManager();
// At shut-down: aborts loading, stops without integrating.
void CancelAndStopPreloadManager();
void ReleasePreloadManager();
// Time slice of the main-thread integration for a thread priority, in milliseconds.
int GetTimeSliceForThreadPriority(int priority);
