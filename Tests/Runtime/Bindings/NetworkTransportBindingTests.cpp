// The transport's script API from C#: its assembly, the calls that need the library and the
// per-frame updater that reaches the managed networking layer.
#include "Modules/VNET/VNETManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "VNETworkingBindings.gen.h"

#include <gtest/gtest.h>
#include <string>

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

// Calls a static method; the text of a thrown exception comes back in exceptionText.
MonoObject* CallNetworking(const char* className, const char* methodName, int parameterCount, void** arguments,
    std::string* exceptionText = nullptr)
{
    MonoMethod* method = NetworkingMethod(className, methodName, parameterCount);
    EXPECT_NE(nullptr, method) << className << "." << methodName;
    if (method == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr && exceptionText != nullptr)
    {
        MonoObject* inner = nullptr;
        MonoString* text = mono_object_to_string(exception, &inner);
        char* utf8 = text != nullptr ? mono_string_to_utf8(text) : nullptr;
        *exceptionText = utf8 != nullptr ? utf8 : "";
        mono_free(utf8);
    }
    else if (exception != nullptr)
        ADD_FAILURE() << className << "." << methodName << " threw";
    return result;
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
} // namespace
