// The legacy networking from C#: two engine peers on 127.0.0.1 in this process, driven by the
// scripts' static calls (made with the peer in the context), their RPC methods of every parameter
// type, an observed script's state stream and the calls of the services not built yet.
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/MonoNetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Platform/RakNet/BitStream.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using NetworkTestSupport::CountMessages;
using NetworkTestSupport::DestroyLoopbackManager;
using NetworkTestSupport::MakeLoopbackManager;
using NetworkTestSupport::RecordMessage;
using NetworkTestSupport::s_Messages;

const char* const kTestRPCNames[] = { "Values", "Arrays", "Count", "Texts", "Throws" };

class LegacyNetworkingBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        ASSERT_TRUE(MonoStarted());
        PrepareManagerContextForTests();
        m_PreviousManager = GetManagerPtrFromContext(kNetworkManager);
        m_PreviousScripts = GetNetworkScriptRPC();
        InitializeNetworkScripting();
        // The script classes may have been cached before this test installed the RPC callback.
        for (const char* name : kTestRPCNames)
            RegisterRPC(name);
        m_Server = MakeLoopbackManager();
        m_Client = MakeLoopbackManager();
        Use(m_Server);
        s_Messages.clear();
        SetNetworkMessageObserverForTests(RecordMessage);
    }
    void TearDown() override
    {
        // The objects leave their managers before the managers go.
        ScriptComponentTest::TearDown();
        DestroyLoopbackManager(m_Client);
        DestroyLoopbackManager(m_Server);
        SetManagerPtrInContext(kNetworkManager, m_PreviousManager);
        CleanupNetworkScripting();
        SetNetworkScriptRPC(m_PreviousScripts);
        SetNetworkMessageObserverForTests(nullptr);
        s_Messages.clear();
    }

    // The peer the scripts' static calls reach.
    static void Use(NetworkManager* peer) { SetManagerPtrInContext(kNetworkManager, peer); }

    bool Pump(const std::function<bool()>& condition)
    {
        const RakNet::TimeMS start = RakNet::GetTimeMS();
        while (RakNet::GetTimeMS() - start < 3000)
        {
            m_Server->NetworkUpdate();
            m_Client->NetworkUpdate();
            if (condition())
                return true;
            RakSleep(1);
        }
        return false;
    }

    // A static call of the test scripts with the peer in the context; the server stays there after.
    std::string Call(NetworkManager* peer, const char* method, void** arguments = nullptr)
    {
        Use(peer);
        const std::string result = CallTestScriptForString("LegacyNetworking", method, arguments);
        Use(m_Server);
        return result;
    }

    bool StartServer()
    {
        int connections = 4;
        void* start[] = { &connections };
        return Call(m_Server, "StartServer", start) == "NoError";
    }
    // The client's connect from a script, to the server's port.
    bool ConnectClient(const char* password)
    {
        int port = m_Server->GetPort();
        void* connect[] = { &port, MonoStringNew(password) };
        return Call(m_Client, "Connect", connect) == "NoError";
    }
    // Starts the server and connects the client from scripts, and waits for both ends.
    bool StartAndConnect()
    {
        return StartServer() && ConnectClient("")
            && Pump([&] { return m_Client->IsClient() && m_Server->GetConnectionCount() == 1; });
    }

    // A game object of the peer with a network view of the id (not synchronised unless asked) and
    // the scripts.
    NetworkView& MakeNetworkObject(NetworkManager* peer, const char* name, const NetworkViewID& id,
        std::initializer_list<const char*> scripts, int synchronization = kNetworkSyncOff)
    {
        Use(peer);
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        NetworkView* view = VELTO_NEW(NetworkView, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(view);
        gameObject->AddComponentInternal(view);
        view->Reset();
        view->SetStateSynchronization(synchronization);
        view->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        view->SetViewID(id);
        for (const char* script : scripts)
            AddScript(*gameObject, TestScriptClass(script));
        Use(m_Server);
        return *view;
    }
    static NetworkViewID SceneViewID(uint32_t id)
    {
        NetworkViewID viewID;
        viewID.SetSceneID(id);
        return viewID;
    }
    static MonoObject* Wrapper(Object* object) { return Scripting::ScriptingWrapperFor(object); }

    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
    Object* m_PreviousManager = nullptr;
    INetworkScriptRPC* m_PreviousScripts = nullptr;
};

TEST_F(LegacyNetworkingBindingTest, ScriptsStartAServerConnectAClientAndHearTheHandshake)
{
    AddScript(*MakeGameObject("events"), TestScriptClass("NetworkEvents"));
    ASSERT_TRUE(StartAndConnect());
    const std::string heard = Recorded();
    EXPECT_NE(std::string::npos, heard.find("OnServerInitialized 0")) << heard;
    EXPECT_NE(std::string::npos, heard.find("OnConnectedToServer")) << heard;
    EXPECT_NE(std::string::npos, heard.find("OnPlayerConnected 1")) << heard;
    // Each end sees the other at its loopback address.
    EXPECT_EQ("Server server True client False player 0 connections 1@127.0.0.1", Call(m_Server, "State"));
    EXPECT_EQ("Client server False client True player 1 connections 0@127.0.0.1", Call(m_Client, "State"));
    MonoObject* port = CallTestScript("LegacyNetworking", "ListenPort");
    ASSERT_NE(nullptr, port);
    EXPECT_EQ(m_Server->GetPort(), *static_cast<int*>(mono_object_unbox(port)));
}

TEST_F(LegacyNetworkingBindingTest, AWrongPasswordFailsTheConnectAndAnEmptyListIsRefused)
{
    m_Server->SetIncomingPassword("right");
    ASSERT_TRUE(StartServer());
    ConsoleCapture console;
    ASSERT_TRUE(ConnectClient("wrong"));
    EXPECT_TRUE(Pump([] { return CountMessages("OnFailedToConnect", 23) == 1; }));
    EXPECT_FALSE(m_Client->IsClient());
    EXPECT_TRUE(console.Contains("refused our connection because we did not set the correct password"));

    console.Clear();
    EXPECT_EQ("EmptyConnectTarget", Call(m_Client, "ConnectToNone"));
    EXPECT_TRUE(console.Contains("Empty host IP list given in Connect"));
}

TEST_F(LegacyNetworkingBindingTest, AClientsRPCOfEveryParameterTypeRunsOnceOnEachPeer)
{
    MakeNetworkObject(m_Server, "server-peer", SceneViewID(1), { "NetworkRPCs" });
    NetworkView& onClient = MakeNetworkObject(m_Client, "client-peer", SceneViewID(1), { "NetworkRPCs" });
    ASSERT_TRUE(StartAndConnect());
    Recorded();

    // To all: the caller runs it at once, as sent by itself, and the server when it arrives.
    int all = 2;
    void* values[] = { Wrapper(&onClient), &all };
    Call(m_Client, "SendValues", values);
    const std::string expected = "Values True 42 1.5 h\xc3\xa9 1 SceneID: 1 Level Prefix: 0 1/2/3 0.5 1 True from 1";
    EXPECT_EQ("client-peer " + expected, Recorded());
    ASSERT_TRUE(
        Pump([&] { return !m_Server->GetPlayerAddresses().empty() && Recorded() == "server-peer " + expected; }));

    // To the server only: arrays of every element type, in their raw storage.
    int server = 0;
    void* arrays[] = { Wrapper(&onClient), &server };
    Call(m_Client, "SendArrays", arrays);
    EXPECT_EQ("", Recorded());
    std::string arrived;
    EXPECT_TRUE(Pump([&] { return !(arrived = Recorded()).empty(); }));
    EXPECT_EQ("server-peer Arrays TrueFalse 01-FF -7,8 0.25 1 SceneID: 1 Level Prefix: 0 4/5/6 1", arrived);
}

TEST_F(LegacyNetworkingBindingTest, AClientsBufferedRPCIsKeptByTheServerUntilTheClientRemovesThemAll)
{
    MakeNetworkObject(m_Server, "server-peer", SceneViewID(2), { "NetworkRPCs" });
    NetworkView& onClient = MakeNetworkObject(m_Client, "client-peer", SceneViewID(2), { "NetworkRPCs" });
    ASSERT_TRUE(StartAndConnect());
    Recorded();
    int allBuffered = 6;
    int value = 5;
    void* arguments[] = { Wrapper(&onClient), &allBuffered, &value };
    Call(m_Client, "SendCount", arguments);
    EXPECT_EQ("client-peer Count 5", Recorded());
    ASSERT_TRUE(Pump([&] { return m_Server->GetRPCBufferSize() == 1; }));
    EXPECT_EQ("server-peer Count 5", Recorded());

    Call(m_Client, "RemoveAllBuffered");
    EXPECT_TRUE(Pump([&] { return m_Server->GetRPCBufferSize() == 0; }));
}

TEST_F(LegacyNetworkingBindingTest, AServersBufferedRPCReachesAClientThatConnectsLater)
{
    NetworkView& onServer = MakeNetworkObject(m_Server, "server-peer", SceneViewID(3), { "NetworkRPCs" });
    MakeNetworkObject(m_Client, "client-peer", SceneViewID(3), { "NetworkRPCs" });
    ASSERT_TRUE(StartServer());
    Recorded();
    int allBuffered = 6;
    int value = 7;
    void* arguments[] = { Wrapper(&onServer), &allBuffered, &value };
    Call(m_Server, "SendCount", arguments);
    EXPECT_EQ("server-peer Count 7", Recorded());
    EXPECT_EQ(1, m_Server->GetRPCBufferSize());

    // The client was not there when it was sent; it hears it once it joins.
    ASSERT_TRUE(ConnectClient(""));
    std::string arrived;
    EXPECT_TRUE(Pump([&] { return !(arrived = Recorded()).empty(); }));
    EXPECT_EQ("client-peer Count 7", arrived);
}

TEST_F(LegacyNetworkingBindingTest, ASendIsCheckedAgainstTheDeclarationOfEveryScriptWithTheMethod)
{
    struct Refusal
    {
        int which;
        const char* error;
    };
    const Refusal refusals[] = {
        { 0,
            "Sending RPC 'Count' failed because the number of supplied parameters doesn't match the RPC declaration. "
            "Expected 1 but got 0 parameters." },
        { 1,
            "Sending RPC 'Count' failed because the number of supplied parameters doesn't match the rpc declaration. "
            "Expected 1 but got 3 parameters." },
        { 2, "Sending RPC failed because 'Count' parameter 0 was null" },
        { 3,
            "Sending RPC failed because 'Count' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got "
            "'String'" },
        { 4, "Sending RPC failed because 'Texts' parameter 0 (String[]) is not supported." },
        { 5, "RPC call failed because the function 'NotMarked' in 'NetworkRPCs' does not have the RPC attribute." },
        { 6,
            "RPC call failed because the function 'Missing' does not exist in the any script attached "
            "to'server-peer'" },
        { 7,
            "Sending RPC 'Values' failed because the number of supplied parameters doesn't match the rpc declaration. "
            "Expected 9 but got 7 parameters." },
    };
    NetworkView& view = MakeNetworkObject(m_Server, "server-peer", SceneViewID(3), { "NetworkRPCs" });
    ASSERT_TRUE(StartServer());
    Recorded();
    for (const Refusal& refusal : refusals)
    {
        ConsoleCapture console;
        int which = refusal.which;
        void* arguments[] = { Wrapper(&view), &which };
        Call(m_Server, "SendBad", arguments);
        EXPECT_TRUE(console.Contains(refusal.error)) << refusal.which << ": " << console.Get();
        EXPECT_EQ("", Recorded()) << refusal.which;
    }
    // Before any connection nothing is sent at all.
    ConsoleCapture console;
    int others = 1;
    int value = 1;
    NetworkView& unconnected = MakeNetworkObject(m_Client, "client-peer", SceneViewID(3), { "NetworkRPCs" });
    void* arguments[] = { Wrapper(&unconnected), &others, &value };
    Call(m_Client, "SendCount", arguments);
    EXPECT_TRUE(console.Contains("Can't send RPC function since no connection was started."));
}

TEST_F(LegacyNetworkingBindingTest, AnRPCThatThrowsInOneScriptIsTakenByTheNextScriptWithTheMethod)
{
    NetworkView& view
        = MakeNetworkObject(m_Server, "server-peer", SceneViewID(4), { "NetworkRPCs", "NetworkRPCsAgain" });
    ASSERT_TRUE(StartServer());
    Recorded();
    ConsoleCapture console;
    int value = 3;
    void* arguments[] = { Wrapper(&view), &value };
    Call(m_Server, "SendThrows", arguments);
    EXPECT_TRUE(console.Contains("Throws 3")) << console.Get();
    EXPECT_EQ("server-peer Throws again 3", Recorded());
}

TEST_F(LegacyNetworkingBindingTest, AnObservedScriptWritesItsStateOnTheOwnerAndReadsItOnTheClient)
{
    ASSERT_TRUE(StartServer());
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& owned
        = MakeNetworkObject(m_Server, "server-state", id, { "SerializedState" }, kReliableDeltaCompressed);
    NetworkView& copy
        = MakeNetworkObject(m_Client, "client-state", id, { "SerializedState" }, kReliableDeltaCompressed);
    for (NetworkView* view : { &owned, &copy })
    {
        int reliable = kReliableDeltaCompressed;
        void* observe[] = { Wrapper(view), Wrapper(view->GetGameObject().GetComponentPtrAtIndex(2)), &reliable };
        EXPECT_EQ("True ReliableDeltaCompressed", Call(m_Server, "Observe", observe));
    }
    int number = 7;
    float real = 2.5f;
    MonoString* text = MonoStringNew("abc");
    MonoBoolean flag = 1;
    void* state[] = { Wrapper(owned.GetGameObject().GetComponentPtrAtIndex(2)), &number, &real, text, &flag };
    Call(m_Server, "SetState", state);
    Recorded();

    ASSERT_TRUE(ConnectClient(""));
    std::string read;
    EXPECT_TRUE(Pump([&] { return !(read = Recorded()).empty(); }));
    EXPECT_EQ("client-state read 7 2.5 abc True from 0", read);
    // The stream a script kept after its call reaches no packer any more.
    EXPECT_EQ("CHECK_PTR", CallTestScriptForString("LegacyNetworking", "UseKeptStream"));
}

TEST_F(LegacyNetworkingBindingTest, AClientsInstantiateGivesEveryCopyTheSameViewsAndTellsItsScripts)
{
    // The prefab: a root, its child and grandchild, each with a network view; the grandchild's
    // script hears who made its copy.
    Use(m_Server);
    Velto::GameObject* levels[3] = {};
    const char* names[3] = { "prefab", "child", "grandchild" };
    for (int level = 0; level < 3; ++level)
    {
        levels[level] = MakeGameObject(names[level]);
        Velto::Transform* transform = AddTransform(*levels[level]);
        if (level > 0)
            transform->SetParent(levels[level - 1]->QueryComponentTransform());
        NetworkView* view = VELTO_NEW(NetworkView, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(view);
        levels[level]->AddComponentInternal(view);
        view->Reset();
        view->SetStateSynchronization(kNetworkSyncOff);
        view->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    AddScript(*levels[2], TestScriptClass("InstantiateWatcher"));
    NetworkManager::AssetToPrefab prefabs;
    prefabs[VeltoGUID(1, 2, 3, 4)] = PPtr<Velto::GameObject>(levels[0]);
    m_Server->SetAssetToPrefab(prefabs);
    m_Client->SetAssetToPrefab(prefabs);
    ASSERT_TRUE(StartAndConnect());
    Recorded();

    int group = 0;
    void* arguments[] = { Wrapper(levels[0]), &group };
    const std::string rootID = Call(m_Client, "Instantiate", arguments);
    EXPECT_EQ("grandchild instantiated by 1", Recorded());
    std::vector<NetworkViewID> ids;
    for (NetworkView* view : m_Client->GetAllNetworkViews())
        if (view->GetViewID().IsAllocatedID() && !view->GetViewID().IsUnassigned())
            ids.push_back(view->GetViewID());
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(ids[0].ToString(), rootID);
    ASSERT_TRUE(Pump([&] { return m_Server->ViewIDToNetworkView(ids[2]) != nullptr; }));
    EXPECT_EQ("grandchild instantiated by 1", Recorded());
    for (const NetworkViewID& id : ids)
        EXPECT_NE(nullptr, m_Server->ViewIDToNetworkView(id)) << id.ToString();

    // The client destroys its copy everywhere.
    NetworkView* serverRoot = m_Server->ViewIDToNetworkView(ids[0]);
    ASSERT_NE(nullptr, serverRoot);
    Velto::GameObject& serverCopy = serverRoot->GetGameObject();
    Velto::GameObject& clientCopy = m_Client->ViewIDToNetworkView(ids[0])->GetGameObject();
    Velto::DestroyObjectHighLevel(&clientCopy);
    Velto::DestroyObjectHighLevel(&serverCopy);
}

TEST_F(LegacyNetworkingBindingTest, AClientsDestroyOfTheServersViewRemovesItOnEveryPeer)
{
    ASSERT_TRUE(StartAndConnect());
    const NetworkViewID id = m_Server->AllocateViewID();
    NetworkView& onServer = MakeNetworkObject(m_Server, "server-owned", id, {});
    NetworkView& onClient = MakeNetworkObject(m_Client, "client-copy", id, {});
    const int serverObject = onServer.GetGameObject().GetInstanceID();
    const int clientObject = onClient.GetGameObject().GetInstanceID();
    void* arguments[] = { Wrapper(&onClient) };
    Call(m_Client, "DestroyView", arguments);
    // Destruction happens at the end of the frame, as a script's destroy does.
    EXPECT_TRUE(Pump(
        [&]
        {
            Frame();
            return Object::IDToPointer(serverObject) == nullptr && Object::IDToPointer(clientObject) == nullptr;
        }));
}

TEST_F(LegacyNetworkingBindingTest, ArrivingParametersThatRunPastTheMessageAreRefusedBeforeAnyArrayIsMade)
{
    NetworkView& view = MakeNetworkObject(m_Server, "server-peer", SceneViewID(6), { "NetworkRPCs" });
    struct Body
    {
        const char* what;
        std::vector<uint32_t> words;
    };
    // Arrays(bool[], byte[], ...): a first count far beyond the message, then one just beyond it.
    const Body bodies[] = { { "a count of 2^32 - 1", { 0xFFFFFFFFu } }, { "a count one past the data", { 5u, 0u } } };
    for (const Body& body : bodies)
    {
        RakNet::BitStream stream;
        for (uint32_t word : body.words)
            stream.Write(word);
        ConsoleCapture console;
        EXPECT_FALSE(GetMonoNetworkScriptRPC().UnpackAndInvoke(
            view.GetGameObject(), "Arrays", stream, UNASSIGNED_SYSTEM_ADDRESS, view.GetViewID(), 0, &view))
            << body.what;
        EXPECT_TRUE(console.Contains("Failed to invoke arriving RPC method because the parameters didn't match the "
                                     "function declaration. 'Arrays' of 'NetworkRPCs'."))
            << body.what << ": " << console.Get();
        EXPECT_EQ("", Recorded()) << body.what;
    }
}

TEST_F(LegacyNetworkingBindingTest, TheStreamSendsACharactersLowByteAndABoolOfAnyIntAsOneBit)
{
    MonoClass* streamClass = GetCoreScriptingClasses().bitStream;
    ASSERT_NE(nullptr, streamClass);
    MonoObject* managed = scripting_object_new(streamClass);
    ScriptingObjectWithIntPtrField<BitstreamPacker> field(managed);

    RakNet::BitStream written;
    BitstreamPacker writer(written, false);
    field.SetPtr(&writer);
    int character = 0x263A;
    void* writeChar[] = { managed, &character };
    MonoObject* kept = CallTestScript("LegacyNetworking", "WriteChar", writeChar);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(0x263A, *static_cast<int*>(mono_object_unbox(kept)));
    ASSERT_EQ(8u, written.GetNumberOfBitsUsed());
    EXPECT_EQ(0x3A, written.GetData()[0]);
    int five = 5;
    void* writeBool[] = { managed, &five };
    EXPECT_EQ("True 1", CallTestScriptForString("LegacyNetworking", "WriteBool", writeBool));
    EXPECT_EQ(9u, written.GetNumberOfBitsUsed());
    EXPECT_EQ(0x80, written.GetData()[1]);

    // Reading replaces the low byte and keeps the high one.
    const unsigned char byte = 0x41;
    RakNet::BitStream source(&byte, 1, true);
    BitstreamPacker reader(source, true);
    field.SetPtr(&reader);
    int high = 0x2600;
    void* readChar[] = { managed, &high };
    MonoObject* read = CallTestScript("LegacyNetworking", "WriteChar", readChar);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(0x2641, *static_cast<int*>(mono_object_unbox(read)));
    field.SetPtr(nullptr);
}

TEST_F(LegacyNetworkingBindingTest, SettingsViewIDsAndGroupsReadBackAsTheManagerKeepsThem)
{
    {
        ConsoleCapture console;
        EXPECT_EQ("200 10.1.2.3:4464 secret True 30 Informational 10.1.2.3", Call(m_Server, "Settings"));
        EXPECT_TRUE(console.Contains("Cannot resolve the proxy address ''")) << console.Get();
    }
    EXPECT_EQ(100, m_Server->GetMinimumAllocatableViewIDs());
    void* password[] = { MonoStringNew("pw") };
    EXPECT_EQ("pw||Disconnected", Call(m_Server, "Disconnect", password));
    {
        ConsoleCapture console;
        EXPECT_EQ("True|AllocatedID: 0|True", Call(m_Server, "ViewIDs"));
        console.Clear();
        EXPECT_EQ("True", Call(m_Server, "MessageInfoWithoutView"));
        EXPECT_TRUE(console.Contains("No NetworkView is assigned to this NetworkMessageInfo object."));
    }
    ASSERT_TRUE(StartServer());
    EXPECT_EQ("AllocatedID: 1 mine True owner 0", Call(m_Server, "AllocateViewID"));

    NetworkView& view = MakeNetworkObject(m_Server, "grouped", SceneViewID(5), {});
    int group = 3;
    void* three[] = { Wrapper(&view), &group };
    EXPECT_EQ("3", Call(m_Server, "SetGroup", three));
    ConsoleCapture console;
    int tooLarge = 32;
    void* thirtyTwo[] = { Wrapper(&view), &tooLarge };
    EXPECT_EQ("3", Call(m_Server, "SetGroup", thirtyTwo));
    EXPECT_TRUE(console.Contains("Groups must be between 0 and 31."));
}

TEST_F(LegacyNetworkingBindingTest, TheServicesNotBuiltYetAnswerTheirDefaultsAndPingsEnd)
{
    ConsoleCapture console;
    EXPECT_EQ("0.0.0.0:50005|0.0.0.0:10737|0.0.0.0:23466|10 False 0|Error|False", Call(m_Server, "Services"));
    EXPECT_TRUE(console.Contains("MasterServer.RegisterHost has no effect")) << console.Get();
    EXPECT_TRUE(console.Contains("Network.TestConnection has no effect"));
    EXPECT_TRUE(console.Contains("Network.useNat has no effect"));
    // A ping that cannot run ends at once without a time; destroyed, it is not done, and a second
    // destroy changes nothing.
    EXPECT_EQ("True -1 127.0.0.1 False", Call(m_Server, "PingWithoutThread"));
}
} // namespace
