#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"

#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <map>
#include <memory>

namespace
{
using namespace NetworkTestSupport;

// Scripts with one RPC method, "Hit(int)": the argument is an int, each call is counted by the
// object it ran on, with its value.
class FakeScriptRPC : public INetworkScriptRPC
{
public:
    bool PackParameters(
        Velto::GameObject&, const char* name, RakNet::BitStream& stream, void* arguments, Object*) override
    {
        if (std::string(name) != "Hit")
            return false;
        stream.Write(static_cast<int32_t>(*static_cast<int*>(arguments)));
        return true;
    }
    bool UnpackAndInvoke(Velto::GameObject& object, const char* name, RakNet::BitStream& stream, const SystemAddress&,
        const NetworkViewID&, uint64_t, Object*) override
    {
        int32_t value = 0;
        if (std::string(name) != "Hit" || !stream.Read(value))
            return false;
        calls[&object].push_back(value);
        return true;
    }
    std::map<const Velto::GameObject*, std::vector<int>> calls;
};

class NetworkRPCTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_Nodes.reset(new SceneNodeFactory());
        SetNetworkScriptRPC(&m_Scripts);
        RegisterRPC("Hit");
    }
    void TearDown() override
    {
        for (auto view = m_Views.rbegin(); view != m_Views.rend(); ++view)
        {
            (*view)->MainThreadCleanup();
            Velto::RemoveComponentFromGameObjectInternal(**view);
            Object::EraseObjectFromMap((*view)->GetInstanceID());
            VELTO_DELETE(*view, kMemBaseObject);
        }
        m_Views.clear();
        m_Nodes.reset();
        SetNetworkScriptRPC(nullptr);
        NetworkManagerFixture::TearDown();
    }

    NetworkView& MakeView(NetworkManager* manager, const NetworkViewID& id)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        TestSceneNode made = m_Nodes->Make("called");
        made.gameObject->Activate();
        NetworkView* view = VELTO_NEW(NetworkView, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(view);
        m_Views.push_back(view);
        made.gameObject->AddComponentInternal(view);
        view->Reset();
        view->SetStateSynchronization(kNetworkSyncOff);
        view->AwakeFromLoad(kDefaultAwakeFromLoad);
        view->SetViewID(id);
        SetManagerPtrInContext(kNetworkManager, m_Server);
        return *view;
    }
    size_t Calls(const NetworkView& view) { return m_Scripts.calls[&view.GetGameObject()].size(); }
    NetworkManager* AddClient()
    {
        m_Extra.push_back(MakeManager());
        return m_Extra.back();
    }

    FakeScriptRPC m_Scripts;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<NetworkView*> m_Views;
};
} // namespace

TEST_F(NetworkRPCTest, AClientsCallToAllRunsOnceOnEachPeer)
{
    ASSERT_TRUE(StartServer());
    NetworkManager* other = AddClient();
    ASSERT_TRUE(ConnectClient(m_Client));
    ASSERT_TRUE(ConnectClient(other));
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& onServer = MakeView(m_Server, id);
    NetworkView& onClient = MakeView(m_Client, id);
    NetworkView& onOther = MakeView(other, id);

    int value = 7;
    onClient.RPCCall("Hit", 2, &value);
    // The caller runs it at once; the server runs it and passes it to everyone but the caller.
    EXPECT_EQ(Calls(onClient), 1u);
    ASSERT_TRUE(Pump({ m_Server, m_Client, other }, [&] { return Calls(onServer) == 1 && Calls(onOther) == 1; }));
    Pump(
        { m_Server, m_Client, other }, [] { return false; }, 150);
    EXPECT_EQ(Calls(onClient), 1u);
    EXPECT_EQ(Calls(onServer), 1u);
    EXPECT_EQ(Calls(onOther), 1u);
    EXPECT_EQ(m_Scripts.calls[&onOther.GetGameObject()][0], 7);
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 0u);

    // A server's call to the server (0) goes to the clients only.
    onServer.RPCCall("Hit", 0, &value);
    ASSERT_TRUE(Pump({ m_Server, m_Client, other }, [&] { return Calls(onClient) == 2 && Calls(onOther) == 2; }));
    EXPECT_EQ(Calls(onServer), 1u);
}

TEST_F(NetworkRPCTest, ABufferedCallReachesALaterClientUntilItIsRemoved)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& onServer = MakeView(m_Server, id);
    NetworkView& onClient = MakeView(m_Client, id);
    int value = 3;
    onClient.RPCCall("Hit", 6, &value);
    ASSERT_TRUE(Pump({ m_Server, m_Client }, [&] { return m_Server->GetRPCBufferSize() == 1; }));
    EXPECT_TRUE(Pump({ m_Server, m_Client }, [&] { return Calls(onServer) == 1; }));

    // The later client gets it right after its initialisation.
    NetworkManager* later = AddClient();
    NetworkView& onLater = MakeView(later, id);
    ASSERT_TRUE(ConnectClient(later));
    EXPECT_TRUE(Pump({ m_Server, m_Client, later }, [&] { return Calls(onLater) == 1; }));
    EXPECT_EQ(m_Scripts.calls[&onLater.GetGameObject()][0], 3);

    // A client's removal of every call of anyone on any view empties the server's buffer.
    NetworkViewID all;
    m_Client->RemoveRPCs(-1, all, 0xFFFFFFFFu);
    EXPECT_TRUE(Pump({ m_Server, m_Client, later }, [&] { return m_Server->GetRPCBufferSize() == 0; }));
}

TEST_F(NetworkRPCTest, ServerRemovalsPickByPlayerViewAndGroup)
{
    ASSERT_TRUE(StartServer());
    NetworkViewID first;
    first.SetAllocatedID(1);
    NetworkViewID second;
    second.SetAllocatedID(2);
    RakNet::BitStream data;
    data.Write(static_cast<int32_t>(1));
    m_Server->AddRPC("Hit", 1, first, 0, data);
    m_Server->AddRPC("Hit", 2, first, 3, data);
    m_Server->AddRPC("Hit", 1, second, 0, data);
    m_Server->RemoveRPCs(1, first, 0xFFFFFFFFu);
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 2u);
    // Group 3 is outside the mask: nothing of player 2 goes.
    m_Server->RemoveRPCs(2, NetworkViewID(), 1u);
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 2u);
    m_Server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 0u);
}

TEST_F(NetworkRPCTest, CallsThatCannotGoOutSayWhy)
{
    NetworkViewID id;
    id.SetAllocatedID(1);
    NetworkView& view = MakeView(m_Client, id);
    int value = 1;
    ConsoleCapture console;
    view.RPCCall("Hit", 2, &value);
    EXPECT_TRUE(console.Logged("Can't send RPC function since no connection was started."));
    EXPECT_TRUE(m_Scripts.calls.empty());

    ASSERT_TRUE(StartServer());
    NetworkView& onServer = MakeView(m_Server, id);
    console.Clear();
    onServer.RPCCallSpecificTarget("Hit", 5, &value);
    EXPECT_TRUE(console.Logged("Can't send RPC function because the target is not connected to the server."));
}
