#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
const char kDestroyRPC[] = "__RPCNetworkDestroy";

// As a script's destroy: the game object and its hierarchy go at the end of the frame.
void DestroyViewObject(NetworkView& view)
{
    DestroyObjectDelayed(view.GetGameObjectPtr(), 0.0f);
}
} // namespace

void NetworkManager::DestroyDelayed(const NetworkViewID& viewID)
{
    NetworkInfo(nullptr, "Destroying object with view ID '%s'", viewID.ToString().c_str());
    NetworkView* view = ViewIDToNetworkView(viewID);
    if (view == nullptr)
    {
        NetworkError(nullptr, "Couldn't destroy object because the associate network view was not found");
        return;
    }
    const unsigned group = view->GetGroup();
    DestroyViewObject(*view);
    RakNet::BitStream stream;
    if (!viewID.Write(stream))
    {
        NetworkError(
            nullptr, "Network.Destroy of view ID %s not sent: the id cannot be sent.", viewID.ToString().c_str());
        return;
    }
    if (IsClient())
    {
        if (const PlayerTable* server = GetPlayerEntry(0))
        {
            const PlayerTable target = *server;
            PerformRPCSpecificTarget(kDestroyRPC, target, stream, group);
        }
    }
    else if (IsServer())
        BroadcastRPC(kDestroyRPC, stream, HIGH_PRIORITY, UNASSIGNED_SYSTEM_ADDRESS, nullptr, group);
}

void NetworkManager::RPCNetworkDestroy(RPCParameters* parameters)
{
    NetworkManager* manager = FindManagerOfPeer(parameters->recipient);
    if (manager == nullptr)
        return;
    RakNet::BitStream stream;
    if (parameters->input != nullptr && parameters->numberOfBitsOfData != 0)
        stream.WriteBits(parameters->input, parameters->numberOfBitsOfData, false);
    NetworkViewID viewID;
    if (!viewID.Read(stream))
        return;
    NetworkLog(nullptr, "Network destroying view ID '%s'", viewID.ToString().c_str());
    unsigned group = 0;
    if (NetworkView* view = manager->ViewIDToNetworkView(viewID))
    {
        group = view->GetGroup();
        DestroyViewObject(*view);
    }
    else
        NetworkError(nullptr,
            "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
            viewID.ToString().c_str());
    // Any peer's destroy goes everywhere: the server passes it to everyone else.
    if (manager->IsServer())
        manager->BroadcastRPC(kDestroyRPC, stream, HIGH_PRIORITY, parameters->sender, nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int playerID)
{
    if (IsClient() && playerID != m_PlayerID)
    {
        NetworkError(nullptr, "A client can only destroy his own player objects, %d is a remote player", playerID);
        return;
    }
    NetworkInfo(nullptr, "Destroying objects belonging to player %d", playerID);
    int destroyed = 0;
    // Copies: the views stay until the end of the frame, but the lists may change meanwhile.
    for (const std::vector<NetworkView*>* list : { &m_SyncViews, &m_NonSyncViews })
    {
        const std::vector<NetworkView*> views = *list;
        for (NetworkView* view : views)
        {
            if (!WasViewIdAllocatedByPlayer(view->GetViewID(), playerID))
                continue;
            DestroyDelayed(view->GetViewID());
            ++destroyed;
        }
    }
    if (destroyed == 0)
        NetworkLog(nullptr, "No objects for the given player ID were deleted %d", playerID);
}
