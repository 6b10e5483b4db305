#pragma once

#include "Modules/Networking/NetworkViewID.h"
#include "Modules/Networking/PlayerTable.h"
#include "Platform/RakNet/PacketPriority.h"
#include "Platform/RakNet/RakNetTypes.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

#include <cstdint>
#include <string>
#include <vector>

class NetworkManager;
struct NetworkMessageInfo;
namespace RakNet
{
class BitStream;
}

// How a view keeps its observed component in step.
enum NetworkStateSynchronization
{
    kNetworkSyncOff = 0,
    kReliableDeltaCompressed = 1,
    kUnreliable = 2
};

// The component that puts a game object into the legacy networking: its view id, the same on
// every peer; the observed component whose state the owner sends; its communication group; and,
// per player (by the player's init index), whether the player is in scope and has had the
// initial state.
class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour)

public:
    NetworkView(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NetworkView() override;

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void SetObserved(Velto::Component* component);
    Velto::Component* GetObserved() const;
    // Stored only: the view changes lists when it is next enabled.
    void SetStateSynchronization(int synchronization) { m_StateSynchronization = synchronization; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    // Groups 0 to 31; anything else is refused and the group stays.
    void SetGroup(unsigned group);
    unsigned GetGroup() const { return m_Group; }
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id);
    const SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }

    bool SetPlayerScope(int playerID, bool inScope);
    void SetScope(unsigned initIndex, bool inScope);
    // An index not seen before is in scope (and is remembered so).
    bool CheckScope(int initIndex);
    bool GetInitStateStatus(int initIndex) const;
    void SetInitState(int initIndex, bool sent);
    void ClearInitStateAndOwner();

    // Writes a state update or initial state (with a delta against previousState when newState is
    // given); true when there is something to send.
    bool Pack(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState, int previousSize,
        int messageID);
    void Unpack(RakNet::BitStream& stream, NetworkMessageInfo& info, int messageID);
    // Sends the state to the address, or to everyone but it; players that have not had the
    // initial state get that instead.
    void Send(const SystemAddress& address, bool allButThisAddress);
    void SendToAllButOwner() { Send(m_OwnerAddress, true); }

    // Calls the method of this object's scripts on the peers the mode names (0 server, 1 others,
    // 2 all, 3 one player; 4 added: buffered by the server for players joining later), or on one
    // player; the arguments are the scripting layer's array.
    void RPCCall(const std::string& name, int mode, void* arguments);
    void RPCCallSpecificTarget(const std::string& name, int playerID, void* arguments);

    // The manager this view joined, null when none.
    NetworkManager* GetManager() const { return m_Manager; }
    // Joins the manager unless the view has one already (a network copy joins the manager that
    // made it).
    void AttachToManager(NetworkManager& manager);
    // The manager goes away: the view forgets it.
    void DetachFromManager() { m_Manager = nullptr; }

private:
    NetworkManager* JoinManager();
    void SendPacked(const RakNet::BitStream& stream, const std::vector<PlayerTable>& players,
        PacketReliability reliability, bool initial);

    int m_StateSynchronization;
    PPtr<Velto::Component> m_Observed;
    NetworkViewID m_ViewID;
    SystemAddress m_OwnerAddress;
    unsigned m_Group;
    std::vector<uint8_t> m_LastPackState;
    std::vector<uint8_t> m_LastUnpackState;
    bool m_HasReceivedInitialState;
    std::vector<bool> m_InitState;
    std::vector<bool> m_Scope;
    NetworkManager* m_Manager;
    // The list of the manager the view is in while enabled: synchronised or not.
    bool m_InSyncList;
};

void RegisterClass_NetworkView();
