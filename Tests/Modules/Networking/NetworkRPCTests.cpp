#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"

#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkMessageInfo.h"
#include "Modules/Networking/NetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/SceneGraph/DelayedDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"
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
    // A script's state is one int: what it holds when writing, what arrived when reading.
    bool SerializeNetworkView(Velto::Component&, BitstreamPacker& packer, NetworkMessageInfo& info) override
    {
        uint32_t value = scriptState;
        packer.Serialize(value);
        if (packer.IsReading())
        {
            receivedState = value;
            lastInfo = info;
        }
        return packer.HasChanged();
    }
    std::map<const Velto::GameObject*, std::vector<int>> calls;
    uint32_t scriptState = 0;
    uint32_t receivedState = 0;
    NetworkMessageInfo lastInfo = { 0.0, 0, NetworkViewID() };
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
        for (MonoBehaviour* behaviour : m_Behaviours)
        {
            Velto::RemoveComponentFromGameObjectInternal(*behaviour);
            DestroySingleObject(behaviour);
        }
        m_Behaviours.clear();
        StopRecordingDestruction();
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

    // Destruction as scripts ask for it, at the end of the frame: the objects are recorded, not
    // destroyed, so the fixture still frees them.
    void StartRecordingDestruction()
    {
        SetTimeSource(&m_Clock);
        m_Delayed = VELTO_NEW(DelayedCallManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Delayed);
        m_PreviousDelayed = GetManagerPtrFromContext(kDelayedCallManager);
        SetManagerPtrInContext(kDelayedCallManager, m_Delayed);
        s_Destroyed.clear();
        SetHighLevelDestroyFunction([](Object* object, bool) { s_Destroyed.push_back(object); });
    }
    void EndFrame()
    {
        m_Clock.m_Frame += 1.0;
        ++m_Clock.m_FrameCount;
        m_Delayed->Update(DelayedCallManager::kDelayedCallFrame);
    }
    void StopRecordingDestruction()
    {
        if (m_Delayed == nullptr)
            return;
        SetHighLevelDestroyFunction(nullptr);
        DestroySingleObject(m_Delayed);
        m_Delayed = nullptr;
        SetManagerPtrInContext(kDelayedCallManager, m_PreviousDelayed);
        SetTimeSource(nullptr);
    }
    static bool WasDestroyed(const NetworkView& view)
    {
        return std::find(s_Destroyed.begin(), s_Destroyed.end(), view.GetGameObjectPtr()) != s_Destroyed.end();
    }

    static std::vector<Object*> s_Destroyed;
    ManualClock m_Clock;
    DelayedCallManager* m_Delayed = nullptr;
    Object* m_PreviousDelayed = nullptr;
    // A script on the view's object, observed by the view.
    void ObserveScript(NetworkView& view)
    {
        MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(behaviour);
        m_Behaviours.push_back(behaviour);
        view.GetGameObject().AddComponentInternal(behaviour);
        view.SetObserved(behaviour);
    }

    std::vector<MonoBehaviour*> m_Behaviours;
    FakeScriptRPC m_Scripts;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<NetworkView*> m_Views;
};
std::vector<Object*> NetworkRPCTest::s_Destroyed;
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

TEST_F(NetworkRPCTest, AClientsDestroyOfTheServersViewRemovesItOnEveryPeer)
{
    ASSERT_TRUE(StartServer());
    NetworkManager* other = AddClient();
    ASSERT_TRUE(ConnectClient(m_Client));
    ASSERT_TRUE(ConnectClient(other));
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& onServer = MakeView(m_Server, id);
    NetworkView& onClient = MakeView(m_Client, id);
    NetworkView& onOther = MakeView(other, id);
    StartRecordingDestruction();

    m_Client->DestroyDelayed(id);
    ASSERT_TRUE(Pump({ m_Server, m_Client, other },
        [&]
        {
            EndFrame();
            return WasDestroyed(onServer) && WasDestroyed(onOther);
        }));
    EXPECT_TRUE(WasDestroyed(onClient));
    Pump(
        { m_Server, m_Client, other }, [] { return false; }, 100);
    EndFrame();
    EXPECT_EQ(s_Destroyed.size(), 3u);

    ConsoleCapture console;
    NetworkViewID missing;
    missing.SetAllocatedID(999);
    m_Server->DestroyDelayed(missing);
    EXPECT_TRUE(console.Contains("Couldn't destroy object because the associate network view was not found"));
    console.Clear();
    m_Client->DestroyPlayerObjects(0);
    EXPECT_TRUE(console.Logged("A client can only destroy his own player objects, 0 is a remote player"));
}

namespace
{
template<class T>
Object* ProduceRealForNetworkTests(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW(T, label)(label, mode);
}

// While it lives, copies of game objects, transforms and network views are the real classes.
class ScopedRealNetworkFactories
{
public:
    ScopedRealNetworkFactories()
    {
        Swap(kClassIDGameObject, &ProduceRealForNetworkTests<Velto::GameObject>);
        Swap(kClassIDTransform, &ProduceRealForNetworkTests<Velto::Transform>);
        Swap(kClassIDNetworkView, &ProduceRealForNetworkTests<NetworkView>);
    }
    ~ScopedRealNetworkFactories()
    {
        for (const auto& saved : m_Saved)
            Object::ClassIDToRTTI(saved.first)->factory = saved.second;
    }

private:
    void Swap(int classID, Object::FactoryFunction* factory)
    {
        m_Saved.emplace_back(classID, Object::ClassIDToRTTI(classID)->factory);
        Object::ClassIDToRTTI(classID)->factory = factory;
    }
    std::vector<std::pair<int, Object::FactoryFunction*>> m_Saved;
};

// The views of a manager whose ids are the given ones, in that order; empty when any is missing.
std::vector<NetworkView*> ViewsWithIDs(NetworkManager& manager, const std::vector<NetworkViewID>& ids)
{
    std::vector<NetworkView*> found;
    for (const NetworkViewID& id : ids)
        for (NetworkView* view : manager.GetAllNetworkViews())
            if (view->GetViewID() == id)
                found.push_back(view);
    return found.size() == ids.size() ? found : std::vector<NetworkView*>();
}
} // namespace

TEST_F(NetworkRPCTest, AnInstantiatedPrefabHasTheSameViewIdsOnEveryPeer)
{
    ScopedRealNetworkFactories factories;
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    // The prefab: a root, its child and grandchild, each with a network view that sends no state.
    TestSceneNode root = m_Nodes->Make("prefab");
    TestSceneNode child = m_Nodes->Make("child", root.transform);
    TestSceneNode grandchild = m_Nodes->Make("grandchild", child.transform);
    for (TestSceneNode* node : { &root, &child, &grandchild })
    {
        NetworkView* view = VELTO_NEW(NetworkView, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(view);
        m_Views.push_back(view);
        node->gameObject->AddComponentInternal(view);
        view->Reset();
        view->SetStateSynchronization(kNetworkSyncOff);
    }
    root.gameObject->Activate();
    const std::vector<NetworkView*> prefabViews = m_Views;
    const auto isCopy = [&](const NetworkView* view)
    { return std::find(prefabViews.begin(), prefabViews.end(), view) == prefabViews.end(); };
    NetworkManager::AssetToPrefab prefabs;
    prefabs[VeltoGUID(1, 2, 3, 4)] = PPtr<Velto::GameObject>(root.gameObject);
    m_Server->SetAssetToPrefab(prefabs);
    m_Client->SetAssetToPrefab(prefabs);

    Object* clone = m_Server->Instantiate(*root.gameObject, Vector3f(1.0f, 0.0f, 0.0f), Quaternionf::identity(), 0);
    ASSERT_NE(clone, nullptr);
    Velto::GameObject& serverCopy = *static_cast<Velto::GameObject*>(clone);
    std::vector<NetworkView*> serverViews;
    std::vector<NetworkViewID> ids;
    for (NetworkView* view : m_Server->GetAllNetworkViews())
        if (isCopy(view))
        {
            serverViews.push_back(view);
            ids.push_back(view->GetViewID());
        }
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].GetIndex(), 1u);
    EXPECT_EQ(ids[2].GetIndex(), 3u);
    EXPECT_EQ(serverViews[0]->GetGameObjectPtr(), &serverCopy);
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 1u);

    ASSERT_TRUE(Pump({ m_Server, m_Client }, [&] { return !ViewsWithIDs(*m_Client, ids).empty(); }));
    const std::vector<NetworkView*> clientViews = ViewsWithIDs(*m_Client, ids);
    EXPECT_STREQ(clientViews[1]->GetGameObject().GetName(), "child");
    EXPECT_EQ(clientViews[1]->GetGameObject().QueryComponentTransform()->GetParent(),
        clientViews[0]->GetGameObject().QueryComponentTransform());
    EXPECT_EQ(clientViews[0]->GetGameObject().QueryComponentTransform()->GetPosition(), Vector3f(1.0f, 0.0f, 0.0f));

    // A prefab the map does not name is refused before anything is sent.
    TestSceneNode stray = m_Nodes->Make("stray");
    ConsoleCapture console;
    EXPECT_EQ(m_Server->Instantiate(*stray.gameObject, Vector3f(), Quaternionf::identity(), 0), nullptr);
    EXPECT_TRUE(console.Logged("The object stray must be a prefab in the project view."));
    EXPECT_EQ(m_Server->GetRPCBufferSize(), 1u);

    Velto::GameObject& clientCopy = clientViews[0]->GetGameObject();
    Velto::DestroyObjectHighLevel(&clientCopy);
    Velto::DestroyObjectHighLevel(&serverCopy);
}

TEST_F(NetworkRPCTest, AnObservedScriptSerializesItsOwnState)
{
    ASSERT_TRUE(StartServer());
    ASSERT_TRUE(ConnectClient(m_Client));
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& onServer = MakeView(m_Server, id);
    NetworkView& onClient = MakeView(m_Client, id);
    for (NetworkView* view : { &onServer, &onClient })
    {
        ObserveScript(*view);
        view->SetStateSynchronization(kReliableDeltaCompressed);
        view->RemoveFromManager();
        view->AddToManager();
    }
    m_Scripts.scriptState = 42;
    ASSERT_TRUE(Pump({ m_Server, m_Client }, [&] { return m_Scripts.receivedState == 42; }));
    // The reader learns who sent it, and when.
    EXPECT_EQ(m_Scripts.lastInfo.sender, 0);
    EXPECT_GE(m_Scripts.lastInfo.timestamp, 0.0);
    EXPECT_EQ(m_Scripts.lastInfo.viewID, id);
}
