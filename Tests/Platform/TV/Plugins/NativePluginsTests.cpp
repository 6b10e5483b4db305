#include "Platform/TV/Plugins/NativePlugins.h"

#include "Platform/TV/Plugins/ZRKVerify.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/PluginInterface.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/BuildSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Platform/TV/Plugins/TestPluginState.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace
{
// A signature file verifies when it reads "good"; the bytes of the file are not looked at here
// (the real check is the managed one, tested with the managed runtime).
bool ScriptedVerifier(const ZRKVerify::Bytes&, const ZRKVerify::Bytes& signature, const ZRKVerify::Bytes&)
{
    return std::string(signature.begin(), signature.end()) == "good";
}

// A device that says which renderer it is and counts what plug-in code asks of it.
class PluginTestDevice : public RecordingGfxDevice
{
public:
    explicit PluginTestDevice(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    void InvalidateState() override { ++invalidations; }
    void BeforePluginRender() override { ++beforeRenders; }
    void AfterPluginRender() override { ++afterRenders; }
    void* GetNativeGfxDevice() override { return &native; }
    int invalidations = 0;
    int beforeRenders = 0;
    int afterRenders = 0;
    int native = 0;
};

// The test's own open of a loaded plug-in, to read what it was told; it keeps the library mapped
// until the probe goes, whatever the loader closes.
class PluginProbe
{
public:
    explicit PluginProbe(const std::string& library)
        : m_Handle(dlopen(library.c_str(), RTLD_NOW))
    {
        typedef TestPluginState* (*StateFunction)();
        StateFunction state = m_Handle != nullptr
            ? reinterpret_cast<StateFunction>(dlsym(m_Handle, "velto_test_plugin_state"))
            : nullptr;
        m_State = state != nullptr ? state() : nullptr;
    }
    ~PluginProbe() { Close(); }
    PluginProbe(const PluginProbe&) = delete;
    PluginProbe& operator=(const PluginProbe&) = delete;
    void Close()
    {
        if (m_Handle != nullptr)
            dlclose(m_Handle);
        m_Handle = nullptr;
        m_State = nullptr;
    }
    TestPluginState* operator->() const { return m_State; }
    bool IsOpen() const { return m_State != nullptr; }

private:
    void* m_Handle;
    TestPluginState* m_State;
};

class NativePluginsTest_ : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        InitializeBuiltinShaderParamNames();
        InitializeVeltoInterfaceRegistry();
        m_PreviousApplicationPath = GetApplicationPath();
        SetApplicationPath(Path("app"));
        ASSERT_TRUE(CreateDirectory(Path("app")));
        ASSERT_TRUE(CreateDirectory(Path("dtv")));
        NativePluginsTest::SetPluginFolder((Path("dtv") + "/").c_str());
        ZRKVerify::GetTrustSettings().verifier = &ScriptedVerifier;
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
    }
    void TearDown() override
    {
        UnloadAllPlugins();
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
        ZRKVerify::ResetTrustSettings();
        NativePluginsTest::SetPluginFolder(nullptr);
        SetApplicationPath(m_PreviousApplicationPath);
        TemporaryFolderTest::TearDown();
    }
    // The built plug-in copied into the plug-in folder as lib<name>.so, with its signature.
    void Install(const char* built, const std::string& name, const char* signature)
    {
        std::ifstream in(built, std::ios::binary);
        std::ofstream out(Path("dtv/lib" + name + ".so"), std::ios::binary);
        out << in.rdbuf();
        out.close();
        if (signature != nullptr)
            WriteText(Path("app/lib" + name + ".so.signature"), signature);
    }
    std::string Installed(const std::string& name) { return Path("dtv/lib" + name + ".so"); }
    PluginTestDevice& MakeDevice(GfxDeviceRenderer renderer)
    {
        m_Device.reset(new PluginTestDevice(renderer));
        SetGfxDevice(m_Device.get());
        return *m_Device;
    }

    std::string m_PreviousApplicationPath;
    GfxDevice* m_PreviousDevice = nullptr;
    std::unique_ptr<PluginTestDevice> m_Device;
};
} // namespace

TEST_F(NativePluginsTest_, ANameResolvesToTheLibraryInTheSystemFolderOnly)
{
    NativePluginsTest::SetPluginFolder(nullptr);
    ConsoleCapture console;
    void* handle = &console;
    EXPECT_STREQ("", FindAndLoadVeltoPlugin("Plugins/Foo", &handle));
    EXPECT_EQ("ERROR: File does not exist /dtv/libFoo.so\n", console.Take());
    EXPECT_EQ(&console, handle); // nothing loaded, nothing handed out
    // The answer is kept: the file is not looked for again.
    EXPECT_STREQ("", FindAndLoadVeltoPlugin("Plugins/Foo", nullptr));
    EXPECT_EQ("", console.Take());
}

TEST_F(NativePluginsTest_, ThePluginNeedsAVerifiedSignatureBesideTheApplication)
{
    struct Case
    {
        const char* what;
        const char* signature; // null: no signature file
        bool loads;
        const char* logged;
    };
    const Case cases[] = {
        { "verified", "good", true, kNothingLogged },
        { "signature refused", "forged", false, "File failed verification: " },
        { "no signature file", nullptr, false, "ERROR: Unable to verify file " },
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string name = "Signed" + std::to_string(index++);
        Install(VELTO_FULL_TEST_PLUGIN, name, c.signature);
        ConsoleCapture console;
        const std::string path = FindAndLoadVeltoPlugin(("Assets/Plugins/" + name).c_str(), nullptr);
        EXPECT_EQ(c.loads ? Installed(name) : std::string(), path) << c.what;
        EXPECT_TRUE(console.Logged(c.logged)) << c.what;
        if (!c.loads)
        {
            EXPECT_TRUE(console.Contains("ERROR: Unable to verify file " + Installed(name) + "\n")) << c.what;
        }
    }
    EXPECT_EQ(1, PluginsGetCount());
}

TEST_F(NativePluginsTest_, ASecondLoadOpensAgainButLoadsOnceAndUnloadClosesEveryOpen)
{
    Install(VELTO_FULL_TEST_PLUGIN, "Full", "good");
    void* first = nullptr;
    void* second = nullptr;
    EXPECT_EQ(Installed("Full"), FindAndLoadVeltoPlugin("Full", &first));
    EXPECT_EQ(Installed("Full"), FindAndLoadVeltoPlugin("Full", &second));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(2, NativePluginsTest::GetOpenCount());
    PluginProbe state(Installed("Full"));
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(1, state->loads);
    EXPECT_EQ(GetVeltoInterfaces(), state->interfaces);
    EXPECT_EQ(1, PluginsGetCount());

    VeltoAudioEffectDefinition** definitions = nullptr;
    EXPECT_EQ(3, GetAudioEffectDefinitions(0, &definitions));
    EXPECT_EQ(0, GetAudioEffectDefinitions(1, &definitions));

    UnloadAllPlugins();
    EXPECT_EQ(1, state->unloads);
    EXPECT_EQ(0, NativePluginsTest::GetOpenCount());
    EXPECT_EQ(0, PluginsGetCount());
    state.Close();
    EXPECT_EQ(nullptr, dlopen(Installed("Full").c_str(), RTLD_NOW | RTLD_NOLOAD)); // every open was closed
}

TEST_F(NativePluginsTest_, APluginLoadedAfterTheDeviceExistsIsToldAtOnce)
{
    PluginTestDevice& device = MakeDevice(kGfxRendererOpenGLES20);
    Install(VELTO_DEVICE_TEST_PLUGIN, "DeviceOnly", "good");
    ASSERT_EQ(Installed("DeviceOnly"), FindAndLoadVeltoPlugin("DeviceOnly", nullptr));
    PluginProbe state(Installed("DeviceOnly"));
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(1, state->deviceEvents);
    EXPECT_EQ(0, state->lastEvent);
    EXPECT_EQ(&device.native, state->lastDevice);
    EXPECT_EQ(kGfxRendererOpenGLES20, state->lastRenderer);
    EXPECT_EQ(0, device.invalidations); // no load entry: nothing could have changed GL state
}

TEST_F(NativePluginsTest_, ALoadEntryOnAGLDeviceMakesTheDeviceForgetItsState)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        int invalidations;
    };
    const Case cases[] = { { kGfxRendererOpenGLES20, 1 }, { kGfxRendererOpenGLES3x, 1 }, { kGfxRendererOpenGLCore, 1 },
        { kGfxRendererNull, 0 } };
    int index = 0;
    for (const Case& c : cases)
    {
        PluginTestDevice& device = MakeDevice(c.renderer);
        const std::string name = "Full" + std::to_string(index++);
        Install(VELTO_FULL_TEST_PLUGIN, name, "good");
        ASSERT_EQ(Installed(name), FindAndLoadVeltoPlugin(name.c_str(), nullptr));
        EXPECT_EQ(c.invalidations, device.invalidations) << c.renderer;
        UnloadAllPlugins();
    }
}

TEST_F(NativePluginsTest_, DeviceAndRenderEventsReachEveryPlugin)
{
    Install(VELTO_FULL_TEST_PLUGIN, "Full", "good");
    Install(VELTO_DEVICE_TEST_PLUGIN, "DeviceOnly", "good");
    ASSERT_FALSE(std::string(FindAndLoadVeltoPlugin("Full", nullptr)).empty());
    ASSERT_FALSE(std::string(FindAndLoadVeltoPlugin("DeviceOnly", nullptr)).empty());
    PluginProbe full(Installed("Full"));
    PluginProbe deviceOnly(Installed("DeviceOnly"));
    ASSERT_TRUE(full.IsOpen() && deviceOnly.IsOpen());

    PluginsRenderMarker(7); // no device yet: nothing
    EXPECT_EQ(0, full->renderEvents);

    int marker = 0;
    PluginsSetGraphicsDevice(&marker, kGfxRendererOpenGLES3x, 0);
    for (const PluginProbe* state : { &full, &deviceOnly })
    {
        EXPECT_EQ(1, (*state)->deviceEvents);
        EXPECT_EQ(&marker, (*state)->lastDevice);
        EXPECT_EQ(kGfxRendererOpenGLES3x, (*state)->lastRenderer);
    }
    PluginsSetGraphicsDevice(&marker, kGfxRendererOpenGLES3x, 1);
    EXPECT_EQ(1, deviceOnly->lastEvent);

    PluginTestDevice& device = MakeDevice(kGfxRendererOpenGLES20);
    PluginsRenderMarker(7);
    EXPECT_EQ(1, full->renderEvents);
    EXPECT_EQ(7, full->lastRenderEvent);
    EXPECT_EQ(1, device.beforeRenders); // once per plug-in with a render entry
    EXPECT_EQ(1, device.afterRenders);
}

TEST_F(NativePluginsTest_, PreloadedPluginsLoadFromTheBuildSettings)
{
    PrepareManagerContextForTests();
    BuildSettings* settings
        = static_cast<BuildSettings*>(Object::Produce(kClassIDBuildSettings, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, settings);
    settings->preloadedPlugins = { VeltoStr("Full"), VeltoStr("Missing") };
    SetManagerPtrInContext(kBuildSettings, settings);
    Install(VELTO_FULL_TEST_PLUGIN, "Full", "good");
    ConsoleCapture console;
    PluginsInitializePreloadedPlugins();
    SetManagerPtrInContext(kBuildSettings, nullptr);
    DestroySingleObject(settings);

    EXPECT_EQ(1, PluginsGetCount());
    PluginProbe state(Installed("Full"));
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(1, state->loads);
    EXPECT_EQ(2, state->deviceEvents); // once after each name
    EXPECT_EQ(4, state->lastRenderer);
    EXPECT_EQ(nullptr, state->lastDevice);
    EXPECT_TRUE(console.Contains("ERROR: File does not exist " + Path("dtv/libMissing.so") + "\n"));
}

TEST_F(NativePluginsTest_, TheDigestOfAFileIsLowerCaseHex)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        { "", "da39a3ee5e6b4b0d3255bfef95601890afd80709" },
        { "abc", "a9993e364706816aba3e25717850c26c9cd0d89d" },
    };
    for (const Case& c : cases)
    {
        WriteText(Path("file"), c.text);
        EXPECT_EQ(c.digest, ComputeFileSHA1Hex(Path("file").c_str())) << c.text;
    }
    // Longer than one read chunk.
    WriteText(Path("file"), std::string(1000000, 'a'));
    EXPECT_EQ("34aa973cd4c4daa4f61eeb2bdbad27316534016f", ComputeFileSHA1Hex(Path("file").c_str()));
    EXPECT_EQ("", ComputeFileSHA1Hex(Path("missing").c_str()));

    ZRKVerify::GetTrustSettings().engineSha = "34aa973cd4c4daa4f61eeb2bdbad27316534016f";
    EXPECT_TRUE(ZRKVerify::VerifyVeltoEngineSha1(Path("file").c_str()));
    EXPECT_FALSE(ZRKVerify::VerifyVeltoEngineSha1(Path("missing").c_str()));
    ZRKVerify::GetTrustSettings().engineSha = "";
    EXPECT_FALSE(ZRKVerify::VerifyVeltoEngineSha1(Path("missing").c_str()));
}

TEST_F(NativePluginsTest_, TheDefaultTrustSettingsAreTheProjectsOwn)
{
    ZRKVerify::ResetTrustSettings();
    const ZRKVerify::TrustSettings& settings = ZRKVerify::GetTrustSettings();
    EXPECT_EQ(40u, settings.engineSha.size());
    ASSERT_EQ(84u, settings.engineKey.size());
    ASSERT_EQ(148u, settings.pluginKey.size());
    for (const ZRKVerify::Bytes* key : { &settings.engineKey, &settings.pluginKey })
    {
        EXPECT_EQ(6, (*key)[0]); // public-key blob
        EXPECT_EQ(2, (*key)[1]);
        EXPECT_EQ("RSA1", std::string(key->begin() + 8, key->begin() + 12));
    }
}

TEST_F(NativePluginsTest_, EventsTheDeviceRaisesItselfReachPluginsLoadedBeforeIt)
{
    NativePluginsTest::InstallServices();
    Install(VELTO_DEVICE_TEST_PLUGIN, "DeviceOnly", "good");
    ASSERT_EQ(Installed("DeviceOnly"), FindAndLoadVeltoPlugin("DeviceOnly", nullptr));
    PluginProbe state(Installed("DeviceOnly"));
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(0, state->deviceEvents); // no device yet

    PluginTestDevice& device = MakeDevice(kGfxRendererOpenGLES3x);
    RaiseGraphicsDeviceEvent(kGfxRendererOpenGLES3x, kVeltoGfxDeviceEventInitialize);
    EXPECT_EQ(1, state->deviceEvents);
    EXPECT_EQ(&device.native, state->lastDevice);
    EXPECT_EQ(kGfxRendererOpenGLES3x, state->lastRenderer);
    RaiseGraphicsDeviceEvent(kGfxRendererOpenGLES3x, kVeltoGfxDeviceEventShutdown);
    EXPECT_EQ(2, state->deviceEvents);
    EXPECT_EQ(1, state->lastEvent);

    // Raised through the loader, the event reaches each plug-in once.
    PluginsSetGraphicsDevice(&device.native, kGfxRendererOpenGLES3x, kVeltoGfxDeviceEventInitialize);
    EXPECT_EQ(3, state->deviceEvents);
    EXPECT_TRUE(GlobalCallbacks::Get().settingsLoaded.IsRegistered(&PluginsInitializePreloadedPlugins));
}

namespace
{
int s_CallbackEvents = 0;
void CountCallbackEvent(VeltoGfxDeviceEventType)
{
    ++s_CallbackEvents;
}
} // namespace

TEST_F(NativePluginsTest_, PluginsHaveAllSixtyFourDeviceEventSlotsAndTheEngineStillListens)
{
    NativePluginsTest::InstallServices();
    RegisterGraphicsInterface();
    IVeltoGraphics* graphics
        = static_cast<IVeltoGraphics*>(GetVeltoInterfaces()->GetInterface(kVeltoGraphicsInterfaceGUID));
    ASSERT_NE(nullptr, graphics);
    Install(VELTO_DEVICE_TEST_PLUGIN, "DeviceOnly", "good");
    ASSERT_EQ(Installed("DeviceOnly"), FindAndLoadVeltoPlugin("DeviceOnly", nullptr));
    PluginProbe state(Installed("DeviceOnly"));
    ASSERT_TRUE(state.IsOpen());
    EXPECT_EQ(0u, GlobalCallbacks::Get().graphicsDeviceEvent.GetCount()) << "the engine holds none of the slots";

    ConsoleCapture console;
    for (int i = 0; i < 64; ++i)
        graphics->RegisterDeviceEventCallback(CountCallbackEvent);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    graphics->RegisterDeviceEventCallback(CountCallbackEvent);
    EXPECT_TRUE(console.Logged("Callback registration failed. Increase kMaxCallback."));

    s_CallbackEvents = 0;
    PluginTestDevice& device = MakeDevice(kGfxRendererOpenGLES3x);
    RaiseGraphicsDeviceEvent(kGfxRendererOpenGLES3x, kVeltoGfxDeviceEventInitialize);
    EXPECT_EQ(64, s_CallbackEvents);
    // The engine's own listener told the plug-in's entry point.
    EXPECT_EQ(1, state->deviceEvents);
    EXPECT_EQ(&device.native, state->lastDevice);

    for (int i = 0; i < 64; ++i)
        graphics->UnregisterDeviceEventCallback(CountCallbackEvent);
    EXPECT_EQ(0u, GlobalCallbacks::Get().graphicsDeviceEvent.GetCount());
}
