#pragma once

#include "Runtime/Core/Threads/PlatformThread.h"
#include "Runtime/Core/Threads/ThreadPriority.h"

#include <atomic>

// An engine thread: runs an entry function between the memory manager's per-thread set-up and
// clean-up, and carries a quit request the entry function polls. Owners call WaitForExit before
// destroying a Thread; destruction does nothing to a thread still running.
class Thread
{
public:
    typedef pthread_t ThreadID;
    typedef void* (*EntryFunction)(void* userData);

    Thread();
    ~Thread();

    // processor -1 means any. Returns once the thread has set itself up.
    void Run(EntryFunction entryPoint, void* userData, unsigned int stackSize = 0, int processor = -1);
    bool IsRunning() const { return m_Running.load(); }

    void SignalQuit() { m_QuitSignaled.store(true); }
    bool IsQuitSignaled() const { return m_QuitSignaled.load(); }
    // Signals quit first when asked and the thread runs, then joins it.
    void WaitForExit(bool signalQuit = true);

    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority.load(); }
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    const PlatformThread& GetPlatformThread() const { return m_Thread; }

    static ThreadID GetCurrentThreadID();
    static bool CurrentThreadIsMainThread();
    static void Sleep(double seconds);
    static void SetCurrentThreadProcessor(int processor);
    static double GetThreadRunningTime(ThreadID thread);

    // The main thread, recorded once at start-up before other engine threads exist.
    static ThreadID mainThreadId;

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    friend class PlatformThread;
    static void* RunThreadWrapper(void* thread);

    PlatformThread m_Thread;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    std::atomic<bool> m_Running;
    // Set by the new thread once it owns its temporary stack: Run waits for it, so what a thread
    // allocates for itself is in the memory totals before its owner goes on.
    std::atomic<bool> m_SetUp;
    std::atomic<bool> m_QuitSignaled;
    // Another thread may change the priority while the owner starts the thread.
    std::atomic<ThreadPriority> m_Priority;
    const char* m_Name;
};
