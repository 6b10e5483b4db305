#pragma once

#include "Modules/Networking/NetworkManager.h"
#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Network managers on 127.0.0.1 in one process: a server, a client, and the script messages they
// sent. The context holds the server, so its debug level decides what is logged.
namespace NetworkTestSupport
{
// The script messages the managers sent, in order: the method's name and its value.
inline std::vector<std::pair<std::string, int>> s_Messages;

inline void RecordMessage(const MessageIdentifier& message, int value)
{
    s_Messages.emplace_back(message.messageName, value);
}

inline int CountMessages(const char* name, int value)
{
    int count = 0;
    for (const auto& message : s_Messages)
        count += message.first == name && message.second == value ? 1 : 0;
    return count;
}

// A network manager whose peer binds 127.0.0.1 only, and its disconnect and destruction.
inline NetworkManager* MakeLoopbackManager()
{
    NetworkManager* manager = static_cast<NetworkManager*>(
        Object::Produce(kClassIDNetworkManager, 0, kMemBaseObject, kCreateObjectDefault));
    if (manager != nullptr)
        manager->SetBindAddress("127.0.0.1");
    return manager;
}

inline void DestroyLoopbackManager(NetworkManager*& manager)
{
    if (manager == nullptr)
        return;
    manager->Disconnect(0, true);
    DestroySingleObject(manager);
    manager = nullptr;
}

// A packet over the bytes, as if the peer had just handed it out from the sender.
inline Packet PacketOver(std::vector<unsigned char>& bytes, const SystemAddress& sender)
{
    Packet packet;
    packet.systemAddress = sender;
    packet.guid = UNASSIGNED_RAKNET_GUID;
    packet.length = static_cast<unsigned int>(bytes.size());
    packet.bitSize = packet.length * 8;
    packet.data = bytes.data();
    return packet;
}

class NetworkManagerFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Previous = GetManagerPtrFromContext(kNetworkManager);
        m_Server = MakeManager();
        m_Client = MakeManager();
        ASSERT_NE(m_Server, nullptr);
        ASSERT_NE(m_Client, nullptr);
        // The context's manager decides which lines are logged.
        SetManagerPtrInContext(kNetworkManager, m_Server);
        s_Messages.clear();
        SetNetworkMessageObserverForTests(RecordMessage);
    }
    void TearDown() override
    {
        for (NetworkManager* manager : m_Extra)
            DestroyManager(manager);
        DestroyManager(m_Client);
        DestroyManager(m_Server);
        SetManagerPtrInContext(kNetworkManager, m_Previous);
        SetNetworkMessageObserverForTests(nullptr);
        s_Messages.clear();
    }

    NetworkManager* MakeManager() { return MakeLoopbackManager(); }
    static void DestroyManager(NetworkManager*& manager) { DestroyLoopbackManager(manager); }

    // Runs the managers' frames until the condition holds or two seconds pass.
    bool Pump(std::initializer_list<NetworkManager*> managers, const std::function<bool()>& condition,
        RakNet::TimeMS limit = 2000)
    {
        const RakNet::TimeMS start = RakNet::GetTimeMS();
        while (RakNet::GetTimeMS() - start < limit)
        {
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
            if (condition())
                return true;
            RakSleep(1);
        }
        return false;
    }

    bool StartServer() { return m_Server->InitializeServer(4, 0, false) == 0; }
    bool ConnectClient(NetworkManager* client, const std::string& password = std::string())
    {
        return client->Connect("127.0.0.1", m_Server->GetPort(), 0, password) == 0
            && Pump({ m_Server, client }, [&] { return client->IsClient(); });
    }

    // Hands the server a packet as if it came from the address.
    void Deliver(NetworkManager* manager, std::vector<unsigned char> bytes, const SystemAddress& sender)
    {
        Packet packet = PacketOver(bytes, sender);
        manager->ProcessPacketForTests(&packet);
    }

    Object* m_Previous = nullptr;
    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
    std::vector<NetworkManager*> m_Extra;
};

inline SystemAddress LoopbackAddress(unsigned short port)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    address.SetBinaryAddress("127.0.0.1");
    address.port = port;
    return address;
}
} // namespace NetworkTestSupport
