// The transport's script API from C#: its assembly, the calls that need the library and the
// per-frame updater that reaches the managed networking layer.
#include "Modules/VNET/VNETLibraryManager.h"
#include "Modules/VNET/VNETManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "VNETworkingBindings.gen.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{
// The transport's assembly, loaded into the test domain once with its calls registered.
MonoImage* NetworkingImage()
{
    static MonoImage* s_Image = nullptr;
    if (s_Image == nullptr)
    {
        ExportVNETworkingBindings();
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), VELTO_NETWORKING_ASSEMBLY);
        s_Image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    }
    return s_Image;
}

MonoMethod* NetworkingMethod(const char* className, const char* methodName, int parameterCount)
{
    MonoImage* image = NetworkingImage();
    MonoClass* klass = image != nullptr ? mono_class_from_name(image, "VeltoEngine.Networking", className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, parameterCount) : nullptr;
}

// The exception's class, message and stack as one text.
std::string ExceptionText(MonoObject* exception)
{
    MonoObject* inner = nullptr;
    MonoString* text = mono_object_to_string(exception, &inner);
    char* utf8 = text != nullptr ? mono_string_to_utf8(text) : nullptr;
    std::string result = utf8 != nullptr ? utf8 : "";
    mono_free(utf8);
    return result;
}

// Runs a method (self null for a static one); the text of a thrown exception comes back in
// exceptionText, and without it the exception fails the test.
MonoObject* InvokeNetworking(
    MonoMethod* method, void* self, void** arguments, std::string* exceptionText, const std::string& what)
{
    EXPECT_NE(nullptr, method) << what;
    if (method == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, self, arguments, &exception);
    if (exception != nullptr && exceptionText != nullptr)
        *exceptionText = ExceptionText(exception);
    else if (exception != nullptr)
        ADD_FAILURE() << what << " threw";
    return result;
}

// Calls a static method; the text of a thrown exception comes back in exceptionText.
MonoObject* CallNetworking(const char* className, const char* methodName, int parameterCount, void** arguments,
    std::string* exceptionText = nullptr)
{
    return InvokeNetworking(NetworkingMethod(className, methodName, parameterCount), nullptr, arguments, exceptionText,
        std::string(className) + "." + methodName);
}

// A new wrapper of the transport's assembly, made by its constructor of parameterCount arguments.
MonoObject* NewNetworkingObject(
    const char* className, int parameterCount = 0, void** arguments = nullptr, std::string* exceptionText = nullptr)
{
    MonoClass* klass = mono_class_from_name(NetworkingImage(), "VeltoEngine.Networking", className);
    MonoMethod* constructor
        = klass != nullptr ? mono_class_get_method_from_name(klass, ".ctor", parameterCount) : nullptr;
    if (constructor == nullptr)
    {
        ADD_FAILURE() << className << " has no constructor of " << parameterCount << " arguments";
        return nullptr;
    }
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    InvokeNetworking(constructor, object, arguments, exceptionText, std::string(className) + " constructor");
    return object;
}

// Calls an instance method of a wrapper; the text of a thrown exception comes back in exceptionText.
MonoObject* CallWrapper(MonoObject* self, const char* methodName, int parameterCount, void** arguments,
    std::string* exceptionText = nullptr)
{
    MonoMethod* method = mono_class_get_method_from_name(mono_object_get_class(self), methodName, parameterCount);
    return InvokeNetworking(method, self, arguments, exceptionText, methodName);
}

MonoString* MonoStringNewForTest(const char* text)
{
    return mono_string_new(mono_domain_get(), text);
}

int IntOf(MonoObject* boxed)
{
    return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
}

bool BoolOf(MonoObject* boxed)
{
    return boxed != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(boxed)) != 0;
}

// Every test leaves the library stopped, as it found it.
class NetworkTransportBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        ASSERT_NE(nullptr, NetworkingImage());
        VNETManager::Cleanup();
    }
    void TearDown() override { VNETManager::Cleanup(); }

    // Send(hostId 0, connectionId 1, channelId 0, buffer, size, out error).
    MonoObject* Send(int size, uint8_t* error, std::string* exceptionText)
    {
        MonoArray* buffer = mono_array_new(mono_domain_get(), mono_get_byte_class(), 16);
        int hostId = 0, connectionId = 1, channelId = 0;
        void* arguments[] = { &hostId, &connectionId, &channelId, buffer, &size, error };
        return CallNetworking("NetworkTransport", "Send", 6, arguments, exceptionText);
    }
};

TEST_F(NetworkTransportBindingTest, SendBeforeInitRaisesTheLibraryMissingExceptionAndAfterInitReachesTheLibrary)
{
    uint8_t error = 0xFF;
    std::string thrown;
    Send(16, &error, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("NullReferenceException")) << thrown;
    EXPECT_NE(std::string::npos,
        thrown.find("Before using the library you should call Init() and do not forget to call Shutdown() afterwards"))
        << thrown;

    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    EXPECT_TRUE(BoolOf(CallNetworking("NetworkTransport", "get_IsStarted", 0, nullptr)));
    // No host 0 exists yet: the library answers with its wrong-host error instead of an exception.
    thrown.clear();
    EXPECT_FALSE(BoolOf(Send(16, &error, &thrown)));
    EXPECT_EQ("", thrown);
    EXPECT_EQ(1, error);

    CallNetworking("NetworkTransport", "Shutdown", 0, nullptr);
    EXPECT_FALSE(BoolOf(CallNetworking("NetworkTransport", "get_IsStarted", 0, nullptr)));
}

TEST_F(NetworkTransportBindingTest, ASizeBeyondTheBufferIsRefusedBeforeTheLibraryReadsIt)
{
    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    for (int size : { 17, -1 })
    {
        uint8_t error = 0xFF;
        std::string thrown;
        EXPECT_FALSE(BoolOf(Send(size, &error, &thrown)));
        EXPECT_NE(std::string::npos, thrown.find("IndexOutOfRangeException")) << size << ": " << thrown;
    }
}

TEST_F(NetworkTransportBindingTest, SlotThirtyFiveCallsTheManagedStaticUpdateOnceAFrameWhileTheLibraryRuns)
{
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]);
    const int before = IntOf(CallNetworking("NetworkIdentity", "get_staticUpdateCount", 0, nullptr));

    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    ASSERT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]);
    for (int frame = 0; frame < 3; ++frame)
        gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]();
    EXPECT_EQ(before + 3, IntOf(CallNetworking("NetworkIdentity", "get_staticUpdateCount", 0, nullptr)));

    CallNetworking("NetworkTransport", "Shutdown", 0, nullptr);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]);
}

TEST_F(NetworkTransportBindingTest, SceneIdsCountOnFromTheLargestAddedId)
{
    const int first = IntOf(CallNetworking("NetworkTransport", "GetNextSceneId", 0, nullptr));
    EXPECT_EQ(first + 1, IntOf(CallNetworking("NetworkTransport", "GetNextSceneId", 0, nullptr)));
    int added = first + 10;
    void* arguments[] = { &added };
    CallNetworking("NetworkTransport", "AddSceneId", 1, arguments);
    EXPECT_EQ(first + 11, IntOf(CallNetworking("NetworkTransport", "GetNextSceneId", 0, nullptr)));
    // A smaller id leaves the counter where it is.
    int smaller = 2;
    arguments[0] = &smaller;
    CallNetworking("NetworkTransport", "AddSceneId", 1, arguments);
    EXPECT_EQ(first + 12, IntOf(CallNetworking("NetworkTransport", "GetNextSceneId", 0, nullptr)));
}
TEST_F(NetworkTransportBindingTest, AConfigurationAnswersForItsChannelsAndRefusesOthersAndSmallPackets)
{
    MonoObject* config = NewNetworkingObject("ConnectionConfigInternal");
    for (int qos : { 0, 1, 2 })
    {
        void* arguments[] = { &qos };
        CallWrapper(config, "AddChannel", 1, arguments);
    }
    EXPECT_EQ(3, IntOf(CallWrapper(config, "get_ChannelSize", 0, nullptr)));
    for (int id = 0; id < 4; ++id)
    {
        void* arguments[] = { &id };
        std::string thrown;
        const int qos = IntOf(CallWrapper(config, "GetChannel", 1, arguments, &thrown));
        if (id < 3)
            EXPECT_EQ(id, qos);
        else
            EXPECT_NE(std::string::npos, thrown.find("requested channel greater than channel size")) << thrown;
    }
    uint16_t tooSmall = 27;
    void* sizeArguments[] = { &tooSmall };
    std::string thrown;
    CallWrapper(config, "InitPacketSize", 1, sizeArguments, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("PacketSize is too small")) << thrown;

    // A disposed wrapper has no record: a second Dispose does nothing, other calls raise "GetRef".
    CallWrapper(config, "Dispose", 0, nullptr);
    CallWrapper(config, "Dispose", 0, nullptr);
    thrown.clear();
    CallWrapper(config, "get_ChannelSize", 0, nullptr, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("NullReferenceException: GetRef")) << thrown;
}

TEST_F(NetworkTransportBindingTest, ATopologyNeedsADefaultConfigurationAndCountsItsSpecialOnes)
{
    int connections = 10;
    void* withoutConfig[] = { nullptr, &connections };
    std::string thrown;
    MonoObject* refused = NewNetworkingObject("HostTopologyInternal", 2, withoutConfig, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("GetRef")) << thrown;
    thrown.clear();
    CallWrapper(refused, "InitReceivedPoolSize", 1, withoutConfig + 1, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("GetRef")) << thrown;

    MonoObject* config = NewNetworkingObject("ConnectionConfigInternal");
    void* withConfig[] = { config, &connections };
    MonoObject* topology = NewNetworkingObject("HostTopologyInternal", 2, withConfig);
    void* special[] = { config };
    EXPECT_EQ(1, IntOf(CallWrapper(topology, "AddSpecialConnectionConfigWrapper", 1, special)));
    EXPECT_EQ(2, IntOf(CallWrapper(topology, "AddSpecialConnectionConfigWrapper", 1, special)));
    CallWrapper(topology, "Dispose", 0, nullptr);
    CallWrapper(config, "Dispose", 0, nullptr);
}

TEST_F(NetworkTransportBindingTest, InitWithAGlobalConfigurationStartsTheLibraryWithItsProfile)
{
    std::string thrown;
    CallNetworking("NetworkTransport", "GetMaxPacketSize", 0, nullptr, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("Before using the library")) << thrown;

    MonoObject* global = NewNetworkingObject("GlobalConfigInternal");
    uint16_t maxPacketSize = 1500;
    uint8_t polled = 2;
    void* sizeArguments[] = { &maxPacketSize };
    void* modelArguments[] = { &polled };
    CallWrapper(global, "InitMaxPacketSize", 1, sizeArguments);
    CallWrapper(global, "InitReactorModel", 1, modelArguments);
    void* initArguments[] = { global };
    MonoMethod* init = nullptr;
    MonoClass* transport = mono_class_from_name(NetworkingImage(), "VeltoEngine.Networking", "NetworkTransport");
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(transport, &iterator))
        if (strcmp(mono_method_get_name(method), "InitWithParameters") == 0)
            init = method;
    ASSERT_NE(nullptr, init);
    InvokeNetworking(init, nullptr, initArguments, nullptr, "InitWithParameters");
    EXPECT_EQ(1500, IntOf(CallNetworking("NetworkTransport", "GetMaxPacketSize", 0, nullptr)));
    CallWrapper(global, "Dispose", 0, nullptr);

    // The simulator's configuration keeps its record until it is disposed.
    int delays[] = { 1, 2, 3, 4 };
    float loss = 0.5f;
    void* simulatorArguments[] = { &delays[0], &delays[1], &delays[2], &delays[3], &loss };
    MonoObject* simulator = NewNetworkingObject("ConnectionSimulatorConfig", 5, simulatorArguments);
    CallWrapper(simulator, "Dispose", 0, nullptr);
}
// Two hosts of a polled library on 127.0.0.1, driven by the per-frame slot as a game's frames would.
TEST_F(NetworkTransportBindingTest, TwoScriptHostsConnectExchangeAMessageAndDisconnectOnLoopback)
{
    MonoObject* global = NewNetworkingObject("GlobalConfigInternal");
    uint8_t polled = 2;
    void* modelArguments[] = { &polled };
    CallWrapper(global, "InitReactorModel", 1, modelArguments);
    void* initArguments[] = { global };
    CallNetworking("NetworkTransport", "Init", 1, initArguments);
    ASSERT_TRUE(VNETManager::IsStarted());

    MonoObject* config = NewNetworkingObject("ConnectionConfigInternal");
    int reliable = kVNETReliable;
    void* channelArguments[] = { &reliable };
    CallWrapper(config, "AddChannel", 1, channelArguments);
    int connections = 2;
    void* topologyArguments[] = { config, &connections };
    MonoObject* topology = NewNetworkingObject("HostTopologyInternal", 2, topologyArguments);
    int anyPort = 0;
    void* hostArguments[] = { topology, &anyPort, MonoStringNewForTest("127.0.0.1") };
    const int server = IntOf(CallNetworking("NetworkTransport", "AddHost", 3, hostArguments));
    const int client = IntOf(CallNetworking("NetworkTransport", "AddHost", 3, hostArguments));
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    int serverPort = VNETManager::GetOrNull()->GetHostPort(server);
    int clientHost = client, noSpecial = 0;
    uint8_t error = 0xFF;
    void* connectArguments[] = { &clientHost, MonoStringNewForTest("127.0.0.1"), &serverPort, &noSpecial, &error };
    const int connection = IntOf(CallNetworking("NetworkTransport", "Connect", 5, connectArguments));
    EXPECT_EQ(0, error);
    EXPECT_GT(connection, 0);

    // Each frame: the slot's round, then every event of the frame; a bounded number of frames.
    MonoArray* buffer = mono_array_new(mono_domain_get(), mono_get_byte_class(), 64);
    int connects = 0, data = 0, serverConnection = 0;
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    while (data == 0 && std::chrono::steady_clock::now() < deadline)
    {
        gPlayerLoopCallbacks.slots[kPlayerLoopUDPTransportUpdate]();
        for (;;)
        {
            int hostId = -1, connectionId = 0, channelId = 0, bufferSize = 64, receivedSize = 0;
            void* receiveArguments[]
                = { &hostId, &connectionId, &channelId, buffer, &bufferSize, &receivedSize, &error };
            const int event = IntOf(CallNetworking("NetworkTransport", "Receive", 7, receiveArguments));
            if (event == kVNETNothing)
                break;
            if (event == kVNETConnectEvent)
            {
                ++connects;
                if (hostId == server)
                    serverConnection = connectionId;
            }
            if (event == kVNETDataEvent)
            {
                ++data;
                EXPECT_EQ(server, hostId);
                EXPECT_EQ(5, receivedSize);
                EXPECT_EQ(0, memcmp(mono_array_addr_with_size(buffer, 1, 0), "hello", 5));
            }
        }
        if (connects == 2 && !sent)
        {
            MonoArray* message = mono_array_new(mono_domain_get(), mono_get_byte_class(), 5);
            memcpy(mono_array_addr_with_size(message, 1, 0), "hello", 5);
            int hostId = client, connectionId = connection, channelId = 0, size = 5;
            void* sendArguments[] = { &hostId, &connectionId, &channelId, message, &size, &error };
            EXPECT_TRUE(BoolOf(CallNetworking("NetworkTransport", "Send", 6, sendArguments)));
            sent = true;
        }
        std::this_thread::yield();
    }
    EXPECT_EQ(2, connects);
    EXPECT_EQ(1, data);
    EXPECT_GT(serverConnection, 0);

    int hostId = client, connectionId = connection;
    void* disconnectArguments[] = { &hostId, &connectionId, &error };
    EXPECT_TRUE(BoolOf(CallNetworking("NetworkTransport", "Disconnect", 3, disconnectArguments)));
    for (int host : { server, client })
    {
        void* removeArguments[] = { &host };
        EXPECT_TRUE(BoolOf(CallNetworking("NetworkTransport", "RemoveHost", 1, removeArguments)));
    }
    CallWrapper(topology, "Dispose", 0, nullptr);
    CallWrapper(config, "Dispose", 0, nullptr);
    CallWrapper(global, "Dispose", 0, nullptr);
}
TEST_F(NetworkTransportBindingTest, StatisticsNeedTheLibraryAndNameAnUnknownHost)
{
    int hostId = 5, connectionId = 1;
    uint8_t error = 0xFF;
    void* arguments[] = { &hostId, &connectionId, &error };
    std::string thrown;
    CallNetworking("NetworkTransport", "GetCurrentRtt", 3, arguments, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("Before using the library")) << thrown;

    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    for (const char* statistic : { "GetCurrentRtt", "GetNetworkLostPacketNum", "GetPacketSentRate",
             "GetPacketReceivedRate", "GetRemotePacketReceivedRate" })
    {
        error = 0xFF;
        CallNetworking("NetworkTransport", statistic, 3, arguments);
        EXPECT_EQ(kVNETWrongHost, error) << statistic;
    }
    EXPECT_EQ(0, IntOf(CallNetworking("NetworkTransport", "GetCurrentOutgoingMessageAmount", 0, nullptr)));
    EXPECT_FALSE(BoolOf(CallNetworking("NetworkTransport", "IsBroadcastDiscoveryRunning", 0, nullptr)));
}
TEST_F(NetworkTransportBindingTest, WebSocketHostsAreRefusedAndMulticastNamesAnUnknownHost)
{
    void* assetArguments[] = { nullptr };
    MonoObject* assetId = CallNetworking("NetworkTransport", "GetAssetId", 1, assetArguments);
    ASSERT_NE(nullptr, assetId);
    EXPECT_EQ(0, mono_string_length(reinterpret_cast<MonoString*>(assetId)));

    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    MonoObject* config = NewNetworkingObject("ConnectionConfigInternal");
    int connections = 1;
    void* topologyArguments[] = { config, &connections };
    MonoObject* topology = NewNetworkingObject("HostTopologyInternal", 2, topologyArguments);
    int port = 0;
    void* wsArguments[] = { topology, &port };
    EXPECT_EQ(-1, IntOf(CallNetworking("NetworkTransport", "AddWsHostWrapperWithoutIp", 2, wsArguments)));

    int hostId = 3;
    uint8_t error = 0xFF;
    void* finishArguments[] = { &hostId, &error };
    EXPECT_FALSE(BoolOf(CallNetworking("NetworkTransport", "FinishSendMulticast", 2, finishArguments)));
    EXPECT_EQ(kVNETWrongHost, error);
    CallWrapper(topology, "Dispose", 0, nullptr);
    CallWrapper(config, "Dispose", 0, nullptr);
}
TEST_F(NetworkTransportBindingTest, AddressTextsOfAnUnknownHostAreEmptyAndABroadcastPayloadStaysInItsBuffer)
{
    CallNetworking("NetworkTransport", "Init", 0, nullptr);
    int hostId = 4, connectionId = 1, port = -1;
    uint64_t network = 0;
    uint16_t node = 0;
    uint8_t error = 0xFF;
    void* infoArguments[] = { &hostId, &connectionId, &port, &network, &node, &error };
    MonoObject* text = CallNetworking("NetworkTransport", "GetConnectionInfo", 6, infoArguments);
    EXPECT_EQ(kVNETWrongHost, error);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(0, mono_string_length(reinterpret_cast<MonoString*>(text)));

    MonoArray* payload = mono_array_new(mono_domain_get(), mono_get_byte_class(), 4);
    int broadcastPort = 47777, key = 1, version = 1, subversion = 1, size = 5, timeout = 1000;
    void* discoveryArguments[]
        = { &hostId, &broadcastPort, &key, &version, &subversion, payload, &size, &timeout, &error };
    std::string thrown;
    CallNetworking("NetworkTransport", "StartBroadcastDiscovery", 9, discoveryArguments, &thrown);
    EXPECT_NE(std::string::npos, thrown.find("IndexOutOfRangeException")) << thrown;
}
} // namespace
