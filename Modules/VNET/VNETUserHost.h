#pragma once

#include "Modules/VNET/VNETBuses.h"
#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETConnection.h"
#include "Modules/VNET/VNETHost.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace VNET
{
// Counters of the whole library that every host adds to: the reactor counts what comes in, the
// application what goes out, each on a cache line of its own.
struct LibraryCounters
{
    std::atomic<uint32_t> incomingMessages { 0 };
    char sidesApart[kCacheLineSize] = {};
    std::atomic<uint32_t> outgoingMessages { 0 };

    // Only the application thread writes this count (sends and the statistics reset), so a plain
    // store adds to it.
    void CountOutgoing()
    {
        outgoingMessages.store(outgoingMessages.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }
};

// The application's view of one transport host: it owns both halves of every slot and the
// network host the reactor drives, and runs on the application thread only.
class VirtualUserHost
{
public:
    enum OrderState
    {
        kPendingAdd = 0,
        kAddOrdered = 1,
        kRemovalOrdered = 2,
        kActive = 3
    };

    VirtualUserHost(const VNETHostTopology& topology, CommunicationBuses* buses, LibraryCounters* counters);
    ~VirtualUserHost();

    VirtualUserHost(const VirtualUserHost&) = delete;
    VirtualUserHost& operator=(const VirtualUserHost&) = delete;

    bool Init(const char* ip, uint16_t port);
    Host* GetNetworkHost() { return m_Host.get(); }
    const HostTopology& GetTopology() const { return m_Topology; }
    int GetHostId() const { return m_HostId; }
    void SetHostId(int id);
    uint32_t GetHostTag() const { return m_HostTag; }

    OrderState m_OrderState;
    bool m_Deleted;

    uint16_t Connect(const char* address, uint16_t port, uint16_t specialId, uint8_t* error);
    uint16_t ConnectSockAddr(const sockaddr* address, uint32_t length, uint16_t specialId, uint8_t* error);
    bool Disconnect(uint16_t connectionId, uint8_t* error);
    bool Send(uint16_t connectionId, uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t* error);
    bool StartSendMulticast(uint8_t channelId, const uint8_t* data, uint16_t length, uint8_t* error);
    bool SendMulticast(uint16_t connectionId, uint8_t* error);
    bool FinishSendMulticast(uint8_t* error);
    int PopData(uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer, uint32_t capacity, int* receivedSize,
        uint8_t* error);

    // Relay and discovery.
    bool ConnectAsNetworkHost(const char* relayAddress, uint16_t relayPort, uint64_t networkId, uint64_t sourceId,
        uint16_t nodeId, uint8_t* error);
    void DisconnectNetworkHost(uint8_t* error);
    int PopRelayHostData(uint8_t* error);
    uint16_t ConnectToNetworkPeer(const char* relayAddress, uint16_t relayPort, uint16_t specialId,
        uint16_t relaySlotId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId, uint32_t bytesPerSecond,
        float bucketSizeFactor, uint8_t* error);
    void SetBroadcastCredentials(int32_t key, int32_t version, int32_t subversion);
    int GetBroadcastConnectionInfo(char* hostText, size_t size, int* port, uint8_t* error);
    void GetBroadcastConnectionMessage(uint8_t* buffer, uint32_t capacity, int* length, uint8_t* error);

    // Statistics: the connection must be valid and connected, else error 2 and 0.
    uint32_t GetCurrentRtt(uint16_t connectionId, uint8_t* error);
    uint32_t GetNetworkLostPacketNum(uint16_t connectionId, uint8_t* error);
    uint32_t GetPacketSentRate(uint16_t connectionId, uint8_t* error);
    uint32_t GetPacketReceivedRate(uint16_t connectionId, uint8_t* error);
    uint32_t GetRemotePacketReceivedRate(uint16_t connectionId, uint8_t* error);
    uint32_t GetRemoteDelayTimeMS(uint16_t connectionId, int32_t remoteTime, uint8_t* error);
    int GetConnectionInfo(uint16_t connectionId, char* hostText, size_t size, int* port, uint64_t* networkId,
        uint16_t* dstNode, uint8_t* error);
    int GetOutGoingMessages() const { return m_SentEvents.GetInFlight(); }

    // Tests reach the shared records.
    UsrConnection& GetUsrConnection(uint16_t id) { return m_UsrConnections[id]; }
    NetConnection& GetNetConnection(uint16_t id) { return m_NetConnections[id]; }
    uint16_t GetSlotCount() const { return m_Topology.m_SlotCount; }

private:
    void AllocateInternalStructures();
    void InitInternalStructures(const char* ip, uint16_t port);
    void SetupConnection(uint16_t slot, const ConnectionConfig& config, uint32_t* channelIndex);
    uint16_t FindFreeSlot(uint16_t specialId);
    uint16_t ClaimAndResolve(const char* address, uint16_t port, uint16_t specialId, uint8_t* error);
    bool SendInt(UsrConnection& connection, UsrChannel& channel, const uint8_t* data, uint16_t length, uint8_t* error);
    bool QueueEvent(UsrConnection& connection, UsrChannel& channel, UserMessageEvent* event);
    UserMessageEvent* MakeEvent(uint16_t connectionId, uint8_t channelId, VnetMemoryBuffer* buffer, uint16_t length);
    const UsrConnection* ConnectedOrError(uint16_t connectionId, uint8_t* error) const;
    void CleanApplicationSide(UsrConnection& connection);

    // Receiving.
    void ReleaseReceived(UserMessageEvent* event);
    int ReadMessage(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
        uint32_t capacity, int* receivedSize, uint8_t* error);
    int ReadCombinedPart(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
        uint32_t capacity, int* receivedSize, uint8_t* error);
    int ReadFragmented(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
        uint32_t capacity, int* receivedSize, uint8_t* error);
    // Keeps the fragment in its message's assembly; true when that message is complete.
    bool ChannelAddReceivedFragment(FragmentedMessageContext* context, UserMessageEvent* event);
    FragmentAssembly* UnreliableAssemblyFor(FragmentedMessageContext* context, const UserMessageEvent* event);
    FragmentAssembly* ReliableAssemblyFor(FragmentedMessageContext* context, const UserMessageEvent* event);
    void ReleaseAssembly(FragmentedMessageContext* context, FragmentAssembly* assembly);
    void ReleaseFragments(FragmentedMessageContext* context);
    int ReadEvent(UserMessageEvent* event, uint16_t* connectionId, uint8_t* channelId, uint8_t* buffer,
        uint32_t capacity, int* receivedSize, uint8_t* error);

    HostTopology m_Topology;
    CommunicationBuses* m_Buses;
    LibraryCounters* m_Counters;
    uint32_t m_HostTag;
    std::vector<UsrConnection> m_UsrConnections;
    std::vector<NetConnection> m_NetConnections;
    std::vector<UsrChannel> m_UsrChannels;
    std::vector<NetChannel> m_NetChannels;
    std::vector<std::unique_ptr<SendQueue>> m_SendQueues;
    std::vector<std::unique_ptr<UserMessageEvent*[]>> m_OrderedRings;
    std::vector<std::unique_ptr<FragmentedMessageContext>> m_FragmentContexts;
    uint16_t m_LargestMessage;
    // The event being read: a message that did not fit, the rest of a combined message, the last
    // broadcast, or (not owned) a complete fragmented message still in its channel's context.
    UserMessageEvent* m_CurrentEvent;
    bool m_CurrentIsFragmented;
    std::unique_ptr<Host> m_Host;
    int m_HostId;
    uint8_t m_MulticastCount;
    uint8_t m_MulticastChannel;
    VnetMemoryBuffer* m_Multicast[32];
    uint16_t m_MulticastLengths[32];
    RelayNetworkHost m_RelayHost;
    LocalDiscoveryCredential m_Credentials;
    EventBus m_ReceivedEvents;
    EventBus m_SentEvents;
};
} // namespace VNET
