// The legacy networking's clients of outside services, fed what a master server, a facilitator,
// a connection-back peer or a stranger could send: master-server messages (host-list tables,
// row ids, redirects, notices) to the master server client of a running server, NAT punch-through
// results to the network manager, the database's messages to their readers, and announcements and
// probes to the punch-through client. The input is records: a byte picking the reader, a two-byte
// big-endian length, then the message. Every message must be refused or read within its bounds,
// and no count a peer sent may size an allocation.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/LegacyNetFuzzParameters.h"
#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkManager.h"
#include "Platform/RakNet/LightweightDatabaseMessages.h"
#include "Platform/RakNet/NatPunchthroughClient.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/TableSerializer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include <vector>

namespace
{
SystemAddress ServicesFuzzLoopback(unsigned short port)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    NetworkManager* server = static_cast<NetworkManager*>(
        Object::Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    MasterServerInterface* masterServer = static_cast<MasterServerInterface*>(
        Object::Produce(kClassIDMasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault));
    if (server == nullptr || masterServer == nullptr)
        return 0;
    Object* previousManager = GetManagerPtrFromContext(kNetworkManager);
    Object* previousMasterServer = GetManagerPtrFromContext(kMasterServerInterface);
    SetManagerPtrInContext(kNetworkManager, server);
    SetManagerPtrInContext(kMasterServerInterface, masterServer);
    const SystemAddress masterAddress = ServicesFuzzLoopback(23466);
    const SystemAddress facilitatorAddress = ServicesFuzzLoopback(50005);
    masterServer->SetMasterServerAddress(masterAddress);
    server->SetFacilitatorAddress(facilitatorAddress);
    server->SetBindAddress("127.0.0.1");
    if (server->InitializeServer(4, 0, false) == 0)
    {
        NatPunchthroughClient punchthrough;
        server->GetPeer()->AttachPlugin(&punchthrough);
        FuzzInput input(data, size);
        while (input.RestSize() > 0)
        {
            const uint8_t reader = input.TakeByte();
            const size_t length = input.TakeLength16();
            // An exact copy, so a read past the message's end is a read past this allocation.
            std::vector<unsigned char> message(input.Rest(), input.Rest() + length);
            for (size_t i = 0; i < length; ++i)
                input.TakeByte();
            switch (reader % 5)
            {
            case 0:
            {
                Packet packet = FuzzNetPacket(message, masterAddress);
                masterServer->ProcessPacket(&packet);
                break;
            }
            case 1:
            {
                Packet packet = FuzzNetPacket(message, facilitatorAddress);
                server->ProcessPacketForTests(&packet);
                break;
            }
            case 2:
            {
                DataStructures::Table table;
                RakNet::BitStream stream(message.data(), message.size(), false);
                TableSerializer::DeserializeTable(&stream, &table);
                break;
            }
            case 3:
            {
                DatabaseRowUpdate update;
                DatabaseQuery query;
                DatabaseRowRemoval removal;
                ReadDatabaseRowUpdate(message.data(), message.size(), &update);
                ReadDatabaseQuery(message.data(), message.size(), &query);
                ReadDatabaseRowRemoval(message.data(), message.size(), &removal);
                break;
            }
            default:
            {
                Packet packet = FuzzNetPacket(message, facilitatorAddress);
                if (!punchthrough.OnReceive(&packet))
                    punchthrough.OnOfflineMessage(packet);
                break;
            }
            }
            masterServer->NetworkUpdate();
            server->NetworkUpdate();
        }
    }
    server->Disconnect(0, true);
    SetManagerPtrInContext(kMasterServerInterface, previousMasterServer);
    SetManagerPtrInContext(kNetworkManager, previousManager);
    DestroySingleObject(masterServer);
    DestroySingleObject(server);
    return 0;
}
