#include "Modules/Networking/NetworkView.h"

#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/MonoNetworkScriptRPC.h"
#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessageInfo.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/ObservedBodyState.h"
#include "Modules/Networking/ObservedTransformState.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
// The serialized form of a view id: the number and the kind, without the level prefix.
struct StoredViewID
{
    DECLARE_SERIALIZE(NetworkViewID)
    uint32_t m_ID;
    uint32_t m_Type;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};

enum ObservedKind
{
    kObservedNone,
    kObservedTransform,
    kObservedRigidbody,
    kObservedAnimation,
    kObservedScript,
    kObservedUnsupported
};

ObservedKind KindOfObserved(const Velto::Component* observed)
{
    if (observed == nullptr)
        return kObservedNone;
    if (observed->IsDerivedFrom(kClassIDTransform))
        return kObservedTransform;
    if (observed->IsDerivedFrom(kClassIDRigidbody))
        return kObservedRigidbody;
    if (observed->IsDerivedFrom(kClassIDAnimation))
        return kObservedAnimation;
    if (observed->IsDerivedFrom(kClassIDMonoBehaviour))
        return kObservedScript;
    return kObservedUnsupported;
}

// Packs or unpacks (as the packer says) the observed component's state; the packer's changed flag.
bool SerializeObserved(Velto::Component& observed, ObservedKind kind, BitstreamPacker& packer, NetworkMessageInfo& info)
{
    switch (kind)
    {
    case kObservedScript:
    {
        INetworkScriptRPC* scripts = GetNetworkScriptRPC();
        return scripts != nullptr && scripts->SerializeNetworkView(observed, packer, info);
    }
    case kObservedTransform:
        return packer.IsReading() ? UnpackTransform(static_cast<Velto::Transform&>(observed), packer)
                                  : PackTransform(static_cast<Velto::Transform&>(observed), packer);
    case kObservedRigidbody:
        return SerializeRigidbody(static_cast<Rigidbody&>(observed), packer);
    case kObservedAnimation:
        return SerializeAnimation(static_cast<Animation&>(observed), packer);
    default:
        return false;
    }
}

void SetBit(std::vector<bool>& bits, size_t index, bool value)
{
    if (index >= bits.size())
        bits.resize(index + 1, false);
    bits[index] = value;
}
} // namespace

NetworkView::NetworkView(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_StateSynchronization(kReliableDeltaCompressed)
    , m_OwnerAddress(UNASSIGNED_SYSTEM_ADDRESS)
    , m_Group(0)
    , m_HasReceivedInitialState(false)
    , m_Manager(nullptr)
    , m_InSyncList(false)
{
}

NetworkView::~NetworkView()
{
    if (m_Manager != nullptr)
        m_Manager->ForgetView(this);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    StoredViewID stored = { m_ViewID.m_ID, m_ViewID.m_Type };
    transfer.Transfer(stored, "m_ViewID");
    if (TransferFunction::IsReading())
    {
        m_ViewID.m_ID = stored.m_ID;
        m_ViewID.m_Type = stored.m_Type;
    }
}

void NetworkView::Reset()
{
    Super::Reset();
    if (m_Observed.Resolve() == nullptr && GetGameObjectPtr() != nullptr)
        m_Observed = GetGameObject().QueryComponentTransform();
}

void NetworkView::AttachToManager(NetworkManager& manager)
{
    if (m_Manager != nullptr)
        return;
    m_Manager = &manager;
    manager.RegisterView(this);
}

NetworkManager* NetworkView::JoinManager()
{
    if (m_Manager == nullptr)
    {
        m_Manager = GetNetworkManagerPtr();
        if (m_Manager != nullptr)
            m_Manager->RegisterView(this);
    }
    return m_Manager;
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NetworkManager* manager = JoinManager();
    // A scene view takes the prefix of the level being loaded.
    if (manager != nullptr && (mode & kDidLoadFromDisk) != 0 && m_ViewID.IsSceneID())
        m_ViewID.ReplaceLevelPrefix(static_cast<uint32_t>(manager->GetLevelPrefix()));
}

void NetworkView::MainThreadCleanup()
{
    if (m_Manager != nullptr)
        m_Manager->ForgetView(this);
    m_Manager = nullptr;
    Super::MainThreadCleanup();
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = JoinManager();
    if (manager == nullptr)
        return;
    m_InSyncList = m_StateSynchronization != kNetworkSyncOff;
    manager->AddActiveView(this, m_InSyncList);
}

void NetworkView::RemoveFromManager()
{
    if (m_Manager != nullptr)
        m_Manager->RemoveActiveView(this);
}

void NetworkView::SetObserved(Velto::Component* component)
{
    m_Observed = component;
}

Velto::Component* NetworkView::GetObserved() const
{
    return m_Observed.Resolve();
}

void NetworkView::SetGroup(unsigned group)
{
    if (group > 31)
    {
        NetworkError(this, "Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    NetworkManager* manager = JoinManager();
    NetworkLog(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n", m_ViewID.ToString().c_str(),
        id.ToString().c_str());
    m_OwnerAddress = UNASSIGNED_SYSTEM_ADDRESS;
    if (manager != nullptr && manager->WasViewIdAllocatedByMe(id))
        m_OwnerAddress = manager->GetPlayerAddress();
    else if (manager != nullptr && manager->IsServer())
        m_OwnerAddress = manager->GetSystemAddressFromIndex(manager->GetNetworkViewIDOwner(id));
    if (manager != nullptr && m_Scope.size() < manager->GetUsedInitIndexCount())
        m_Scope.resize(manager->GetUsedInitIndexCount(), true);
    m_ViewID = id;
}

void NetworkView::SetScope(unsigned initIndex, bool inScope)
{
    const bool known = initIndex < m_Scope.size();
    SetBit(m_Scope, initIndex, inScope);
    NetworkInfo(this, known ? "Scope index %d is now %s scope for %s" : "New scope index %d is now %s scope for %s",
        initIndex, inScope ? "in" : "out of", m_ViewID.ToString().c_str());
}

bool NetworkView::CheckScope(int initIndex)
{
    if (initIndex < 0)
        return false;
    if (static_cast<size_t>(initIndex) < m_Scope.size())
        return m_Scope[static_cast<size_t>(initIndex)];
    SetScope(static_cast<unsigned>(initIndex), true);
    return true;
}

bool NetworkView::SetPlayerScope(int playerID, bool inScope)
{
    const PlayerTable* player = m_Manager != nullptr ? m_Manager->GetPlayerEntry(playerID) : nullptr;
    if (player == nullptr || player->initIndex == -1)
    {
        NetworkError(this, "Player index %d not found when setting scope in network view %s", playerID,
            m_ViewID.ToString().c_str());
        return false;
    }
    SetScope(static_cast<unsigned>(player->initIndex), inScope);
    return true;
}

bool NetworkView::GetInitStateStatus(int initIndex) const
{
    return initIndex >= 0 && static_cast<size_t>(initIndex) < m_InitState.size()
        && m_InitState[static_cast<size_t>(initIndex)];
}

void NetworkView::SetInitState(int initIndex, bool sent)
{
    if (initIndex < 0)
        return;
    if (static_cast<size_t>(initIndex) < m_InitState.size())
    {
        m_InitState[static_cast<size_t>(initIndex)] = sent;
        NetworkInfo(this, "Initial state being sent to index %d", initIndex);
    }
    else if (sent)
        SetBit(m_InitState, static_cast<size_t>(initIndex), true);
}

void NetworkView::ClearInitStateAndOwner()
{
    m_InitState.clear();
    m_OwnerAddress = UNASSIGNED_SYSTEM_ADDRESS;
}

bool NetworkView::Pack(RakNet::BitStream& stream, std::vector<uint8_t>* newState, const uint8_t* previousState,
    int previousSize, int messageID)
{
    Velto::Component* observed = GetObserved();
    stream.Reset();
    if (m_Manager->IsClient() && m_Manager->GetUseProxy())
        stream.Write(static_cast<unsigned char>(MSG_RELAY_TO_SERVER));
    stream.Write(static_cast<unsigned char>(ID_TIMESTAMP));
    stream.Write(static_cast<uint64_t>(m_Manager->GetTimestamp()));
    stream.Write(static_cast<unsigned char>(messageID));
    // An id without a wire form would be written as nothing, and receivers would misread the rest.
    if (!m_ViewID.Write(stream))
    {
        NetworkError(this, "State of view ID %s not sent: the id cannot be sent.", m_ViewID.ToString().c_str());
        return false;
    }
    const ObservedKind kind = KindOfObserved(observed);
    if (kind == kObservedNone)
        return false;
    if (kind == kObservedUnsupported)
    {
        NetworkError(this,
            "Network View synchronization of  %s is not supported. Pack the state manually from a script.",
            GetGameObject().GetName());
        return false;
    }
    // Without a new state there is no delta.
    BitstreamPacker packer(stream, newState, previousState, previousSize, false);
    // The writer's own script sees no timestamp and no sender.
    NetworkMessageInfo info;
    info.timestamp = -1.0;
    info.sender = -1;
    info.viewID = m_ViewID;
    return SerializeObserved(*observed, kind, packer, info);
}

void NetworkView::SendPacked(const RakNet::BitStream& stream, const std::vector<PlayerTable>& players,
    PacketReliability reliability, bool initial)
{
    RakPeerInterface* peer = m_Manager->GetPeer();
    for (const PlayerTable& player : players)
    {
        if (!player.relayed)
        {
            if (!peer->Send(&stream, HIGH_PRIORITY, reliability, 0, player.playerAddress, false))
                NetworkError(this, initial ? "Failed to send initial update" : "Failed to send state update");
            continue;
        }
        RakNet::BitStream relayed;
        relayed.Write(static_cast<unsigned char>(MSG_RELAY_TO_CLIENT));
        player.playerAddress.Write(relayed);
        relayed.Write(reinterpret_cast<const char*>(stream.GetData()), stream.GetNumberOfBytesUsed());
        NetworkLog(this,
            initial ? "Sending initial state relay message through proxy, destination is %s"
                    : "Sending state update relay message through proxy, destination is %s",
            player.playerAddress.ToString());
        if (!peer->Send(&relayed, HIGH_PRIORITY, reliability, 0, m_Manager->GetProxyAddress(), false))
            NetworkError(
                this, initial ? "Failed to send relayed initial update" : "Failed to send relayed state update");
    }
}

void NetworkView::Send(const SystemAddress& address, bool allButThisAddress)
{
    if (m_Manager == nullptr)
        return;
    const bool client = m_Manager->IsClient();
    std::vector<PlayerTable> updates;
    std::vector<PlayerTable> initials;
    for (const PlayerTable& player : m_Manager->GetPlayerAddresses())
    {
        const bool addressed = allButThisAddress ? player.playerAddress != address : player.playerAddress == address;
        if (!client && (!addressed || !m_Manager->MaySendToPlayer(player.playerAddress, static_cast<int>(m_Group))))
            continue;
        if (!CheckScope(player.initIndex))
            continue;
        if (GetInitStateStatus(player.initIndex))
            updates.push_back(player);
        else
            initials.push_back(player);
        SetInitState(player.initIndex, true);
    }
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    RakNet::BitStream stream;
    if (!updates.empty())
    {
        std::vector<uint8_t> newState;
        newState.reserve(m_LastPackState.size());
        if (Pack(stream, delta ? &newState : nullptr, m_LastPackState.data(), static_cast<int>(m_LastPackState.size()),
                MSG_STATE_UPDATE))
        {
            SendPacked(stream, updates, delta ? RELIABLE_ORDERED : UNRELIABLE_SEQUENCED, false);
            NetworkLog(this, "Sending generic state update, broadcast %s, view ID '%s'\n",
                allButThisAddress ? "on" : "off", m_ViewID.ToString().c_str());
            if (delta)
                m_LastPackState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<uint8_t> newState;
        Pack(stream, delta ? &newState : nullptr, nullptr, 0, MSG_INITIAL_STATE);
        SendPacked(stream, initials, RELIABLE_ORDERED, true);
        NetworkLog(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
            allButThisAddress ? "on" : "off", m_ViewID.ToString().c_str());
        if (delta)
            m_LastPackState.swap(newState);
    }
}

void NetworkView::Unpack(RakNet::BitStream& stream, NetworkMessageInfo& info, int messageID)
{
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    if (messageID == MSG_INITIAL_STATE)
    {
        m_HasReceivedInitialState = true;
        m_LastUnpackState.clear();
    }
    else if (delta && !m_HasReceivedInitialState)
    {
        NetworkError(this,
            "Received state update for view ID %s but no initial state has ever been sent. Ignoring message.\n",
            m_ViewID.ToString().c_str());
        return;
    }
    Velto::Component* observed = GetObserved();
    const ObservedKind kind = KindOfObserved(observed);
    if (kind == kObservedNone)
    {
        NetworkLog(
            this, "Receiving state for an object whose network view exists but the observed object no longer exists");
        return;
    }
    if (kind == kObservedUnsupported)
    {
        NetworkError(this,
            "Network View synchronization error. Received packet but the observed class is not supported as a "
            "synchronization type");
        return;
    }
    std::vector<uint8_t> newState;
    BitstreamPacker packer(stream, delta ? &newState : nullptr, m_LastUnpackState.data(),
        static_cast<int>(m_LastUnpackState.size()), true);
    SerializeObserved(*observed, kind, packer, info);
    NetworkLog(this, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    if (delta)
        m_LastUnpackState.swap(newState);
}

IMPLEMENT_OBJECT_CLASS(NetworkView)

void RegisterClass_NetworkView()
{
    Object::RegisterInitializeClassCallback(kClassIDNetworkView, &NetworkView::RegisterClass,
        &InitializeNetworkScripting, nullptr, &CleanupNetworkScripting);
}
