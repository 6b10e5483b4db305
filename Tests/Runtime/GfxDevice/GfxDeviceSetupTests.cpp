#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/null/GfxDeviceNull.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// What the factories were asked for.
struct Requests
{
    std::vector<std::pair<int, bool>> real;
    std::vector<std::pair<int, unsigned>> client;
    bool failRenderer[kGfxRendererCount] = {};
};
Requests* s_Requests = nullptr;

GfxDevice* MakeRealDevice(GfxDeviceRenderer renderer, bool flag)
{
    s_Requests->real.emplace_back(renderer, flag);
    if (s_Requests->failRenderer[renderer])
        return nullptr;
    return VELTO_NEW(RecordingGfxDevice, kMemGfxDevice)(renderer);
}

// The client comes with the threaded device; until then a recording device stands in for it.
GfxDevice* MakeClientDevice(GfxDeviceRenderer renderer, unsigned flags)
{
    s_Requests->client.emplace_back(renderer, flags);
    if (s_Requests->failRenderer[renderer])
        return nullptr;
    return VELTO_NEW(RecordingGfxDevice, kMemGfxDevice)(renderer);
}
} // namespace

class GfxDeviceSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Requests = &m_Requests;
        m_SavedHooks = GetGfxDeviceSetupHooks();
        GetGfxDeviceSetupHooks().createRealDevice = MakeRealDevice;
        GetGfxDeviceSetupHooks().createClientDevice = MakeClientDevice;
        // The null device's factory is the engine's own once the runtime has started; each case
        // here installs it or not.
        GetGfxDeviceSetupHooks().createNullDevice = nullptr;
        m_SavedCaps = GetGraphicsCaps();
        GetGfxDeviceSetupHooks().processorCount = [] { return 8; };
        m_PreviousDevice = GetUncheckedGfxDevice();
        SetGfxDevice(nullptr);
        g_ForcedGfxThreadingMode = 3;
        g_ForcedGfxRenderer = -1;
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        PrepareManagerContextForTests();
        PlayerSettings::InitializeClass();
    }

    void TearDown() override
    {
        DestroyGfxDevice();
        SetGfxDevice(m_PreviousDevice);
        if (m_Settings != nullptr)
        {
            SetManagerPtrInContext(kPlayerSettings, nullptr);
            DestroySingleObject(m_Settings);
            m_Settings = nullptr;
        }
        SetIsBatchmode(false);
        g_ForcedGfxThreadingMode = 3;
        g_ForcedGfxRenderer = -1;
        GetGfxDeviceSetupHooks() = m_SavedHooks;
        // A device fills the capabilities every later case reads.
        GetGraphicsCaps() = m_SavedCaps;
        s_Requests = nullptr;
    }

    void UsePlayerSettings(bool multithreaded)
    {
        m_Settings = static_cast<PlayerSettings*>(
            Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_Settings->SetMTRenderingRuntime(multithreaded);
        SetManagerPtrInContext(kPlayerSettings, m_Settings);
    }

    Requests m_Requests;

private:
    GfxDeviceSetupHooks m_SavedHooks;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_PreviousDevice = nullptr;
    PlayerSettings* m_Settings = nullptr;
};

TEST_F(GfxDeviceSetupTest, MultithreadingOffInPlayerSettingsCreatesTheRealDeviceDirectly)
{
    UsePlayerSettings(false);
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(device, GetUncheckedGfxDevice());
    EXPECT_TRUE(m_Requests.client.empty());
    ASSERT_EQ(1u, m_Requests.real.size());
    EXPECT_EQ(kGfxRendererOpenGLES20, m_Requests.real[0].first);
    EXPECT_EQ(0, g_ForcedGfxThreadingMode);
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
    EXPECT_TRUE(TextureIdMap::IsInitialized());
}

TEST_F(GfxDeviceSetupTest, ClientFlagsFollowProcessorsAndBatchMode)
{
    struct Case
    {
        bool batchMode;
        int processors;
        unsigned flags;
    };
    const Case cases[] = { { false, 8, kGfxCreateThreaded }, { true, 8, 0 }, { false, 1, 0 } };
    for (const Case& c : cases)
    {
        UsePlayerSettings(true);
        SetIsBatchmode(c.batchMode);
        static int s_Processors;
        s_Processors = c.processors;
        GetGfxDeviceSetupHooks().processorCount = [] { return s_Processors; };
        m_Requests.client.clear();
        ASSERT_NE(nullptr, InitializeGfxDevice(0));
        ASSERT_EQ(1u, m_Requests.client.size());
        EXPECT_EQ(c.flags, m_Requests.client[0].second) << c.batchMode << " " << c.processors;
        TearDown();
        SetUp();
    }
}

TEST_F(GfxDeviceSetupTest, CallersFlagsJoinAndFlag32LeavesTheDeviceUninstalled)
{
    GfxDevice* device = InitializeGfxDevice(kGfxCreateDoNotInstall);
    ASSERT_NE(nullptr, device);
    ASSERT_EQ(1u, m_Requests.client.size());
    EXPECT_EQ(kGfxCreateThreaded | kGfxCreateDoNotInstall, m_Requests.client[0].second);
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
    VELTO_DELETE(device, kMemGfxDevice);
}

TEST_F(GfxDeviceSetupTest, ForcedRendererIsPrintedAndFallsBackToES2)
{
    g_ForcedGfxRenderer = kGfxRendererOpenGLCore;
    m_Requests.failRenderer[kGfxRendererOpenGLCore] = true;
    ConsoleCapture console;
    ASSERT_NE(nullptr, InitializeGfxDevice(0));
    EXPECT_TRUE(console.Contains("Forcing GfxDevice: OpenGL Core\n"));
    ASSERT_EQ(2u, m_Requests.client.size());
    EXPECT_EQ(kGfxRendererOpenGLCore, m_Requests.client[0].first);
    EXPECT_EQ(kGfxRendererOpenGLES20, m_Requests.client[1].first);
}

TEST_F(GfxDeviceSetupTest, ForcedRendererThatIsNotThreadableIsMadeDirect)
{
    g_ForcedGfxRenderer = kGfxRendererMetal;
    ConsoleCapture console;
    ASSERT_NE(nullptr, InitializeGfxDevice(0));
    // Metal cannot be created here: the direct request reaches no factory, then ES 2 is asked for.
    EXPECT_TRUE(m_Requests.real.empty());
    ASSERT_EQ(1u, m_Requests.client.size());
    EXPECT_EQ(kGfxRendererOpenGLES20, m_Requests.client[0].first);
}

TEST_F(GfxDeviceSetupTest, FailingDefaultRendererGivesNull)
{
    m_Requests.failRenderer[kGfxRendererOpenGLES20] = true;
    EXPECT_EQ(nullptr, InitializeGfxDevice(0));
    EXPECT_EQ(nullptr, GetUncheckedGfxDevice());
}

TEST_F(GfxDeviceSetupTest, OnlyUnifiedGLKindsAreCreatedByTheGLFactory)
{
    // Without its own factory the null kind makes nothing, and never asks the GL one.
    EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererNull, false));
    GfxDevice* device = CreateRealGfxDevice(kGfxRendererOpenGLES3x, true);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ((std::vector<std::pair<int, bool>> { { kGfxRendererOpenGLES3x, true } }), m_Requests.real);
    VELTO_DELETE(device, kMemGfxDevice);
}

TEST_F(GfxDeviceSetupTest, DestroyWithoutDeviceDoesNothing)
{
    TextureIdMap::Initialize();
    DestroyGfxDevice();
    EXPECT_TRUE(TextureIdMap::IsInitialized());
    TextureIdMap::Cleanup();
}

TEST(GfxDeviceRenderer, NamesAndProperties)
{
    EXPECT_STREQ("Unknown device type", GetGfxDeviceTypeName(static_cast<GfxDeviceRenderer>(21)));
    EXPECT_STREQ("", GetGfxDeviceTypeName(static_cast<GfxDeviceRenderer>(5)));
    EXPECT_STREQ("OpenGL ES 2", GetGfxDeviceTypeName(kGfxRendererOpenGLES20));
    EXPECT_FALSE(IsThreadableGfxDevice(kGfxRendererMetal));
    EXPECT_TRUE(IsThreadableGfxDevice(kGfxRendererOpenGLCore));
    EXPECT_FALSE(IsThreadableGfxDevice(static_cast<GfxDeviceRenderer>(-1)));
    EXPECT_FALSE(IsUnifiedGLRenderer(kGfxRendererNull));
    EXPECT_TRUE(IsUnifiedGLRenderer(kGfxRendererOpenGLES3x));
}

TEST_F(GfxDeviceSetupTest, TheNullRendererRunsWithoutAGpuAndTakesNoScreenshot)
{
    GetGfxDeviceSetupHooks().createNullDevice = CreateNullGfxDevice;
    g_ForcedGfxRenderer = kGfxRendererNull;
    ConsoleCapture console;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_NE(std::string::npos, console.Get().find("Forcing GfxDevice: Null"));
    // Neither GL factory is asked: no context, no window.
    EXPECT_TRUE(m_Requests.real.empty());
    EXPECT_TRUE(m_Requests.client.empty());
    EXPECT_EQ(kGfxRendererNull, device->GetRenderer());
    EXPECT_EQ(0, CheckGpuProgramUsable(4));
    EXPECT_EQ(0, CheckGpuProgramUsable(12));

    // Meshes and immediate geometry still write their bytes.
    GfxBuffer* buffer = device->CreateVertexBuffer();
    ASSERT_NE(nullptr, buffer);
    device->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    uint8_t* bytes = static_cast<uint8_t*>(device->BeginBufferWrite(buffer, 16, 48));
    ASSERT_NE(nullptr, bytes);
    memset(bytes, 0xAB, 48);
    device->EndBufferWrite(buffer, 48);
    EXPECT_EQ(nullptr, device->BeginBufferWrite(buffer, 32, 48)) << "past the buffer's end";
    device->DeleteBuffer(buffer);

    DynamicVBOChunkHandle chunk;
    ASSERT_TRUE(device->GetDynamicVBO().GetChunk(24, 4, 6, kPrimitiveTriangles, &chunk));
    device->GetDynamicVBO().ReleaseChunk(chunk, 4, 6);

    std::vector<uint8_t> pixels(4 * 4 * 4, 0x11);
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, 4, 4, pixels.data()));
    EXPECT_EQ(0x11, pixels[0]) << "nothing is written where there is no frame";
}
