#include "Runtime/Core/Threads/PlatformThread.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Threads/ThreadHelper.h"

#include <cerrno>
#include <cstdio>

PlatformThread::PlatformThread()
    : m_Thread()
    , m_HasThread(false)
    , m_DefaultPriority(0)
    , m_Processor(-1)
{
}

int PlatformThread::Create(const Thread* thread, unsigned int stackSize, int processor)
{
    m_Processor = processor;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
        pthread_attr_setstacksize(&attributes, stackSize);
    // Marked before the start: the new thread may look at its own id (to refuse joining itself)
    // before pthread_create returns here.
    m_HasThread.store(true);
    int result = pthread_create(&m_Thread, &attributes, Thread::RunThreadWrapper, const_cast<Thread*>(thread));
    pthread_attr_destroy(&attributes);
    if (result != 0)
        m_HasThread.store(false);
    return result;
}

void PlatformThread::Enter(const Thread* thread)
{
    // Affinity has no effect on this platform; the helper keeps the call in one place.
    ThreadHelper::SetThreadProcessor(thread, m_Processor);
}

void PlatformThread::Exit(const Thread*, void*) { }

bool PlatformThread::IsCurrentThread() const
{
    return m_HasThread.load() && pthread_equal(m_Thread, pthread_self());
}

int PlatformThread::Join(const Thread* thread)
{
    const bool joiningItself = IsCurrentThread();
    if (joiningItself)
    {
        char message[256];
        snprintf(message, sizeof(message), "***Thread '%s' tried to join itself!***",
            thread->GetName() != nullptr ? thread->GetName() : "");
        DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
    }
    int result = 0;
    if (m_HasThread.load())
    {
        // A thread joining itself is undefined for pthread_join (and ThreadSanitizer would take it
        // for the thread's one join); the join fails with the error the system reports for it.
        result = joiningItself ? EDEADLK : pthread_join(m_Thread, nullptr);
        if (result != 0)
        {
            char message[64];
            snprintf(message, sizeof(message), "Error joining threads: %d", result);
            DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError);
        }
    }
    m_Thread = pthread_t();
    m_HasThread.store(false);
    return result;
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread.load())
        return;
    int policy = 0;
    sched_param parameter;
    if (pthread_getschedparam(m_Thread, &policy, &parameter) != 0)
        return;

    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    int wanted = m_DefaultPriority;
    switch (thread->GetPriority())
    {
    case kHighPriority:
        wanted = maximum;
        break;
    case kBelowNormalPriority:
        wanted = minimum + (m_DefaultPriority - minimum) / 2;
        break;
    case kLowPriority:
        wanted = minimum;
        break;
    case kNormalPriority:
        break;
    }
    // Under the normal time-sharing policy minimum and maximum are both 0, so nothing changes.
    if (wanted != parameter.sched_priority)
    {
        parameter.sched_priority = wanted;
        pthread_setschedparam(m_Thread, policy, &parameter);
    }
}
