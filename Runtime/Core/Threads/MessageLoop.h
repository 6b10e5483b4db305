#pragma once

class MutexLockedQueue;
class MutexLockedStack;

namespace MessageLoopJobTypes
{
// A job posted to the main thread. The poster allocates it under kMemMessageLoop; once enqueued
// the loop owns it and destroys and frees it after it ran.
class MessageLoopJob
{
public:
    virtual ~MessageLoopJob() { }
    virtual void Perform() = 0;
};
} // namespace MessageLoopJobTypes

// The main thread's queue of jobs posted from any thread, run once per frame by the player loop.
class MessageLoop
{
public:
    MessageLoop();
    ~MessageLoop();

    // Any thread.
    void Enqueue(MessageLoopJobTypes::MessageLoopJob* job);
    // Main thread: runs every queued job in order, including jobs enqueued while it runs.
    void ExecuteQueuedJobs();

    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

private:
    MutexLockedQueue* m_Queue;
    MutexLockedStack* m_FreeNodes;
};

MessageLoop& GetMessageLoop();
MessageLoop* GetMessageLoopPtr();
