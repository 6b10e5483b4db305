// The legacy networking from C#: two engine peers on 127.0.0.1 in this process, driven by the
// scripts' static calls (made with the peer in the context), their RPC methods of every parameter
// type, an observed script's state stream, and the outside services (master server, facilitator,
// tester) as fakes on 127.0.0.1 with the pings.
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/MonoNetworkScriptRPC.h"
#include "Modules/Networking/NetworkView.h"
#include "Modules/Networking/Ping.h"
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
#include "Tests/Modules/Networking/NetworkServicesTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace
{
using NetworkTestSupport::CountMessages;
using NetworkTestSupport::DestroyLoopbackManager;
using NetworkTestSupport::MakeLoopbackManager;
using NetworkTestSupport::RecordMessage;
using NetworkTestSupport::s_Messages;
using NetworkTestSupport::ScopedMasterServerInterface;
using namespace NetworkServiceFakes;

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
        m_MasterServer.emplace();
        ASSERT_NE(nullptr, m_MasterServer->Get());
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
        // The managers unregister from the master server client as they go.
        m_MasterServer.reset();
        SetManagerPtrInContext(kNetworkManager, m_PreviousManager);
        CleanupNetworkScripting();
        SetNetworkScriptRPC(m_PreviousScripts);
        SetNetworkMessageObserverForTests(nullptr);
        s_Messages.clear();
    }

    // The peer the scripts' static calls reach.
    static void Use(NetworkManager* peer) { SetManagerPtrInContext(kNetworkManager, peer); }

    // The peers' frames, the master server client's and the fakes' until the condition holds.
    bool Pump(const std::function<bool()>& condition, std::initializer_list<FakeService*> services = {})
    {
        const RakNet::TimeMS start = RakNet::GetTimeMS();
        while (RakNet::GetTimeMS() - start < 3000)
        {
            m_Server->NetworkUpdate();
            m_Client->NetworkUpdate();
            m_MasterServer->Get()->NetworkUpdate();
            for (FakeService* service : services)
                service->Update();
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

    // A script's text argument.
    static MonoString* Text(const std::string& text) { return MonoStringNew(text); }

    NetworkManager* m_Server = nullptr;
    NetworkManager* m_Client = nullptr;
    std::optional<ScopedMasterServerInterface> m_MasterServer;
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

// Where the system refuses ICMP datagram sockets (Debian's default group range does, even to root),
// a stand-in answers an echo request sent to 127.0.0.1 as the loopback would; everything else
// times out. Pings run one at a time, so the socket's state is the thread's alone.
std::atomic<bool> s_LegacyEchoToLoopback { false };
std::atomic<bool> s_LegacyEchoRequested { false };

int LegacyEchoOpen()
{
    s_LegacyEchoToLoopback = false;
    s_LegacyEchoRequested = false;
    return 3;
}
bool LegacyEchoTimeout(int, int)
{
    return true;
}
bool LegacyEchoConnect(int, const char* ip)
{
    s_LegacyEchoToLoopback = strcmp(ip, "127.0.0.1") == 0;
    return true;
}
long LegacyEchoSend(int, const void* data, size_t length)
{
    s_LegacyEchoRequested = length == kPingRequestSize && static_cast<const unsigned char*>(data)[0] == 8;
    return static_cast<long>(length);
}
long LegacyEchoReceive(int, void*, size_t)
{
    return s_LegacyEchoToLoopback && s_LegacyEchoRequested ? static_cast<long>(kPingRequestSize) : -1;
}
bool LegacyEchoClose(int)
{
    return true;
}
const PingSocketCalls kLegacyEchoCalls
    = { LegacyEchoOpen, LegacyEchoTimeout, LegacyEchoConnect, LegacyEchoSend, LegacyEchoReceive, LegacyEchoClose };

// The system's ICMP socket where it opens, else the stand-in; the pings of the queue have ended
// when it goes.
class LegacyLoopbackEcho
{
public:
    explicit LegacyLoopbackEcho(PingQueue& queue)
        : m_Queue(queue)
    {
        const int probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        m_Live = probe >= 0;
        if (m_Live)
            close(probe);
        else
            SetPingSocketCalls(&kLegacyEchoCalls);
    }
    ~LegacyLoopbackEcho()
    {
        m_Queue.WaitForEnd();
        if (!m_Live)
            SetPingSocketCalls(nullptr);
    }
    LegacyLoopbackEcho(const LegacyLoopbackEcho&) = delete;
    LegacyLoopbackEcho& operator=(const LegacyLoopbackEcho&) = delete;

private:
    PingQueue& m_Queue;
    bool m_Live;
};

// The pings' "done time ip;" texts.
struct LegacyPingState
{
    std::string done;
    int time;
    std::string ip;
};
std::vector<LegacyPingState> ReadPingStates(const std::string& text)
{
    std::vector<LegacyPingState> states;
    size_t start = 0;
    for (size_t end = text.find(';'); end != std::string::npos; start = end + 1, end = text.find(';', start))
    {
        const std::string entry = text.substr(start, end - start);
        const size_t first = entry.find(' ');
        const size_t second = entry.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            break;
        states.push_back({ entry.substr(0, first), std::stoi(entry.substr(first + 1, second - first - 1)),
            entry.substr(second + 1) });
    }
    return states;
}

class LegacyNetworkingServicesTest : public LegacyNetworkingBindingTest
{
protected:
    void SetUp() override
    {
        LegacyNetworkingBindingTest::SetUp();
        // The machine's addresses, as the registration and the tester see them.
        m_Interfaces.Use({ { "192.168.1.5", true }, { "10.0.0.7", true } });
        AddScript(*MakeGameObject("events"), TestScriptClass("NetworkEvents"));
        Recorded();
    }

    // Runs the frames until the scripts heard the text (everything heard is kept in m_Heard).
    bool PumpUntilHeard(const std::string& text, std::initializer_list<FakeService*> services)
    {
        return Pump(
            [&]
            {
                m_Heard += Recorded() + ",";
                return m_Heard.find(text) != std::string::npos;
            },
            services);
    }

    FakeInterfaceList m_Interfaces;
    std::string m_Heard;
};

TEST_F(LegacyNetworkingServicesTest, TheServicesSettingsReadBackAndTheFacilitatorsDefaultHostIsResolved)
{
    {
        ConsoleCapture console;
        EXPECT_EQ("0.0.0.0:50005|0.0.0.0:10737|0.0.0.0:23466 10 False|0 False", Call(m_Server, "Services"));
        // The facilitator's getter resolves its default host, which no one set.
        EXPECT_TRUE(console.Contains("Cannot resolve facilitator address")) << console.Get();
    }
    // The port keeps its low 16 bits.
    void* loopback[] = { Text("127.0.0.1") };
    EXPECT_EQ("127.0.0.1:5000|127.0.0.1:4464|127.0.0.1:6000 3 True", Call(m_Server, "SetServices", loopback));
    EXPECT_EQ(4464, m_Server->GetConnTesterAddress().port);
    EXPECT_EQ(6000, m_MasterServer->Get()->GetMasterServerAddress().port);
    {
        // A text that names no host changes nothing.
        ConsoleCapture console;
        void* none[] = { Text("") };
        EXPECT_EQ("127.0.0.1:5000|127.0.0.1:4464|127.0.0.1:6000 3 True", Call(m_Server, "SetServices", none));
        for (const char* service : { "facilitator", "connection tester", "master server" })
            EXPECT_TRUE(console.Contains(std::string("Cannot resolve the ") + service + " address ''"))
                << service << ": " << console.Get();
    }
    // An address of host 0 reads as the default host once it is set.
    m_Client->SetFacilitatorAddress(UnresolvedServiceAddress(kFacilitatorPort));
    const std::string previousHost = GetDefaultServiceHost(kFacilitatorService);
    SetDefaultServiceHost(kFacilitatorService, "127.0.0.1");
    const std::string resolved = Call(m_Client, "Services");
    SetDefaultServiceHost(kFacilitatorService, previousHost);
    EXPECT_EQ(0u, resolved.find("127.0.0.1:50005|")) << resolved;

    MonoBoolean on = 1;
    void* useNat[] = { &on };
    EXPECT_EQ("True", Call(m_Server, "UseNat", useNat));
    EXPECT_TRUE(m_Server->GetUseNat());
}

TEST_F(LegacyNetworkingServicesTest, AScriptsRegisteredHostIsListedWithItsFieldsByTheNextQuery)
{
    FakeMasterServer master;
    ASSERT_TRUE(master.Start());
    master.m_KeepsRows = true;
    master.m_RowIdToAssign = 7;
    int port = master.GetAddress().port;
    void* where[] = { Text("127.0.0.1"), &port };
    EXPECT_EQ("127.0.0.1:" + std::to_string(port), Call(m_Client, "UseMasterServer", where));
    {
        // The client's checks answer the script before anything is sent.
        ConsoleCapture console;
        void* noType[] = { Text("") };
        Call(m_Client, "RequestHostList", noType);
        EXPECT_TRUE(console.Contains("Empty game type given in QueryHostList(), aborting query.")) << console.Get();
        void* notRunning[] = { Text("Shooter"), Text("Arena"), Text("") };
        Call(m_Server, "RegisterHost", notRunning);
        EXPECT_TRUE(console.Contains("It's not possible to register a host until it is running.")) << console.Get();
        EXPECT_EQ("OnMasterServerEvent RegistrationFailedNoServer", Recorded());
        EXPECT_TRUE(master.m_Queries.empty() && master.m_Updates.empty());
    }
    m_Server->SetIncomingPassword("pw");
    ASSERT_TRUE(StartServer());

    // The client asks before anyone registered: an empty list.
    void* shooter[] = { Text("Shooter") };
    Call(m_Client, "RequestHostList", shooter);
    ASSERT_TRUE(PumpUntilHeard("OnMasterServerEvent HostListReceived", { &master })) << m_Heard;
    MonoBoolean keep = 0;
    void* poll[] = { &keep };
    EXPECT_EQ("", Call(m_Client, "HostList", poll));

    void* registration[] = { Text("Shooter"), Text("Arena"), Text("fun") };
    Call(m_Server, "RegisterHost", registration);
    m_Heard.clear();
    ASSERT_TRUE(PumpUntilHeard("OnMasterServerEvent RegistrationSucceeded", { &master })) << m_Heard;
    ASSERT_EQ(1u, master.m_Updates.size());

    Call(m_Client, "RequestHostList", shooter);
    m_Heard.clear();
    ASSERT_TRUE(PumpUntilHeard("OnMasterServerEvent HostListReceived", { &master })) << m_Heard;
    // The server plays as well: one player of four connections and itself.
    const std::string guid = m_Server->GetGUID();
    MonoBoolean clear = 1;
    void* pollAndClear[] = { &clear };
    EXPECT_EQ("Shooter \"Arena\" \"fun\" 1/5 192.168.1.5,10.0.0.7:" + std::to_string(m_Server->GetPort())
            + " nat False password True guid " + guid + "; cleared 0",
        Call(m_Client, "HostList", pollAndClear));

    // Unregistered, the host is gone from the next answer.
    Call(m_Server, "UnregisterHost");
    ASSERT_TRUE(Pump([&] { return master.m_Removals.size() == 1; }, { &master }));
    EXPECT_EQ(7u, master.m_Removals[0].rowId);
    Call(m_Client, "RequestHostList", shooter);
    m_Heard.clear();
    ASSERT_TRUE(PumpUntilHeard("OnMasterServerEvent HostListReceived", { &master })) << m_Heard;
    EXPECT_EQ("", Call(m_Client, "HostList", poll));
}

TEST_F(LegacyNetworkingServicesTest, AConnectToAGuidTheFacilitatorDoesNotKnowFailsWithNATTargetNotConnected)
{
    FakeFacilitator facilitator;
    ASSERT_TRUE(facilitator.Start());
    int port = facilitator.GetAddress().port;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ConsoleCapture console;
    void* connect[] = { Text("424242"), Text("127.0.0.1"), &port };
    EXPECT_EQ("NoError " + address + " True", Call(m_Client, "ConnectToGuid", connect));
    ASSERT_TRUE(PumpUntilHeard("OnFailedToConnect 69", { &facilitator })) << m_Heard;
    EXPECT_TRUE(console.Contains("NAT target 424242 not connected to NAT facilitator " + address)) << console.Get();
    EXPECT_EQ(1, facilitator.CountReceived(ID_NAT_PUNCHTHROUGH_REQUEST));

    // A text that is no GUID is refused before the connect drops anything.
    ASSERT_TRUE(m_Client->GetPeer()->IsConnected(facilitator.GetAddress()));
    console.Clear();
    void* notAGuid[] = { Text("abc"), Text("127.0.0.1"), &port };
    EXPECT_EQ("InternalDirectConnectFailed " + address + " True", Call(m_Client, "ConnectToGuid", notAGuid));
    EXPECT_TRUE(console.Contains("Cannot connect to 'abc': it is not a GUID")) << console.Get();
    EXPECT_TRUE(m_Client->GetPeer()->IsConnected(facilitator.GetAddress()));
}

TEST_F(LegacyNetworkingServicesTest, TheTesterAnswersForAPublicAddressAndANATType)
{
    m_Interfaces.Use({ { "203.0.113.5", true } });
    FakeConnectionTester tester;
    ASSERT_TRUE(tester.Start());
    int port = tester.GetAddress().port;
    void* where[] = { Text("127.0.0.1"), &port };
    EXPECT_EQ("127.0.0.1:" + std::to_string(port), Call(m_Server, "UseTester", where));

    // Runs the test the script asks for until it has a result.
    auto runTest = [&](bool nat)
    {
        MonoBoolean natTest = nat ? 1 : 0;
        MonoBoolean force = 1;
        void* forced[] = { &natTest, &force };
        std::string result = Call(m_Server, "TestConnection", forced);
        force = 0;
        void* again[] = { &natTest, &force };
        Pump(
            [&]
            {
                result = Call(m_Server, "TestConnection", again);
                return result != "Undetermined";
            },
            { &tester });
        return result;
    };
    // No server to test: known at once.
    EXPECT_EQ("PublicIPNoServerStarted", runTest(false));
    EXPECT_EQ(0, tester.CountReceived(ID_NEW_INCOMING_CONNECTION));

    ASSERT_TRUE(StartServer());
    struct Case
    {
        bool connectBack;
        const char* result;
    };
    for (const Case& row : { Case { false, "PublicIPPortBlocked" }, Case { true, "PublicIPIsConnectable" } })
    {
        SCOPED_TRACE(row.result);
        tester.m_ConnectBack = row.connectBack;
        EXPECT_EQ(row.result, runTest(false));
        EXPECT_EQ(m_Server->GetPort(), tester.m_RequestedPort);
    }
    tester.m_NATType = 3;
    EXPECT_EQ("LimitedNATPunchthroughPortRestricted", runTest(true));
}

TEST_F(LegacyNetworkingServicesTest, PingsToLoopbackStartedTogetherBothEndWithATime)
{
    LegacyLoopbackEcho echo(m_Server->GetPingQueue());
    int two = 2;
    void* start[] = { Text("127.0.0.1"), &two };
    // The first runs at once; the second when a frame finds the thread idle (or at once, when the
    // first has ended by then).
    Call(m_Server, "StartPings", start);
    std::vector<LegacyPingState> states;
    ASSERT_TRUE(Pump(
        [&]
        {
            states = ReadPingStates(Call(m_Server, "Pings"));
            return states.size() == 2 && states[0].done == "True" && states[1].done == "True";
        }));
    for (const LegacyPingState& state : states)
    {
        EXPECT_GE(state.time, 0);
        EXPECT_EQ("127.0.0.1", state.ip);
    }
    m_Server->GetPingQueue().WaitForEnd();
    EXPECT_EQ("False False;False False;", Call(m_Server, "DestroyPings"));
}

TEST_F(LegacyNetworkingServicesTest, APingWithoutANetworkManagerEndsAtOnceWithoutATime)
{
    Use(nullptr);
    int one = 1;
    void* start[] = { Text("127.0.0.1"), &one };
    CallTestScriptForString("LegacyNetworking", "StartPings", start);
    EXPECT_EQ("True -1 127.0.0.1;", CallTestScriptForString("LegacyNetworking", "Pings"));
    EXPECT_EQ("False False;", CallTestScriptForString("LegacyNetworking", "DestroyPings"));
    Use(m_Server);
}
} // namespace
