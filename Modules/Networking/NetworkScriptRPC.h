#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <cstdint>

class BitstreamPacker;
class NetworkManager;
class NetworkViewID;
class Object;
struct NetworkMessageInfo;
namespace RakNet
{
class BitStream;
}
namespace Velto
{
class Component;
class GameObject;
} // namespace Velto

// What packs and invokes the parameters of the scripts' RPC methods and serializes observed
// scripts: the scripting layer, which knows the methods and their declared parameters. Without one no script has a
// method, and every call fails on both ends with the missing-function error.
class INetworkScriptRPC
{
public:
    virtual ~INetworkScriptRPC() { }
    // Writes the arguments (the scripting layer's array) for the method of the object's scripts;
    // false, with the error logged, when the call may not be sent.
    virtual bool PackParameters(
        Velto::GameObject& object, const char* name, RakNet::BitStream& stream, void* arguments, Object* context)
        = 0;
    // Reads the parameters from the stream's read position and invokes the first script whose
    // method takes them; false when none did.
    virtual bool UnpackAndInvoke(Velto::GameObject& object, const char* name, RakNet::BitStream& stream,
        const SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp, Object* context)
        = 0;
    // A synchronised script's state: its "OnSerializeNetworkView" method reads or writes it through
    // the packer. False when nothing was packed (an inactive object, a script without the method).
    virtual bool SerializeNetworkView(Velto::Component& script, BitstreamPacker& packer, NetworkMessageInfo& info) = 0;
    // A copy the manager made for a network instantiation is awake: its scripts learn who made it
    // and when ("OnNetworkInstantiate").
    virtual void NetworkInstantiated(NetworkManager&, Velto::GameObject&, const SystemAddress&, uint64_t) { }
};

void SetNetworkScriptRPC(INetworkScriptRPC* scripts);
INetworkScriptRPC* GetNetworkScriptRPC();

// Makes a method name callable by RPC on every network manager's peer, now and later made ones.
void RegisterRPC(const char* name);
