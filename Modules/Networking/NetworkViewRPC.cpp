#include "Modules/Networking/NetworkLogging.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
const int kCallToAll = 2;
const unsigned char kCallToSpecific = 3;
const size_t kCallModeBits = 3;

// The checks every call makes before it is written; false when it may not go out.
bool MayCall(const NetworkView& view, NetworkManager* manager, const std::string& name)
{
    if (manager == nullptr || manager->GetPeerType() == NetworkManager::kDisconnected)
    {
        NetworkError(&view, "Can't send RPC function since no connection was started.");
        return false;
    }
    if (!manager->MaySend(static_cast<int>(view.GetGroup())))
    {
        NetworkInfo(&view, "RPC %s is ignored since the group of its network view is disabled.", name.c_str());
        return false;
    }
    return true;
}

bool PackCall(NetworkView& view, const std::string& name, RakNet::BitStream& stream, void* arguments)
{
    INetworkScriptRPC* scripts = GetNetworkScriptRPC();
    if (scripts == nullptr)
    {
        NetworkError(&view,
            "RPC call failed because the function '%s' does not exist in the any script attached to'%s'", name.c_str(),
            view.GetGameObject().GetName());
        return false;
    }
    return scripts->PackParameters(view.GetGameObject(), name.c_str(), stream, arguments, &view);
}

// The call's view id: one without a wire form would be written as nothing, so nothing is sent.
bool WriteCallViewID(const NetworkView& view, RakNet::BitStream& stream)
{
    if (view.GetViewID().Write(stream))
        return true;
    NetworkError(&view, "RPC not sent: view ID %s cannot be sent.", view.GetViewID().ToString().c_str());
    return false;
}
} // namespace

void NetworkView::RPCCall(const std::string& name, int mode, void* arguments)
{
    NetworkManager* manager = GetManager();
    if (!MayCall(*this, manager, name))
        return;
    RakNet::BitStream stream;
    if (!WriteCallViewID(*this, stream))
        return;
    const unsigned char modeBits = static_cast<unsigned char>(mode & 7);
    stream.WriteBits(&modeBits, kCallModeBits, true);
    const size_t parametersStart = stream.GetNumberOfBitsUsed();
    if (!PackCall(*this, name, stream, arguments))
        return;
    if ((mode & 3) == kCallToAll)
    {
        // The caller runs it first, as if it had come from itself.
        stream.SetReadOffset(parametersStart);
        GetNetworkScriptRPC()->UnpackAndInvoke(GetGameObject(), name.c_str(), stream, manager->GetPlayerAddress(),
            GetViewID(), manager->GetTimestamp(), this);
    }
    manager->PerformRPC(name, mode, stream, GetViewID(), GetGroup());
}

void NetworkView::RPCCallSpecificTarget(const std::string& name, int playerID, void* arguments)
{
    NetworkManager* manager = GetManager();
    if (!MayCall(*this, manager, name))
        return;
    RakNet::BitStream stream;
    if (!WriteCallViewID(*this, stream))
        return;
    stream.WriteBits(&kCallToSpecific, kCallModeBits, true);
    const PlayerTable* player = manager->GetPlayerEntry(playerID);
    if (player != nullptr)
        stream.Write(false);
    else if (manager->IsServer())
    {
        NetworkError(this, "Can't send RPC function because the target is not connected to the server.");
        return;
    }
    else
    {
        // A client reaches another client through the server, which passes the call on.
        stream.Write(true);
        stream.Write(static_cast<int32_t>(playerID));
        player = manager->GetPlayerEntry(0);
        if (player == nullptr)
            return;
    }
    const PlayerTable target = *player;
    if (PackCall(*this, name, stream, arguments))
        manager->PerformRPCSpecificTarget(name, target, stream, GetGroup());
}
