#pragma once

#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETMessageQueue.h"
#include "Runtime/Core/Threads/Semaphore.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class UdpSocket;

namespace VNET
{
class Host;
class VirtualUserHost;

// The one local-network announcer of a library. The application writes its packet and state, the
// reactor sends it and stops it.
struct LocalBroadcastDiscoveryHost
{
    enum State
    {
        kStopped = 0,
        kRunning = 1,
        kStopRequested = 2
    };

    uint32_t lastSendTime = 0;
    uint32_t interval = 0;
    // Network byte order.
    uint16_t port = 0;
    uint16_t length = 0;
    std::unique_ptr<UdpSocket> socket;
    std::atomic<int> state { kStopped };
    std::vector<uint8_t> packet;
};

// Runs the network side of every host: on its own thread "VNET" (select-driven or fixed-rate), or
// one round per call of the polled library's update. Hosts come and go through the order queue.
class Reactor
{
public:
    enum Model
    {
        kSelectReactor = 0,
        kFixedRateReactor = 1,
        kPollReactor = 2
    };

    Reactor(const VNETGlobalProfile& profile);
    ~Reactor();

    Reactor(const Reactor&) = delete;
    Reactor& operator=(const Reactor&) = delete;

    void StartThread();
    void Resume();
    void Suspend();
    void Stop();
    bool AddOrder(VirtualUserHost* host);
    VirtualUserHost* GetOrderResult();
    void SetBroadcastDiscovery(LocalBroadcastDiscoveryHost* sender, const uint32_t* addresses, int count);
    // One round on the caller's thread.
    void Run();
    Model GetModel() const { return m_Model; }
    double GetAveragedRoundTime() const { return m_AveragedRoundTime.load(); }

private:
    static void* ThreadEntry(void* reactor);
    void DrainOrders();
    void RunSelectModel();
    void RunFixedRateModel();
    void RunPolledModel();
    void ReceiveAll(int* budget);
    void SendAll();
    void UpdateBroadcastSend();
    void AverageRound(double startMs);

    VNETGlobalProfile m_Profile;
    Model m_Model;
    std::vector<Host*> m_Running;
    MessageQueue<VirtualUserHost> m_Orders;
    MessageQueue<VirtualUserHost> m_Results;
    std::atomic<bool> m_Active;
    std::atomic<bool> m_Stopping;
    Thread m_Thread;
    Semaphore m_Semaphore;
    LocalBroadcastDiscoveryHost* m_Broadcast;
    uint32_t m_BroadcastAddresses[16];
    int m_BroadcastCount;
    int64_t m_Remaining;
    uint32_t m_RemainingMeasured;
    uint32_t m_LastSendPass;
    std::atomic<double> m_AveragedRoundTime;
};
} // namespace VNET
