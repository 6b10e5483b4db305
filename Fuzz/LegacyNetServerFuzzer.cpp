// A legacy-networking server on 127.0.0.1 with two registered clients, fed messages as if they
// came from a client, the other client, a proxy it does not use or a stranger. The server holds a
// view observing a Transform and its scripts read every parameter type of a call, so state
// updates, calls by name, relays, view-id batch requests, instantiate and destroy calls and
// removals reach their readers. The input is records: a byte picking the sender, a two-byte
// big-endian length, then the message. Every message must be refused or read within its bounds.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/LegacyNetFuzzParameters.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <string>
#include <vector>

namespace
{
const char* const kFuzzMethod = "FuzzServerCall";

// Scripts whose one method reads every parameter type; nothing is ever packed for sending.
class FuzzServerScripts : public INetworkScriptRPC
{
public:
    bool PackParameters(Velto::GameObject&, const char*, RakNet::BitStream&, void*, Object*) override { return false; }
    bool UnpackAndInvoke(Velto::GameObject&, const char*, RakNet::BitStream& stream, const SystemAddress&,
        const NetworkViewID&, uint64_t, Object*) override
    {
        BitstreamPacker packer(stream, true);
        FuzzNetParameters parameters;
        return parameters.Serialize(packer);
    }
    bool SerializeNetworkView(Velto::Component&, BitstreamPacker&, NetworkMessageInfo&) override { return false; }
};

SystemAddress FuzzLoopback(unsigned short port)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}

void FuzzDeliver(NetworkManager& server, const uint8_t* bytes, size_t size, const SystemAddress& sender)
{
    // An exact copy, so a read past the message's end is a read past this allocation.
    std::vector<unsigned char> message(bytes, bytes + size);
    Packet packet = FuzzNetPacket(message, sender);
    server.ProcessPacketForTests(&packet);
}

// Registers the address as a player, as its initialisation request does.
void FuzzRegisterClient(NetworkManager& server, const SystemAddress& client)
{
    RakNet::BitStream request;
    request.Write(static_cast<unsigned char>(MSG_REQUEST_CLIENT_INIT));
    request.Write(static_cast<int32_t>(kNetworkProtocolVersion));
    FuzzDeliver(server, request.GetData(), request.GetNumberOfBytesUsed(), client);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    static bool s_Registered = false;
    if (!s_Registered)
    {
        RegisterRPC(kFuzzMethod);
        s_Registered = true;
    }
    NetworkManager* server = static_cast<NetworkManager*>(
        Object::Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    if (server == nullptr)
        return 0;
    Object* previous = GetManagerPtrFromContext(kNetworkManager);
    SetManagerPtrInContext(kNetworkManager, server);
    FuzzServerScripts scripts;
    INetworkScriptRPC* previousScripts = GetNetworkScriptRPC();
    SetNetworkScriptRPC(&scripts);
    server->SetBindAddress("127.0.0.1");
    if (server->InitializeServer(4, 0, false) == 0)
    {
        const SystemAddress senders[]
            = { FuzzLoopback(40001), FuzzLoopback(40002), FuzzLoopback(10746), FuzzLoopback(40009) };
        FuzzRegisterClient(*server, senders[0]);
        FuzzRegisterClient(*server, senders[1]);

        Velto::GameObject& object = Velto::CreateGameObject("fuzz", "Transform", "NetworkView", nullptr);
        PPtr<Velto::GameObject> objectPtr(&object);
        NetworkView* view = static_cast<NetworkView*>(object.QueryComponentImplementation(kClassIDNetworkView));
        if (view != nullptr)
        {
            view->SetObserved(object.QueryComponentTransform());
            view->SetViewID(server->AllocateViewID());
        }

        FuzzInput input(data, size);
        while (input.RestSize() > 0)
        {
            const SystemAddress& sender = senders[input.TakeByte() % 4];
            const size_t length = input.TakeLength16();
            FuzzDeliver(*server, input.Rest(), length, sender);
            for (size_t i = 0; i < length; ++i)
                input.TakeByte();
            // The server's frame: what the messages changed is sent on (to addresses not connected).
            server->NetworkUpdate();
        }
        if (objectPtr.IsValid())
            Velto::DestroyObjectHighLevel(&object);
    }
    server->Disconnect(0, true);
    SetNetworkScriptRPC(previousScripts);
    SetManagerPtrInContext(kNetworkManager, previous);
    DestroySingleObject(server);
    return 0;
}
