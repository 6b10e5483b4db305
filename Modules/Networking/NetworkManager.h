#pragma once

#include "Modules/Networking/NetworkViewIDAllocator.h"
#include "Modules/Networking/PingQueue.h"
#include "Modules/Networking/PlayerTable.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/PacketPriority.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Core/Identifiers/VeltoGUID.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <map>
#include <string>
#include <vector>

namespace Velto
{
class GameObject;
}
class ConnectionTester;
class NetworkView;
class Ping;
class Quaternionf;
class Vector3f;
class RakPeerInterface;
struct MessageIdentifier;
struct Packet;
struct RPCParameters;

// The network simulations a game can ask for: added latency and a bandwidth budget.
enum NetworkSimulation
{
    kNoSimulation = 0,
    kBroadband = 1,
    kDSL = 2,
    kISDN = 3,
    kDialUp = 4
};

// The legacy high-level networking's manager (context slot 13): it owns the one peer, starts it as
// a server or a client, takes every incoming message once a frame, runs the connection handshake
// that hands a new client its player id and view-id batches, and keeps the player table with
// its communication groups.
class NetworkManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(NetworkManager, GlobalGameManager)

public:
    typedef std::map<VeltoGUID, PPtr<Velto::GameObject>> AssetToPrefab;
    typedef std::map<PPtr<Velto::GameObject>, VeltoGUID> PrefabToAsset;
    typedef std::vector<PlayerTable> PlayerAddresses;

    NetworkManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NetworkManager() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;

    // Life cycle: 0, or -2 when the peer cannot start (or a proxy cannot be reached), -3 when the
    // connect is refused, -4 for an empty address list.
    int InitializeServer(int connections, int listenPort, bool useNat);
    int Connect(const std::string& ip, int remotePort, int localPort, const std::string& password);
    int Connect(const std::vector<std::string>& ips, int remotePort, int localPort, const std::string& password);
    // Through NAT punch-through: the facilitator opens a path to the server of the GUID, then the
    // client connects with the password. 0, or -2 when the peer or the facilitator cannot be reached.
    int Connect(const RakNetGUID& server, int localPort, const std::string& password);
    void Disconnect(int timeoutMs, bool resetParams);

    void InitializeSecurity();
    void SetIncomingPassword(const std::string& password);
    std::string GetIncomingPassword() const;
    bool IsPasswordProtected() const;
    void SetMaxConnections(int connections);
    int GetMaxConnections() const { return m_MaxConnections; }
    // The local address the peer's socket binds to when it starts: empty (the default) binds every
    // address; a numeric address keeps the peer to that interface (the tests use 127.0.0.1).
    void SetBindAddress(const std::string& address) { m_BindAddress = address; }
    const std::string& GetBindAddress() const { return m_BindAddress; }

    int GetPeerType() const { return m_PeerType; }
    bool IsServer() const { return m_PeerType == kServer; }
    bool IsClient() const { return m_PeerType == kClient; }
    int GetPlayerID() const { return m_PlayerID; }
    RakPeerInterface* GetPeer() { return m_Peer; }
    // The layer's clock: seconds, and milliseconds for timestamps.
    double GetTime() const;
    uint64_t GetTimestamp() const;
    void SetMessageQueueRunning(bool run) { m_MessageQueueRunning = run; }
    bool GetMessageQueueRunning() const { return m_MessageQueueRunning; }
    void SetLevelPrefix(int prefix) { m_LevelPrefix = prefix; }
    int GetLevelPrefix() const { return m_LevelPrefix; }
    void SetSimulation(int simulation);
    // A player's connection statistics as text (a server's table position, or the server on a
    // client); empty otherwise.
    std::string GetStats(int index) const;
    void SetAssetToPrefab(const AssetToPrefab& map);

    int GetDebugLevel() const { return m_DebugLevel; }
    void SetDebugLevel(int level) { m_DebugLevel = level; }
    float GetSendRate() const { return m_SendRate; }
    void SetSendRate(float rate) { m_SendRate = rate; }
    int GetMinimumAllocatableViewIDs() const { return m_MinimumAllocatableViewIDs; }
    void SetMinimumAllocatableViewIDs(int count);
    bool GetUseProxy() const { return m_UseProxy; }
    void SetUseProxy(bool useProxy) { m_UseProxy = useProxy; }
    const SystemAddress& GetProxyAddress() const { return m_ProxyAddress; }
    void SetProxyAddress(const SystemAddress& address) { m_ProxyAddress = address; }
    const std::string& GetProxyPassword() const { return m_ProxyPassword; }
    void SetProxyPassword(const std::string& password) { m_ProxyPassword = password; }
    unsigned short GetRelayPort() const { return m_RelayPort; }
    const SystemAddress& GetServerAddress() const { return m_ServerAddress; }

    // NAT punch-through: the client plugin is on the peer while use NAT is on.
    void SetUseNat(bool useNat);
    bool GetUseNat() const { return m_UseNat; }
    // The facilitator's address, resolved to its default host first when asked.
    SystemAddress GetFacilitatorAddress(bool resolve);
    void SetFacilitatorAddress(const SystemAddress& address) { m_FacilitatorAddress = address; }
    bool ResolveFacilitatorAddress();
    bool ResolveProxyAddress();
    // The master server moved its facilitator: the old one's goodbye is ignored from now on.
    void SwapFacilitatorID(const SystemAddress& newFacilitator);
    void SetOldMasterServerAddress(const SystemAddress& address) { m_OldMasterServerAddress = address; }
    const RakNetGUID& GetNATTarget() const { return m_NATTargetGUID; }

    // The connection test: the last result unless a new test is forced or none has a result.
    int TestConnection(bool forceNAT, bool forceTest);
    void SetConnTesterAddress(const SystemAddress& address);
    const SystemAddress& GetConnTesterAddress() const { return m_ConnTesterAddress; }
    ConnectionTester* GetConnectionTester() { return m_ConnectionTester; }

    // Pings run on the ping thread, one at a time; the next queued one starts once a frame.
    void PingWrapper(::Ping* ping) { m_PingQueue.PingWrapper(ping); }
    PingQueue& GetPingQueue() { return m_PingQueue; }
    NetworkViewIDAllocator& GetViewIDAllocator() { return m_NetworkViewIDAllocator; }

    // Handles the current packet; id is its first byte, or the byte behind a timestamp.
    void ProcessPacket(unsigned char id);
    // Handles one packet as if the peer had just handed it out (the fuzz targets feed it this way).
    void ProcessPacketForTests(Packet* packet);

    // Players (linear over the table).
    const PlayerTable* GetPlayerEntry(int playerID) const;
    const PlayerTable* GetPlayerEntry(const SystemAddress& address) const;
    int GetIndexFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetSystemAddressFromIndex(int playerID) const;
    PlayerAddresses GetPlayerAddresses() const { return m_Players; }
    int GetConnectionCount() const { return static_cast<int>(m_Players.size()); }
    // The player ids in table order into out (room for GetConnectionCount); the count.
    int GetConnections(int* out) const;
    int GetValidInitIndex();

    // Groups.
    void SetSendingGroupEnabled(int group, bool enabled);
    bool MaySend(int group) const { return IsGroupInMask(m_SendingGroups, group); }
    void SetSendingGroupEnabled(int playerID, int group, bool enabled);
    void SetReceivingGroupEnabled(int playerID, int group, bool enabled);
    bool MaySendToPlayer(const SystemAddress& address, int group) const;
    bool MayReceiveFromPlayer(const SystemAddress& address, int group) const;

    // Connections and queries.
    void CloseConnection(int playerID, bool sendDisconnectionNotification);
    SystemAddress GetPlayerAddress() const;
    std::string GetIPAddress() const;
    std::string GetIPAddress(int playerID) const;
    int GetPort() const;
    int GetPort(int playerID) const;
    std::string GetExternalIP() const;
    int GetExternalPort() const;
    std::string GetGUID() const;
    std::string GetGUID(int playerID) const;
    int GetLastPing(int playerID) const;
    int GetAveragePing(int playerID) const;

    // View ids: allocated from this peer's batches (asking for more ahead of need), and their owners.
    NetworkViewID AllocateViewID();
    int GetNetworkViewIDOwner(const NetworkViewID& id) const { return m_NetworkViewIDAllocator.FindOwner(id); }
    bool WasViewIdAllocatedByMe(const NetworkViewID& id) const { return GetNetworkViewIDOwner(id) == m_PlayerID; }
    bool WasViewIdAllocatedByPlayer(const NetworkViewID& id, int playerID) const
    {
        return GetNetworkViewIDOwner(id) == playerID;
    }
    // The batch calls: a client asks the server for a batch, the server answers with its index.
    static void RPCRequestViewIDBatch(RPCParameters* parameters);
    static void RPCReceiveViewIDBatch(RPCParameters* parameters);
    // The manager whose peer this is, or null.
    static NetworkManager* FindManagerOfPeer(const RakPeerInterface* peer);

    // Network views: every view that woke up with this manager, and the enabled ones, synchronised
    // or not (lookups by id search the enabled ones).
    void RegisterView(NetworkView* view);
    void ForgetView(NetworkView* view);
    void AddActiveView(NetworkView* view, bool synchronised);
    void RemoveActiveView(NetworkView* view);
    NetworkView* ViewIDToNetworkView(const NetworkViewID& id) const;
    const std::vector<NetworkView*>& GetAllNetworkViews() const { return m_AllViews; }
    size_t GetUsedInitIndexCount() const { return m_UsedInitIndices.size(); }
    // A state update or initial state (127, 128) from the sender, in the current packet.
    void MsgStateUpdate(const SystemAddress& sender);

    // RPCs of the scripts: sent, relayed by the server and kept in its buffer when buffered. The
    // stream holds the view id, the 3-bit mode and the parameters.
    void RegisterRPC(const char* name);
    bool PerformRPC(
        const std::string& name, int mode, RakNet::BitStream& stream, const NetworkViewID& viewID, unsigned group);
    void PerformRPCSpecificTarget(
        const std::string& name, const PlayerTable& player, RakNet::BitStream& stream, unsigned group);
    // To every player but the excepted one (unassigned: none), with the timestamp when given.
    void BroadcastRPC(const char* name, const RakNet::BitStream& stream, PacketPriority priority,
        const SystemAddress& exceptAddress, const uint64_t* timestamp, unsigned group);
    void PeformRPCRelayAll(const char* name, int mode, const NetworkViewID& viewID, unsigned group, uint64_t timestamp,
        const SystemAddress& sender, RakNet::BitStream& stream);
    void PerformRPCRelaySpecific(const char* name, RakNet::BitStream& stream, int playerID);
    void AddRPC(const std::string& name, int sender, const NetworkViewID& viewID, unsigned group,
        const RakNet::BitStream& stream);
    void SendRPCBuffer(const PlayerTable& player);
    // Buffered calls of the player (-1: anyone), on the view (all zero: any), in the groups of the
    // mask; a client asks its server.
    void RemoveRPCs(int playerID, const NetworkViewID& viewID, uint32_t groupMask);
    void MsgRemoveRPCs();
    size_t GetRPCBufferSize() const { return m_RPCBuffer.size(); }
    // Instantiates a prefab (a game object or one of its components, named by the asset-to-prefab
    // map) here and on every peer, its network views taking the same allocated ids everywhere;
    // the call is buffered for players joining later. The local copy, or null.
    Object* Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, unsigned group);
    Object* NetworkInstantiateImpl(RakNet::BitStream& stream, const SystemAddress& sender, uint64_t timestamp);
    static void RPCNetworkInstantiate(RPCParameters* parameters);

    // Destroys the view's game object here and on every peer, as a script's destroy does (at the
    // end of the frame); a player's objects are those whose ids came from the player's batches.
    void DestroyDelayed(const NetworkViewID& viewID);
    void DestroyPlayerObjects(int playerID);
    static void RPCNetworkDestroy(RPCParameters* parameters);
    // The receiving end of every script RPC name.
    static void ReceiveScriptRPC(RPCParameters* parameters);

    // The handshake's steps.
    void MsgNewConnection(const SystemAddress& clientAddress);
    void MsgClientInit();
    void MsgClientDidDisconnect(const SystemAddress& address);
    void ClientConnectionDisconnected(int reason);

    enum PeerType
    {
        kDisconnected = 0,
        kServer = 1,
        kClient = 2
    };

private:
    void ProcessConnectionAccepted();
    void ProcessNATResult(unsigned char id);
    void DispatchPacket();
    void ProcessConnectionLost(unsigned char id);
    void ProcessRelayedFromClient();
    void ProcessProxyServerInitAnswer();
    void ConnectionAttemptFailed(unsigned char id);
    int ConnectToAddress(const std::string& ip, int remotePort, const std::string& password);
    bool StartClientPeer(int localPort);
    PlayerTable* FindPlayer(int playerID);

    // Serialized.
    int m_DebugLevel;
    float m_SendRate;
    AssetToPrefab m_AssetToPrefab;
    PrefabToAsset m_PrefabToAsset;

    RakPeerInterface* m_Peer;
    Packet* m_Packet;
    bool m_MessageQueueRunning;
    double m_LastSendTime;
    int m_PeerType;
    int m_PlayerID;
    int m_HighestPlayerID;
    int m_MinimumAllocatableViewIDs;
    int m_LevelPrefix;
    SystemAddress m_ServerAddress;
    std::string m_ServerPassword;
    PlayerAddresses m_Players;
    NetworkViewIDAllocator m_NetworkViewIDAllocator;
    uint32_t m_SendingGroups;
    std::vector<bool> m_UsedInitIndices;
    int m_MaxConnections;
    // One buffered call: its data is the whole RPC stream, bit for bit.
    struct RPCMsg
    {
        std::string name;
        NetworkViewID viewID;
        int sender;
        unsigned group;
        std::vector<unsigned char> data;
        size_t bits;
    };
    std::vector<RPCMsg> m_RPCBuffer;
    std::vector<NetworkView*> m_AllViews;
    std::vector<NetworkView*> m_SyncViews;
    std::vector<NetworkView*> m_NonSyncViews;
    std::string m_BindAddress;
    bool m_PingingForInternalConnect;
    double m_InternalConnectStart;
    bool m_UseNat;
    NatPunchthroughClient m_NatPunchthroughClient;
    SystemAddress m_FacilitatorAddress;
    SystemAddress m_OldFacilitatorAddress;
    SystemAddress m_OldMasterServerAddress;
    RakNetGUID m_NATTargetGUID;
    ConnectionTester* m_ConnectionTester;
    SystemAddress m_ConnTesterAddress;
    int m_LastTestResult;
    PingQueue m_PingQueue;
    SystemAddress m_ProxyAddress;
    bool m_UseProxy;
    std::string m_ProxyPassword;
    unsigned short m_RelayPort;
};

NetworkManager* GetNetworkManagerPtr();
NetworkManager& GetNetworkManager();

// The script messages the manager sends to every game object (a player id or an error number
// with each); a test sees them here as well.
typedef void (*NetworkMessageObserver)(const MessageIdentifier& message, int value);
void SetNetworkMessageObserverForTests(NetworkMessageObserver observer);
void SendNetworkMessageToEveryone(const MessageIdentifier& message, int value);

void RegisterClass_NetworkManager();
