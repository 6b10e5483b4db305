#pragma once

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/PacketPriority.h"
#include "Platform/RakNet/RakNetTypes.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UdpSocket;
class RakPeerInterface;
class PluginInterface;

// Where a peer listens: a port (0: any free one) and a local address (empty: every address).
struct SocketDescriptor
{
    SocketDescriptor()
        : port(0)
    {
        hostAddress[0] = 0;
    }
    SocketDescriptor(unsigned short listenPort, const char* host);

    unsigned short port;
    char hostAddress[32];
};

// What a function registered for calls by name receives.
struct RPCParameters
{
    unsigned char* input;
    unsigned int numberOfBitsOfData;
    SystemAddress sender;
    RakPeerInterface* recipient;
    RakNet::Time remoteTimestamp;
    const char* functionName;
    RakNet::BitStream* replyToSender;
};

typedef void (*RPCFunction)(RPCParameters* parameters);

// Counters of one connection, or of all of them.
struct RakNetStatistics
{
    uint64_t messagesSent;
    uint64_t messagesReceived;
    uint64_t bytesSent;
    uint64_t bytesReceived;
    uint64_t messagesResent;
    uint64_t acknowledgementsSent;
    uint64_t duplicatesDropped;
    unsigned int messagesWaitingForAck;
    RakNet::TimeMS connectionStartTime;
};

// Renders the counters as lines of text (verbosity 0: the totals only) into buffer, at most size.
void StatisticsToString(const RakNetStatistics* statistics, char* buffer, size_t size, int verbosity);

// One peer of the RPC networking layer: a UDP socket with connections to other peers of the same
// layer. Every call runs on the caller's thread; Receive also does the peer's upkeep (reading the
// socket, resending what was not acknowledged, keeping connections alive, noticing lost ones), so
// a peer is pumped by calling Receive often, as the network manager does once a frame.
//
// Connecting proves the password without sending it: the accepting peer sends a fresh nonce, the
// connecting peer answers with an HMAC-SHA-256 of it keyed by the password, and the answer is
// compared in constant time.
class RakPeerInterface
{
public:
    RakPeerInterface();
    ~RakPeerInterface();

    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Opens the socket with room for maxConnections connections in all; false when the socket
    // cannot be bound (or the peer runs already).
    bool Startup(unsigned short maxConnections, int threadSleepTimer, SocketDescriptor* socketDescriptors,
        unsigned socketDescriptorCount, int threadPriority = -99999);
    // Tells every connected peer goodbye, waits up to blockDuration ms for the goodbyes to go out,
    // then closes everything. Packets not taken yet are dropped.
    void Shutdown(unsigned int blockDuration, unsigned char orderingChannel = 0,
        PacketPriority disconnectionNotificationPriority = LOW_PRIORITY);
    bool IsActive() const { return m_Socket != nullptr; }

    // Starts connecting; the outcome arrives as a packet (accepted, failed, refused, bad
    // password). False when the peer is not running, the host cannot be resolved or a connection
    // to it exists or is being made.
    bool Connect(const char* host, unsigned short remotePort, const char* passwordData, int passwordDataLength,
        unsigned connectionSocketIndex = 0, unsigned sendConnectionAttemptCount = 12,
        unsigned timeBetweenSendConnectionAttemptsMS = 500, RakNet::TimeMS timeoutTime = 0);
    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification,
        unsigned char orderingChannel = 0, PacketPriority disconnectionNotificationPriority = LOW_PRIORITY);
    bool IsConnected(const SystemAddress& address) const;

    void SetMaximumIncomingConnections(unsigned short count) { m_MaximumIncomingConnections = count; }
    unsigned short GetMaximumIncomingConnections() const { return m_MaximumIncomingConnections; }
    unsigned short NumberOfConnections() const;
    // The addresses of the open connections, at most *count; *count becomes the number written.
    bool GetConnectionList(SystemAddress* addresses, unsigned short* count) const;

    // Secures the connections this peer accepts from now on: each is encrypted with keys both ends
    // generate for it. Only generated keys are supported (every argument empty or null); false
    // when keys are given or the peer is running. A peer connecting to a secured peer follows it.
    bool InitializeSecurity(const char* publicKeyE = nullptr, const char* publicKeyN = nullptr,
        const char* privateKeyP = nullptr, const char* privateKeyQ = nullptr);
    // Accepts plain connections again; false (and nothing changes) while the peer is running.
    bool DisableSecurity();
    bool IsSecurityEnabled() const { return m_SecurityEnabled; }
    // Whether the connection to the address is encrypted.
    bool IsConnectionSecure(const SystemAddress& address) const;

    void SetIncomingPassword(const char* passwordData, int passwordDataLength);
    // Copies the password into passwordData (at most *length bytes); *length becomes its length.
    void GetIncomingPassword(char* passwordData, int* passwordDataLength) const;

    // Sends one message; broadcast sends it to every connection but the given address (which may
    // then be unassigned). False when there is nowhere to send it or it is empty or too long.
    bool Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
        char orderingChannel, const SystemAddress& systemAddress, bool broadcast);
    bool Send(const RakNet::BitStream* bitStream, PacketPriority priority, PacketReliability reliability,
        char orderingChannel, const SystemAddress& systemAddress, bool broadcast);

    // The next message or event, or null; give each back with DeallocatePacket.
    Packet* Receive();
    void DeallocatePacket(Packet* packet);

    // An unconnected ping: a running peer at the address answers with a pong packet (ID_PONG and
    // the 64-bit time of the ping), when it accepts connections if onlyReplyOnAcceptingConnections.
    bool Ping(const char* host, unsigned short remotePort, bool onlyReplyOnAcceptingConnections);
    // Round-trip times of a connection in ms, -1 when unknown.
    int GetAveragePing(const SystemAddress& address) const;
    int GetLastPing(const SystemAddress& address) const;
    int GetLowestPing(const SystemAddress& address) const;
    // Connections are pinged now and then to measure them; they are kept alive regardless.
    void SetOccasionalPing(bool doPing) { m_OccasionalPing = doPing; }

    SystemAddress GetInternalID() const;
    // How the other end sees this peer, unassigned without a connection to it.
    SystemAddress GetExternalID(const SystemAddress& target) const;
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetSystemAddressFromGuid(const RakNetGUID& guid) const;
    const RakNetGUID& GetMyGUID() const { return m_Guid; }

    // A connection silent for this long is lost; 0 restores the default of ten seconds.
    void SetTimeoutTime(RakNet::TimeMS timeMS, const SystemAddress& target);

    // Extra latency on everything this peer sends, for trying out slow networks; all zero is off.
    // The bandwidth limit is kept for the statistics; messages are delayed, never dropped.
    void ApplyNetworkSimulator(double maxSendBPS, unsigned short minExtraPing, unsigned short extraPingVariance);
    bool IsNetworkSimulatorActive() const { return m_SimulatedPing != 0 || m_SimulatedVariance != 0; }

    // Whole counters of a connection (unassigned: all of them); false without that connection.
    bool GetStatistics(const SystemAddress& address, RakNetStatistics* statistics) const;

    // Calls by name. The function runs when the application hands the RPC packet back through
    // HandleRPCPacket.
    void RegisterAsRemoteProcedureCall(const char* uniqueID, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* uniqueID);
    // Sends a call of uniqueID with the bits of parameters (may be null); with a timestamp the
    // receiver's RPCParameters carry it. A relay type of 133 puts that byte in front of the call,
    // 134 that byte and relayTarget: a relaying peer then forwards it.
    bool RPC(const char* uniqueID, const RakNet::BitStream* parameters, PacketPriority priority,
        PacketReliability reliability, char orderingChannel, const SystemAddress& systemAddress, bool broadcast,
        const RakNet::Time* includedTimestamp, unsigned char relayType = 0,
        const SystemAddress& relayTarget = UNASSIGNED_SYSTEM_ADDRESS);
    // Runs the registered function of an RPC message; the error text, or null when it ran.
    const char* HandleRPCPacket(const unsigned char* data, unsigned int length, const SystemAddress& sender);

    // Plugins see every packet before the application and every offline datagram; attaching one
    // twice or detaching one that is not attached does nothing.
    void AttachPlugin(PluginInterface* plugin);
    void DetachPlugin(PluginInterface* plugin);
    // One datagram outside any connection, for the plugins of the peer at the address (which drops
    // it when none takes it); false when the peer is not running or the data is empty or too long.
    bool SendOffline(const SystemAddress& address, const unsigned char* data, size_t length);
    // Queues a message for Receive as if it had arrived: plugins report their results this way.
    void PushBackPacket(const unsigned char* data, size_t length, const SystemAddress& address, const RakNetGUID& guid);

    // Test support: handles one datagram as if the running peer's socket had received it from the
    // sender (at most a receive buffer's bytes, as the socket would cut it).
    void HandleDatagramForTests(const unsigned char* data, size_t length, const SystemAddress& sender);

private:
    struct Outgoing;
    struct RemoteSystem;
    struct PendingConnect;
    struct Challenge;
    struct Delayed;

    void ReadSocket();
    void Update(RakNet::TimeMS now);
    void HandleDatagram(const unsigned char* data, size_t length, const SystemAddress& sender, RakNet::TimeMS now);
    void HandleOpenRequest(RakNet::BitStream& stream, const SystemAddress& sender);
    void HandleChallenge(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now);
    void HandleProof(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now);
    void HandleAccept(RakNet::BitStream& stream, const SystemAddress& sender, RakNet::TimeMS now);
    void HandleRefuse(RakNet::BitStream& stream, const SystemAddress& sender);
    void HandleConnectionDatagram(RemoteSystem& remote, const unsigned char* data, size_t length, RakNet::TimeMS now);
    void HandleSealed(RemoteSystem& remote, const unsigned char* data, size_t length, RakNet::TimeMS now);
    void HandleData(RemoteSystem& remote, RakNet::BitStream& stream, RakNet::TimeMS now);
    void HandleAck(RemoteSystem& remote, RakNet::BitStream& stream);
    void Deliver(RemoteSystem& remote, const unsigned char* payload, size_t length);
    void SendProof(PendingConnect& pending);
    bool HasRoomForIncoming() const;
    void SendRefusal(const SystemAddress& target, unsigned char reason);
    void SendAcceptance(const SystemAddress& target);

    RemoteSystem* FindRemote(const SystemAddress& address);
    const RemoteSystem* FindRemote(const SystemAddress& address) const;
    RemoteSystem& AddRemote(const SystemAddress& address, const RakNetGUID& guid, RakNet::TimeMS now);
    void RemoveRemote(const SystemAddress& address);
    bool SendTo(const SystemAddress& address, const RakNet::BitStream& stream);
    bool SendTo(const SystemAddress& address, const unsigned char* data, size_t length);
    bool SendMessage(RemoteSystem& remote, const unsigned char* data, size_t length, PacketReliability reliability,
        unsigned char channel, RakNet::TimeMS now);
    void PushEvent(unsigned char id, const SystemAddress& address, const RakNetGUID& guid);
    void PushPacket(const unsigned char* data, size_t length, const SystemAddress& address, const RakNetGUID& guid);
    void FlushDelayed(RakNet::TimeMS now, bool all);
    void HandleOffline(const unsigned char* data, size_t length, const SystemAddress& sender);
    bool OfferToPlugins(Packet* packet);

    std::unique_ptr<UdpSocket> m_Socket;
    SystemAddress m_BoundAddress;
    RakNetGUID m_Guid;
    unsigned short m_MaximumConnections;
    unsigned short m_MaximumIncomingConnections;
    std::string m_IncomingPassword;
    bool m_SecurityEnabled;
    bool m_OccasionalPing;
    RakNet::TimeMS m_DefaultTimeout;
    unsigned short m_SimulatedPing;
    unsigned short m_SimulatedVariance;
    double m_SimulatedBPS;
    std::map<SystemAddress, std::unique_ptr<RemoteSystem>> m_Remotes;
    std::map<SystemAddress, std::unique_ptr<PendingConnect>> m_Connecting;
    std::map<SystemAddress, std::unique_ptr<Challenge>> m_Challenges;
    std::deque<Packet*> m_Packets;
    std::deque<std::unique_ptr<Delayed>> m_Delayed;
    std::map<std::string, RPCFunction> m_Functions;
    std::vector<PluginInterface*> m_Plugins;
    std::vector<unsigned char> m_ReceiveBuffer;
    RakNetStatistics m_Totals;
};

// Makes and destroys peers, as the legacy networking does.
class RakNetworkFactory
{
public:
    static RakPeerInterface* GetRakPeerInterface();
    static void DestroyRakPeerInterface(RakPeerInterface* peer);
};
