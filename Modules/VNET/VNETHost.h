#pragma once

#include "Modules/VNET/VNETBuses.h"
#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETConnection.h"
#include "Modules/VNET/VNETTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>

class UdpSocket;

namespace VNET
{
// The relay registration of a host; the application writes the request, the reactor the answer.
struct RelayNetworkHost
{
    std::atomic<uint32_t> state { kRelayNone };
    uint64_t networkId = ~0ull;
    uint64_t sourceId = ~0ull;
    uint16_t nodeId = 0;
    uint8_t attemptsLeft = 0;
    uint32_t lastSendTime = 0;
    sockaddr_storage serverAddress;
    uint32_t serverAddressLength = 0;

    void Reset()
    {
        state.store(kRelayNone);
        networkId = sourceId = ~0ull;
        nodeId = 0;
        attemptsLeft = 0;
        lastSendTime = 0;
        serverAddressLength = 0;
    }
};

// Key, 32 zero bytes, version and subversion, all big-endian.
struct LocalDiscoveryCredential
{
    uint8_t bytes[44] = {};
};

// What a host shares with its application side and its library.
struct HostContext
{
    CommunicationBuses* buses = nullptr;
    // Events to the application (produced here) and from it (consumed here).
    EventBus* receivedEvents = nullptr;
    EventBus* sentEvents = nullptr;
    RelayNetworkHost* relayHost = nullptr;
    const LocalDiscoveryCredential* credentials = nullptr;
    std::atomic<uint32_t>* incomingMessages = nullptr;
    uint32_t hostTag = 0;
    int hostId = -1;
};

// One staged system packet: the datagram stays referenced until it is handled.
struct PresortIncomingMessage
{
    NetConnection* connection = nullptr;
    VnetMemoryBuffer* buffer = nullptr;
    uint32_t arrival = 0;
};

// The network side of one transport host. Runs only on the reactor (or inside the polled
// library's update).
class Host
{
public:
    Host(const HostContext& context, const char* ip, uint16_t port, const HostTopology& topology);
    ~Host();

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    bool IsOpen() const;
    int GetDescriptor() const;
    uint16_t GetPort() const;
    int GetFamily() const;
    void CloseSocket();
    // Gives back every pooled element the connections and staging arrays hold. The reactor calls it
    // as it takes the host out, so each shared pool is given back to only from its own side while
    // other hosts run; what is left (a host never run, or the library's own shutdown after the
    // reactor stopped) goes when the host is destroyed.
    void ReleasePooled();
    void AssignConnections(NetConnection* slots, uint16_t count);

    void UpdateReceive(int* budget);
    void UpdateSend();
    void Update(int budget, uint32_t waitMs);

    // Handles one datagram as the socket would hand it (crafted datagrams in tests and fuzzing).
    void HandleDatagram(VnetMemoryBuffer* buffer);
    void HandleStaged();

    // Prepares a slot's network record at start and after it closed.
    void ResetConnection(NetConnection* connection);
    const Timer& GetTimer() const { return m_Timer; }

    static const int kConnectStaging = 50;
    static const int kDisconnectStaging = 50;
    static const int kPingStaging = 200;

private:
    // Receiving and system packets.
    void Receive(int* budget);
    void HandleSystemPacket(VnetMemoryBuffer* buffer);
    bool Stage(
        PresortIncomingMessage* array, int* count, int capacity, NetConnection* connection, VnetMemoryBuffer* buffer);
    void PresortPingPacket(NetConnection* connection, VnetMemoryBuffer* buffer);
    void HandleConnectionMessages();
    void HandleConnectionMessage(VnetMemoryBuffer* buffer);
    void HandleDisconnectionMessages();
    void HandlePingMessages();
    void HandlePing(NetConnection* connection, const uint8_t* ping, uint32_t arrival);
    void ReleaseStaged(PresortIncomingMessage* array, int* count);

    // Life cycle.
    void SendUpdate();
    void DoConnect(NetConnection* connection);
    void SendConnectToPeer(NetConnection* connection);
    void SendDisconnect(NetConnection* connection);
    void SendRefusal(const VnetMemoryBuffer* request, uint8_t reason, bool relayed);
    void SendPing(NetConnection* connection);
    void NotifyIncommingConnection(NetConnection* connection, uint16_t packetId);
    void CloseConnection(NetConnection* connection);
    void CleanupConnection(NetConnection* connection);
    void HandleTimers();
    void PushSystemEvent(uint16_t connectionId);
    NetConnection* FindFreeDefaultSlot();
    NetConnection* FindAcceptedRetry(const VnetMemoryBuffer* request);
    bool SendTo(const uint8_t* bytes, uint32_t length, const sockaddr_storage& address, uint32_t addressLength);
    uint16_t WriteRelayPrefix(NetConnection* connection, uint8_t* bytes) const;

    // Sending messages (the send step, acknowledgements, retransmission).
    void UpdateSendConnection(NetConnection* connection, uint32_t now);
    // False when the message (which may have replaced a state-update notice) does not fit.
    bool AddEventPayloadToPacket(NetConnection* connection, UserMessageEvent** event, uint32_t now);
    bool AppendMessage(NetConnection* connection, UserMessageEvent* event, uint32_t now);
    void AddCombinedMessageEvent(NetConnection* connection, UserMessageEvent* message);
    bool EnsureCurrentPacket(NetConnection* connection);
    void SendRegularPacket(NetConnection* connection);
    bool ShouldSendAckAndReduceAckCounter(NetConnection* connection, uint32_t now);
    void SendAckOnlyIfDue(NetConnection* connection, uint32_t now);
    uint32_t ComputeRTO(const NetConnection* connection) const;
    void HandleRetransmission(UserMessageEvent* event);
    void ProcessAcks(NetConnection* connection, uint16_t ackId, uint64_t mask);
    void ReleaseOutgoing(UserMessageEvent* event);

    // Receiving user packets.
    void DeliverUserPacket(NetConnection* connection, VnetMemoryBuffer* buffer);
    void FailConnection(NetConnection* connection, const char* format);
    void DeliverMessage(NetConnection* connection, UserMessageEvent* event);
    void DeliverOrdered(NetConnection* connection, NetChannel* channel, UserMessageEvent* event, uint8_t sequence);
    void DeliverStateUpdateEvent(NetChannel* channel, UserMessageEvent* event);
    void ReleaseIncoming(UserMessageEvent* event);

    // Relay and local broadcast.
    void RelayHostUpdate();
    void SendRelayHostPacket(uint8_t type);
    void SendConnectToRelay(NetConnection* connection);
    void SendRelayConnect(uint16_t connectionId, uint64_t networkId, uint64_t sourceId, uint16_t nodeId,
        const sockaddr_storage& address, uint32_t addressLength);
    void HandleRelayConnectReply(const VnetMemoryBuffer* buffer);
    void HandleRelayDisconnectNotice(const VnetMemoryBuffer* buffer);
    bool FromRelayServer(const VnetMemoryBuffer* buffer, const sockaddr_storage& server, uint32_t length) const;
    void HandleBroadcastPacket(VnetMemoryBuffer* buffer);

    HostContext m_Context;
    const HostTopology& m_Topology;
    std::unique_ptr<UdpSocket> m_Socket;
    NetConnection* m_Slots;
    uint16_t m_SlotCount;
    uint16_t m_SpecialCount;
    uint16_t m_ReceiveSize;
    Timer m_Timer;
    PresortIncomingMessage m_Connects[kConnectStaging];
    PresortIncomingMessage m_Disconnects[kDisconnectStaging];
    PresortIncomingMessage m_Pings[kPingStaging];
    int m_ConnectCount;
    int m_DisconnectCount;
    int m_PingCount;
    std::unique_ptr<uint8_t[]> m_Spare;
    uint32_t m_RelayRetryInterval;
    uint32_t m_RelayKeepAliveInterval;
};
} // namespace VNET
