#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"

#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <memory>

namespace
{
using namespace NetworkTestSupport;

class NetworkViewTest : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        m_Nodes.reset(new SceneNodeFactory());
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
        NetworkManagerFixture::TearDown();
    }

    // A view on an active game object, observing its Transform, joined to the manager.
    NetworkView& MakeView(NetworkManager* manager, TestSceneNode* node = nullptr)
    {
        SetManagerPtrInContext(kNetworkManager, manager);
        TestSceneNode made = m_Nodes->Make("networked");
        made.gameObject->Activate();
        NetworkView* view = VELTO_NEW(NetworkView, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(view);
        m_Views.push_back(view);
        made.gameObject->AddComponentInternal(view);
        view->Reset();
        view->AwakeFromLoad(kDefaultAwakeFromLoad);
        SetManagerPtrInContext(kNetworkManager, m_Server);
        if (node != nullptr)
            *node = made;
        return *view;
    }

    uint64_t MessagesSentByServer() const
    {
        RakNetStatistics statistics;
        m_Server->GetPeer()->GetStatistics(UNASSIGNED_SYSTEM_ADDRESS, &statistics);
        return statistics.messagesSent;
    }

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<NetworkView*> m_Views;
};
} // namespace

TEST_F(NetworkViewTest, AViewKeepsItsGroupScopeAndInitialStateByPlayer)
{
    NetworkView& view = MakeView(m_Server);
    EXPECT_EQ(view.GetManager(), m_Server);
    EXPECT_EQ(view.GetObserved(), view.GetGameObject().QueryComponentTransform());
    view.SetGroup(5);
    ConsoleCapture console;
    view.SetGroup(32);
    EXPECT_TRUE(console.Logged("Groups must be between 0 and 31."));
    EXPECT_EQ(view.GetGroup(), 5u);

    // A new init index is in scope, and remembered so.
    EXPECT_TRUE(view.CheckScope(3));
    view.SetScope(3, false);
    EXPECT_FALSE(view.CheckScope(3));
    EXPECT_FALSE(view.GetInitStateStatus(2));
    view.SetInitState(2, true);
    EXPECT_TRUE(view.GetInitStateStatus(2));
    console.Clear();
    EXPECT_FALSE(view.SetPlayerScope(8, true));
    EXPECT_TRUE(console.Contains("Player index 8 not found when setting scope in network view"));
    view.ClearInitStateAndOwner();
    EXPECT_FALSE(view.GetInitStateStatus(2));
}

TEST_F(NetworkViewTest, TheServersTransformReachesTheClientAsDeltas)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    TestSceneNode serverNode;
    TestSceneNode clientNode;
    NetworkView& serverView = MakeView(m_Server, &serverNode);
    NetworkView& clientView = MakeView(m_Client, &clientNode);
    const NetworkViewID id = m_Server->AllocateViewID();
    serverView.SetViewID(id);
    clientView.SetViewID(id);
    EXPECT_EQ(serverView.GetOwnerAddress(), m_Server->GetPlayerAddress());
    EXPECT_FALSE(clientView.GetOwnerAddress().IsAssigned());
    EXPECT_EQ(m_Client->ViewIDToNetworkView(id), &clientView);

    // The first update is the initial state, then only what moved beyond its tolerance.
    serverNode.transform->SetLocalPosition(Vector3f(1.0f, 2.0f, 3.0f));
    ASSERT_TRUE(Pump({ m_Server, m_Client },
        [&] { return clientNode.transform->GetLocalPosition() == Vector3f(1.0f, 2.0f, 3.0f); }));
    EXPECT_TRUE(serverView.GetInitStateStatus(m_Server->GetPlayerEntry(1)->initIndex));

    const uint64_t sentBefore = MessagesSentByServer();
    serverNode.transform->SetLocalPosition(Vector3f(1.000001f, 2.0f, 3.0f));
    Pump(
        { m_Server, m_Client }, [] { return false; }, 200);
    EXPECT_EQ(MessagesSentByServer(), sentBefore);
    EXPECT_EQ(clientNode.transform->GetLocalPosition().x, 1.0f);

    serverNode.transform->SetLocalPosition(Vector3f(1.5f, 2.0f, 3.0f));
    EXPECT_TRUE(Pump({ m_Server, m_Client }, [&] { return clientNode.transform->GetLocalPosition().x == 1.5f; }));
    EXPECT_EQ(clientNode.transform->GetLocalPosition().y, 2.0f);
}

TEST_F(NetworkViewTest, AClientIgnoresUpdatesForItsOwnViewAndFromStrangers)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    NetworkView& own = MakeView(m_Client);
    own.SetViewID(m_Client->AllocateViewID());
    ASSERT_TRUE(own.GetOwnerAddress().IsAssigned());
    NetworkView& other = MakeView(m_Client);
    NetworkViewID serverID;
    serverID.SetAllocatedID(1);
    other.SetViewID(serverID);

    const auto update = [](const NetworkViewID& id)
    {
        RakNet::BitStream stream;
        stream.Write(static_cast<unsigned char>(MSG_STATE_UPDATE));
        id.Write(stream);
        return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
    };
    const SystemAddress server = LoopbackAddress(static_cast<unsigned short>(m_Server->GetPort()));
    ConsoleCapture console;
    Deliver(m_Client, update(own.GetViewID()), server);
    EXPECT_TRUE(console.Logged("State update for an object this players owns has been received. Packet was ignored."));
    // From a peer that is not a player the update is dropped before anything else is looked at.
    m_Server->SetDebugLevel(1);
    console.Clear();
    Deliver(m_Client, update(serverID), LoopbackAddress(40000));
    EXPECT_TRUE(console.Contains("and ignored it because the channel 0 is disabled."));
    console.Clear();
    NetworkViewID missing;
    missing.SetAllocatedID(77);
    Deliver(m_Client, update(missing), server);
    EXPECT_TRUE(console.Contains("but the NetworkView doesn't exist"));
}
