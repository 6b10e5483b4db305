#include "Modules/Networking/PingQueue.h"

#include "Modules/Networking/Ping.h"

PingQueue::PingQueue()
    : m_Started(false)
{
    m_Thread.SetName("Ping");
}

PingQueue::~PingQueue()
{
    WaitForEnd();
    ReleaseQueued();
}

void* PingQueue::Run(void* ping)
{
    PingImpl(static_cast<Ping*>(ping));
    return nullptr;
}

void PingQueue::Start(Ping* ping)
{
    // A finished thread is joined before the next one starts.
    if (m_Started)
        m_Thread.WaitForExit(false);
    m_Started = true;
    m_Thread.Run(&PingQueue::Run, ping);
}

void PingQueue::PingWrapper(Ping* ping)
{
    if (ping == nullptr)
        return;
    ping->Retain();
    if (!m_Thread.IsRunning() && m_Queue.empty())
        Start(ping);
    else
        m_Queue.push_back(ping);
}

void PingQueue::Update()
{
    if (m_Queue.empty() || m_Thread.IsRunning())
        return;
    Ping* next = m_Queue.front();
    m_Queue.pop_front();
    Start(next);
}

void PingQueue::WaitForEnd()
{
    if (m_Started)
        m_Thread.WaitForExit(false);
    m_Started = false;
}

void PingQueue::ReleaseQueued()
{
    for (Ping* ping : m_Queue)
        ping->Release();
    m_Queue.clear();
}
