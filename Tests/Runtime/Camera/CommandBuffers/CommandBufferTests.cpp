#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

namespace
{
std::vector<int> s_PluginEvents;
RenderSurfaceBase* s_ColorTargetAtEvent = nullptr;

void RecordPluginEvent(int eventID)
{
    s_PluginEvents.push_back(eventID);
    s_ColorTargetAtEvent = GetGfxDevice().GetActiveRenderColorSurface(0).object;
}

class CommandBufferTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        s_PluginEvents.clear();
        s_ColorTargetAtEvent = nullptr;
        m_Buffer = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
    }
    void TearDown() override
    {
        m_Buffer->Release();
        GfxDeviceTest::TearDown();
    }

    float GlobalFloat(const char* name) const
    {
        const ShaderPropertySheet& sheet = m_Context.properties;
        const int offset = sheet.FindPropertyOffset(RavidoDev::FastPropertyName(name), ShaderPropertySheet::kPropFloat);
        return offset >= 0 ? sheet.GetValueAt<float>(offset) : -1.0f;
    }

    RenderingCommandBuffer* m_Buffer = nullptr;
    ShaderPassContext m_Context;
};
} // namespace

TEST_F(CommandBufferTest, ABufferAttachedTwiceRunsTwiceAndItsRemovalReleasesBothReferences)
{
    m_Buffer->AddIssuePluginEvent(&RecordPluginEvent, 7);
    {
        RenderEventsContext events(kRenderCameraEventCount);
        events.AddCommandBuffer(kCameraEventPreOpaque, m_Buffer);
        events.AddCommandBuffer(kCameraEventPreOpaque, m_Buffer);
        EXPECT_EQ(3, m_Buffer->GetRefCount());
        EXPECT_EQ(2, events.GetCommandBufferCount());
        events.ExecuteCommandBuffers(kCameraEventPreOpaque, m_Context);
        events.ExecuteCommandBuffers(kCameraEventPostOpaque, m_Context);
        EXPECT_EQ(std::vector<int>({ 7, 7 }), s_PluginEvents);
        events.RemoveCommandBuffer(kCameraEventPreOpaque, m_Buffer);
        EXPECT_EQ(1, m_Buffer->GetRefCount());
        EXPECT_EQ(0, events.GetCommandBufferCount());

        events.AddCommandBuffer(kCameraEventPostAll, m_Buffer);
        EXPECT_EQ(2, m_Buffer->GetRefCount());
    }
    EXPECT_EQ(1, m_Buffer->GetRefCount()) << "a context lets go of what it holds";
}

TEST_F(CommandBufferTest, ANullBufferIsRefusedWithItsMessage)
{
    RenderEventsContext events(kRenderCameraEventCount);
    ConsoleCapture console;
    events.AddCommandBuffer(kCameraEventPreOpaque, nullptr);
    EXPECT_TRUE(console.Contains("A null command buffer was passed to Camera.AddCommandBuffer"));
    EXPECT_EQ(0, events.GetCommandBufferCount());
}

TEST_F(CommandBufferTest, TheCameraTargetWithoutATextureIsTheBackBufferAndTheEarlierTargetsComeBack)
{
    const bool couldRenderToTexture = GetGraphicsCaps().hasRenderToTexture;
    GetGraphicsCaps().hasRenderToTexture = true;
    FakeSurface earlier(64, 32);
    GfxRenderTargetSetup setup;
    setup.color[0] = earlier.Handle();
    Device().SetRenderTargets(setup);

    RenderTextureParam cameraTarget;
    cameraTarget.type = kBuiltinRenderTextureCameraTarget;
    m_Buffer->AddSetRenderTarget(cameraTarget, 0, kCubeFaceUnknown);
    m_Buffer->AddIssuePluginEvent(&RecordPluginEvent, 1);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_EQ("", console.Get());
    EXPECT_EQ(std::vector<int>({ 1 }), s_PluginEvents);
    EXPECT_NE(&earlier.surface, s_ColorTargetAtEvent) << "the buffer drew into the back buffer";
    EXPECT_EQ(&earlier.surface, Device().GetActiveRenderColorSurface(0).object);
    GetGraphicsCaps().hasRenderToTexture = couldRenderToTexture;
}

TEST_F(CommandBufferTest, AMissingTemporaryIsReportedAndItsCommandSkipped)
{
    RenderTextureParam missing;
    missing.nameID = RavidoDev::FastPropertyName("_Missing").index;
    m_Buffer->SetName("Effects");
    m_Buffer->AddSetRenderTarget(missing, 0, kCubeFaceUnknown);
    m_Buffer->AddSetGlobalFloat(RavidoDev::FastPropertyName("_After"), 2.0f);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_TRUE(console.Contains(
        "CommandBuffer: temporary render texture _Missing not found while executing Effects (SetRenderTarget)"))
        << console.Get();
    EXPECT_EQ(2.0f, GlobalFloat("_After")) << "the replay goes on";
}

TEST_F(CommandBufferTest, AnUnknownCommandIsReportedWithThePreviousOneAndEndsTheReplay)
{
    m_Buffer->AddSetGlobalFloat(RavidoDev::FastPropertyName("_Before"), 1.0f);
    m_Buffer->AddRawCommand(99);
    m_Buffer->AddSetGlobalFloat(RavidoDev::FastPropertyName("_After"), 2.0f);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_TRUE(
        console.Contains("Unknown RenderingCommandBuffer command: 99 (previous command: 10) in Unnamed command buffer"))
        << console.Get();
    EXPECT_EQ(1.0f, GlobalFloat("_Before"));
    EXPECT_EQ(-1.0f, GlobalFloat("_After"));
}

TEST_F(CommandBufferTest, ANullPluginCallbackIsRefusedAtReplayAndTheReplayGoesOn)
{
    m_Buffer->AddIssuePluginEvent(nullptr, 3);
    m_Buffer->AddIssuePluginEvent(&RecordPluginEvent, 4);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_TRUE(console.Contains("IssuePluginEvent with a null callback")) << console.Get();
    EXPECT_EQ(std::vector<int>({ 4 }), s_PluginEvents);
}

TEST_F(CommandBufferTest, ACopyReplaysTheSameCommandsAndClearingKeepsNothing)
{
    m_Buffer->AddIssuePluginEvent(&RecordPluginEvent, 5);
    m_Buffer->SetName("Original");
    RenderingCommandBuffer* copy = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)(*m_Buffer);
    EXPECT_EQ(1, copy->GetRefCount());
    EXPECT_EQ("Original", std::string(copy->GetName().c_str()));
    m_Buffer->ClearCommands();
    m_Buffer->ExecuteCommandBuffer(m_Context);
    copy->ExecuteCommandBuffer(m_Context);
    EXPECT_EQ(std::vector<int>({ 5 }), s_PluginEvents);
    copy->Release();
}
