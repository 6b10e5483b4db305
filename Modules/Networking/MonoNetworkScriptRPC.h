#pragma once

#include "Modules/Networking/NetworkScriptRPC.h"

// The managed scripts' side of the legacy networking: RPCs reach the game object's script methods
// marked with the RPC attribute, observed scripts pack their state in "OnSerializeNetworkView",
// and the scripts of a network copy hear "OnNetworkInstantiate".
class MonoNetworkScriptRPC : public INetworkScriptRPC
{
public:
    bool PackParameters(Velto::GameObject& object, const char* name, RakNet::BitStream& stream, void* arguments,
        Object* context) override;
    bool UnpackAndInvoke(Velto::GameObject& object, const char* name, RakNet::BitStream& stream,
        const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp, Object* context) override;
    bool SerializeNetworkView(Velto::Component& script, BitstreamPacker& packer, NetworkMessageInfo& info) override;
    void NetworkInstantiated(
        NetworkManager& manager, Velto::GameObject& clone, const SystemAddress& sender, uint64_t timestamp) override;
};

// The one instance the network views' class installs.
MonoNetworkScriptRPC& GetMonoNetworkScriptRPC();

// Class initialisation of the network views: the scripts become the networking's scripting layer,
// and every script method with the RPC attribute becomes callable by name. Clean-up undoes it.
void InitializeNetworkScripting();
void CleanupNetworkScripting();
