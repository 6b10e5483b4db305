#pragma once

#include "Modules/VNET/VNETBuses.h"
#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETReactor.h"
#include "Modules/VNET/VNETUserHost.h"
#include "Runtime/Core/Interfaces/INetwork.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VNET
{
// The one library behind the script API: the datagram pools, the hosts by id, the reactor and the
// local-network announcer. Every call comes from the application thread.
class NetLibraryManager : public INetwork
{
public:
    static const int kMaxHosts = 16;
    static const int kWebSocketHostId = 0xFFFE;

    explicit NetLibraryManager(const VNETGlobalProfile& profile);
    ~NetLibraryManager() override;

    NetLibraryManager(const NetLibraryManager&) = delete;
    NetLibraryManager& operator=(const NetLibraryManager&) = delete;

    // Where the broadcast addresses come from (tests list 127.0.0.1); null restores the system's.
    typedef int (*BroadcastAddressSource)(uint32_t* addresses, int capacity);
    static void SetBroadcastAddressSource(BroadcastAddressSource source);

    const VNETGlobalProfile& GetGlobalConfig() const { return m_Profile; }
    CommunicationBuses& GetBuses() { return m_Buses; }

    int AddHost(const VNETHostTopology& topology, const char* ip, uint16_t port, int minTimeout, int maxTimeout);
    int AddWsHost(const VNETHostTopology& topology, const char* ip, uint16_t port);
    bool RemoveHost(int hostId);
    VirtualUserHost* CheckHost(int hostId, uint8_t* error);
    uint16_t GetHostPort(int hostId);

    uint16_t Connect(int hostId, const char* address, uint16_t port, uint16_t specialId, uint8_t* error);
    uint16_t ConnectSockAddr(int hostId, const sockaddr* address, uint32_t length, uint16_t specialId, uint8_t* error);
    uint16_t ConnectWithSimulator(int hostId, const char* address, uint16_t port, uint16_t specialId, uint8_t* error);
    bool Disconnect(int hostId, uint16_t connectionId, uint8_t* error);
    bool Send(int hostId, uint16_t connectionId, uint8_t channelId, const uint8_t* data, int length, uint8_t* error);
    bool StartSendMulticast(int hostId, uint8_t channelId, const uint8_t* data, int length, uint8_t* error);
    bool SendMulticast(int hostId, uint16_t connectionId, uint8_t* error);
    bool FinishSendMulticast(int hostId, uint8_t* error);
    int PopData(int* hostId, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer, uint32_t capacity,
        int* receivedSize, uint8_t* error);
    int PopDataFromHost(int hostId, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer, uint32_t capacity,
        int* receivedSize, uint8_t* error);

    // Forwarded to the host (error 1 for an unknown one).
    uint32_t GetCurrentRtt(int hostId, uint16_t connectionId, uint8_t* error);
    uint32_t GetNetworkLostPacketNum(int hostId, uint16_t connectionId, uint8_t* error);
    uint32_t GetPacketSentRate(int hostId, uint16_t connectionId, uint8_t* error);
    uint32_t GetPacketReceivedRate(int hostId, uint16_t connectionId, uint8_t* error);
    uint32_t GetRemotePacketReceivedRate(int hostId, uint16_t connectionId, uint8_t* error);
    uint32_t GetRemoteDelayTimeMS(int hostId, uint16_t connectionId, int32_t remoteTime, uint8_t* error);
    int GetConnectionInfo(int hostId, uint16_t connectionId, char* hostText, size_t size, int* port,
        uint64_t* networkId, uint16_t* dstNode, uint8_t* error);
    bool ConnectAsNetworkHost(int hostId, const char* relayAddress, uint16_t relayPort, uint64_t networkId,
        uint64_t sourceId, uint16_t nodeId, uint8_t* error);
    void DisconnectNetworkHost(int hostId, uint8_t* error);
    int PopRelayHostData(int hostId, uint8_t* error);
    uint16_t ConnectToNetworkPeer(int hostId, const char* relayAddress, uint16_t relayPort, uint16_t specialId,
        uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint32_t bytesPerSecond,
        float bucketSizeFactor, uint8_t* error);
    void SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error);
    int GetBroadcastConnectionInfo(int hostId, char* hostText, size_t size, int* port, uint8_t* error);
    void GetBroadcastConnectionMessage(int hostId, uint8_t* buffer, uint32_t capacity, int* length, uint8_t* error);

    bool StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion,
        const uint8_t* payload, int length, int intervalMs, uint8_t* error);
    void StopBroadcastDiscovery();
    bool IsBroadcastDiscoveryRunning() const;

    // One reactor round on the caller's thread (the polled model).
    void Update();

    uint32_t GetCurrentIncomingMessageAmount() const { return m_Counters.incomingMessages.load(); }
    uint32_t GetCurrentOutgoingMessageAmount() const { return m_Counters.outgoingMessages.load(); }
    void AddIncomingMessages(uint32_t count) { m_Counters.incomingMessages.fetch_add(count); }
    void AddOutgoingMessage() { m_Counters.CountOutgoing(); }
    void SetPacketStat(int direction, int messageType, int count);
    int GetCurrentPacketCountIncoming(int messageType) const;
    int GetCurrentPacketCountOutgoing(int messageType) const;
    void ClearCurrentPacketCount();
    void ResetStatistic();
    int GetNetIOTimeuS() const;
    uint32_t GetNetworkTimestamp() const;
    uint16_t GetMaxPacketSize() const { return m_Profile.MaxPacketSize; }
    int GetOutgoingMessages(int hostId, uint8_t* error);

private:
    bool DispatchHosts();
    void OrderAdd(VirtualUserHost* host);
    void DestroyHost(VirtualUserHost* host);

    VNETGlobalProfile m_Profile;
    bool m_Initialised;
    CommunicationBuses m_Buses;
    LibraryCounters m_Counters;
    std::vector<VirtualUserHost*> m_Hosts;
    std::vector<VirtualUserHost*> m_PendingAdd;
    std::vector<VirtualUserHost*> m_PendingRemoval;
    std::vector<VirtualUserHost*> m_Active;
    Reactor m_Reactor;
    // The index in the active list the next receive starts at (round robin).
    int m_ReceivePosition;
    int m_IncomingPackets[255];
    int m_OutgoingPackets[255];
    uint32_t m_BroadcastAddresses[16];
    int m_BroadcastCount;
    std::unique_ptr<LocalBroadcastDiscoveryHost> m_Broadcast;
};
} // namespace VNET
