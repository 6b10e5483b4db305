#include "Modules/VNET/VNETReactor.h"
#include "Modules/VNET/VNETHost.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUserHost.h"
#include "Modules/VNET/VNETUtility.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <algorithm>
#include <netinet/in.h>
#include <sys/select.h>

namespace VNET
{
Reactor::Reactor(const VNETGlobalProfile& profile)
    : m_Profile(profile)
    , m_Model(profile.ReactorModel > 2 ? kSelectReactor : static_cast<Model>(profile.ReactorModel))
    , m_Orders(16)
    , m_Results(16)
    , m_Active(false)
    , m_Stopping(false)
    , m_Broadcast(nullptr)
    , m_BroadcastAddresses()
    , m_BroadcastCount(0)
    , m_Remaining(10000)
    , m_RemainingMeasured(GetCurrentTimeStamp())
    , m_LastSendPass(GetCurrentTimeStamp())
    , m_AveragedRoundTime(0.0)
{
}

Reactor::~Reactor()
{
    Stop();
}

void Reactor::StartThread()
{
    if (m_Model == kPollReactor || m_Thread.IsRunning())
        return;
    m_Thread.SetName("VNET");
    m_Thread.Run(&Reactor::ThreadEntry, this);
}

void Reactor::Resume()
{
    m_Active.store(true);
    m_Semaphore.Signal();
}

void Reactor::Suspend()
{
    m_Active.store(false);
}

void Reactor::Stop()
{
    if (!m_Thread.IsRunning())
        return;
    m_Active.store(true);
    m_Stopping.store(true);
    m_Semaphore.Signal();
    m_Thread.WaitForExit(true);
}

bool Reactor::AddOrder(VirtualUserHost* host)
{
    m_Orders.Enqueue(host);
    return true;
}

VirtualUserHost* Reactor::GetOrderResult()
{
    return m_Results.Dequeue();
}

void Reactor::SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* sender, const uint32_t* addresses, int count)
{
    m_Broadcast = sender;
    m_BroadcastCount = count < 0 ? 0 : std::min(count, 16);
    for (int i = 0; i < m_BroadcastCount; ++i)
        m_BroadcastAddresses[i] = addresses[i];
}

void* Reactor::ThreadEntry(void* data)
{
    Reactor* reactor = static_cast<Reactor*>(data);
    while (!reactor->m_Stopping.load())
    {
        if (reactor->m_Active.load())
        {
            reactor->Run();
            if (!reactor->m_Running.empty())
                continue;
        }
        if (!reactor->m_Stopping.load())
            reactor->m_Semaphore.WaitForSignal(
                reactor->m_Running.empty() ? 100 : static_cast<int>(reactor->m_Profile.ThreadAwakeTimeout));
    }
    return nullptr;
}

void Reactor::DrainOrders()
{
    while (VirtualUserHost* host = m_Orders.Dequeue())
    {
        Host* network = host->GetNetworkHost();
        if (host->m_OrderState == VirtualUserHost::kAddOrdered)
        {
            if (std::find(m_Running.begin(), m_Running.end(), network) == m_Running.end())
                m_Running.push_back(network);
        }
        else if (host->m_OrderState == VirtualUserHost::kRemovalOrdered)
        {
            m_Running.erase(std::remove(m_Running.begin(), m_Running.end(), network), m_Running.end());
            network->CloseSocket();
            // The datagram pools are the reactor's on this side: what the host holds goes back here,
            // before the application thread destroys it beside the hosts still running.
            network->ReleasePooled();
        }
        else
        {
            VNET_ERROR("Host is in the wrong state %d", static_cast<int>(host->m_OrderState));
            continue;
        }
        m_Results.Enqueue(host);
    }
}

void Reactor::Run()
{
    DrainOrders();
    switch (m_Model)
    {
    case kSelectReactor:
        RunSelectModel();
        break;
    case kFixedRateReactor:
        RunFixedRateModel();
        break;
    case kPollReactor:
        RunPolledModel();
        break;
    }
    UpdateBroadcastSend();
}

void Reactor::ReceiveAll(int* budget)
{
    for (Host* host : m_Running)
        host->UpdateReceive(budget);
}

void Reactor::SendAll()
{
    for (Host* host : m_Running)
        host->UpdateSend();
}

void Reactor::AverageRound(double startMs)
{
    const double round = GetCurrentTimeStampDouble() - startMs;
    m_AveragedRoundTime.store(0.05 * round + 0.95 * m_AveragedRoundTime.load());
}

void Reactor::RunSelectModel()
{
    const double start = GetCurrentTimeStampDouble();
    if (m_Profile.ThreadAwakeTimeout < m_Remaining)
    {
        m_Remaining = m_Profile.ThreadAwakeTimeout;
        m_RemainingMeasured = GetCurrentTimeStamp();
    }
    fd_set set;
    FD_ZERO(&set);
    int highest = -1;
    for (Host* host : m_Running)
    {
        const int descriptor = host->GetDescriptor();
        if (descriptor < 0)
            continue;
        FD_SET(descriptor, &set);
        highest = std::max(highest, descriptor);
    }
    timeval timeout;
    const int64_t wait = m_Remaining < 0 ? 0 : m_Remaining;
    timeout.tv_sec = static_cast<long>(wait / 1000);
    timeout.tv_usec = static_cast<long>((wait % 1000) * 1000);
    const int ready = select(highest + 1, &set, nullptr, nullptr, &timeout);
    if (ready <= 0)
    {
        SendAll();
        m_Remaining = m_Profile.ThreadAwakeTimeout;
        m_RemainingMeasured = GetCurrentTimeStamp();
    }
    else
    {
        int budget = m_Profile.ReactorMaximumReceivedMessages;
        for (Host* host : m_Running)
        {
            const int descriptor = host->GetDescriptor();
            if (descriptor >= 0 && FD_ISSET(descriptor, &set) && budget > 0)
                host->UpdateReceive(&budget);
        }
        // Each connection's own update interval gates its sends, so a pass now sends nothing that is
        // not due, and a window an acknowledgement just freed is refilled at once rather than a
        // reactor period later.
        SendAll();
        const uint32_t now = GetCurrentTimeStamp();
        const int64_t remaining = m_Remaining - static_cast<int64_t>(now - m_RemainingMeasured);
        if (remaining < 0)
        {
            m_Remaining = m_Profile.ThreadAwakeTimeout;
            m_RemainingMeasured = GetCurrentTimeStamp();
        }
        else
        {
            m_Remaining = remaining;
            m_RemainingMeasured = now;
        }
    }
    AverageRound(start);
}

void Reactor::RunFixedRateModel()
{
    const double start = GetCurrentTimeStampDouble();
    int budget = m_Profile.ReactorMaximumReceivedMessages;
    ReceiveAll(&budget);
    SendAll();
    AverageRound(start);
    const double sleep = m_Profile.ThreadAwakeTimeout - m_AveragedRoundTime.load();
    if (sleep > 0)
        Thread::Sleep(sleep / 1000.0);
}

void Reactor::RunPolledModel()
{
    const double start = GetCurrentTimeStampDouble();
    int budget = m_Profile.ReactorMaximumReceivedMessages;
    ReceiveAll(&budget);
    const uint32_t now = GetCurrentTimeStamp();
    if (now - m_LastSendPass > m_Profile.ThreadAwakeTimeout)
    {
        m_LastSendPass = now;
        SendAll();
    }
    AverageRound(start);
}

void Reactor::UpdateBroadcastSend()
{
    LocalBroadcastDiscoveryHost* sender = m_Broadcast;
    if (sender == nullptr)
        return;
    const int state = sender->state.load();
    if (state == LocalBroadcastDiscoveryHost::kStopRequested)
    {
        sender->state.store(LocalBroadcastDiscoveryHost::kStopped);
        return;
    }
    if (state != LocalBroadcastDiscoveryHost::kRunning || sender->socket == nullptr)
        return;
    const uint32_t now = GetCurrentTimeStamp();
    if (static_cast<int32_t>(now - (sender->lastSendTime + sender->interval)) < 0)
        return;
    for (int i = 0; i < m_BroadcastCount; ++i)
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = sender->port;
        address.sin_addr.s_addr = m_BroadcastAddresses[i];
        sender->socket->Send(
            sender->packet.data(), sender->length, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    sender->lastSendTime = now;
}
} // namespace VNET
