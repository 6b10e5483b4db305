#pragma once

#include "Modules/Networking/HostData.h"
#include "Platform/RakNet/LightweightDatabaseClient.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Objects/Managers/GameManager.h"

#include <string>
#include <vector>

class RakPeerInterface;
struct Packet;

// The master server events scripts receive through OnMasterServerEvent.
enum MasterServerEvent
{
    kRegistrationFailedGameType = 0,
    kRegistrationFailedGameName = 1,
    kRegistrationFailedNoServer = 2,
    kRegistrationSucceeded = 3,
    kHostListReceived = 4
};

// The master server client (context slot 14). A running server registers itself under a game
// type, name and comment over the network manager's peer and keeps its row up to date; any peer
// asks for the hosts of a game type over a query peer of its own, which is shut down 20 seconds
// after the last query when nothing is registered. The master server is a lightweight database:
// one table per game type, one row of eight cells per host.
class MasterServerInterface : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(MasterServerInterface, GlobalGameManager)

public:
    // The row's cells, in the order of the table's columns.
    enum Cell
    {
        kNATCell = 0,
        kGameNameCell,
        kConnectedPlayersCell,
        kPlayerLimitCell,
        kPasswordCell,
        kIPCell,
        kPortCell,
        kCommentCell,
        kCellCount
    };

    MasterServerInterface(MemLabelIdentifier label, ObjectCreationMode mode);
    ~MasterServerInterface() override;

    DECLARE_OBJECT_SERIALIZE()

    // Nothing of its own is stored.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void MainThreadCleanup() override;
    void NetworkUpdate() override;
    void NetworkOnApplicationQuit() override;

    void RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment);
    void UnregisterHost();
    void QueryHostList(const std::string& gameType);
    void QueryHostList();
    std::vector<HostData> PollHostList() const { return m_HostList; }
    void ClearHostList() { m_HostList.clear(); }
    void SendHostUpdate();
    void Disconnect();
    void ProcessPacket(Packet* packet);
    void ResetHostState();
    bool ResolveMasterServerAddress();

    // The script layer's settings.
    const SystemAddress& GetMasterServerAddress() const { return m_MasterServerAddress; }
    void SetMasterServerAddress(const SystemAddress& address) { m_MasterServerAddress = address; }
    // The host as text without the port; setting it resolves a name and keeps the address when that fails.
    std::string GetIPAddress() const;
    void SetIPAddress(const std::string& host);
    int GetPort() const { return m_MasterServerAddress.port; }
    void SetPort(int port) { m_MasterServerAddress.port = static_cast<unsigned short>(port); }
    int GetUpdateRate() const { return m_UpdateRate; }
    void SetUpdateRate(int seconds) { m_UpdateRate = seconds; }
    bool GetDedicatedServer() const { return m_DedicatedServer; }
    void SetDedicatedServer(bool dedicated) { m_DedicatedServer = dedicated; }

    // State the tests look at.
    bool IsRegistered() const { return m_Registered; }
    bool IsConnectingToRegister() const { return m_ConnectingToRegister; }
    bool IsConnectingToQuery() const { return m_ConnectingToQuery; }
    int GetRowIdentifier() const { return m_RowIdentifier; }
    double GetLastUpdateTime() const { return m_LastUpdateTime; }
    RakPeerInterface* GetQueryPeer() { return m_QueryPeer; }
    const DatabaseCellUpdate* GetCells() const { return m_Cells; }

private:
    // -1 when the machine's addresses cannot be read, else whether a cell changed.
    int PopulateUpdate(const std::string& gameName, const std::string& comment);
    void ServerConnect();
    bool ConnectedForRegistration() const;
    void SendRowUpdate(bool withRowId);
    void ReadHostList(Packet* packet);
    void ProcessRedirect(Packet* packet);
    void FailedQueryConnect(int value);

    RakPeerInterface* m_QueryPeer;
    LightweightDatabaseClient m_QueryDatabaseClient;
    LightweightDatabaseClient m_RegistrationDatabaseClient;
    bool m_ConnectingToRegister;
    bool m_ConnectingToQuery;
    std::string m_GameType;
    std::string m_GameName;
    std::string m_Comment;
    std::vector<HostData> m_HostList;
    int m_RowIdentifier;
    bool m_Registered;
    double m_LastUpdateTime;
    SystemAddress m_MasterServerAddress;
    int m_UpdateRate;
    DatabaseCellUpdate m_Cells[kCellCount];
    bool m_DedicatedServer;
    double m_LastQueryTime;
};

MasterServerInterface* GetMasterServerInterfacePtr();
MasterServerInterface& GetMasterServerInterface();

void RegisterClass_MasterServerInterface();
