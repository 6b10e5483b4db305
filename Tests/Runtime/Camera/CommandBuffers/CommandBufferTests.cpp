#include "Runtime/Camera/CommandBuffers/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Textures/RenderTextureTestFixture.h"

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

namespace
{
struct TargetsAtEvent
{
    RenderSurfaceBase* colors[2] = {};
    int colorCount = 0;
    int shadowSampling = -1;
    int filterMode = -1;
};
TargetsAtEvent s_AtEvent;
RenderTexture* s_WatchedTexture = nullptr;

void RecordTargetsAtEvent(int)
{
    GfxDevice& device = GetGfxDevice();
    s_AtEvent.colorCount = device.GetActiveRenderTargetCount();
    for (int index = 0; index < 2; ++index)
        s_AtEvent.colors[index] = device.GetActiveRenderColorSurface(index).object;
    if (s_WatchedTexture != nullptr)
    {
        s_AtEvent.shadowSampling = s_WatchedTexture->GetShadowSamplingMode();
        s_AtEvent.filterMode = s_WatchedTexture->GetSettings().m_FilterMode;
    }
}

RenderTextureParam TextureTarget(const RenderTexture& texture)
{
    RenderTextureParam param;
    param.textureID = texture.GetInstanceID();
    return param;
}

// Render textures made for the test, a buffer, and what the device had active when the buffer's
// plug-in event ran.
class CommandBufferTargetTest : public RenderTextureTest
{
protected:
    void SetUp() override
    {
        RenderTextureTest::SetUp();
        s_AtEvent = TargetsAtEvent();
        s_WatchedTexture = nullptr;
        m_Buffer = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
        // What was active before the replay.
        GfxRenderTargetSetup setup;
        setup.color[0] = m_Earlier.Handle();
        Device().SetRenderTargets(setup);
    }
    void TearDown() override
    {
        m_Buffer->Release();
        s_WatchedTexture = nullptr;
        RenderTextureTest::TearDown();
    }

    FakeSurface m_Earlier { 64, 32 };
    RenderingCommandBuffer* m_Buffer = nullptr;
    ShaderPassContext m_Context;
};
} // namespace

TEST_F(CommandBufferTargetTest, SeveralColourTargetsAreActiveTogetherUntilTheReplayEnds)
{
    RenderTexture& first = Make(32, 32);
    RenderTexture& second = Make(32, 32);
    const RenderTextureParam colors[2] = { TextureTarget(first), TextureTarget(second) };
    m_Buffer->AddSetRenderTarget(2, colors, TextureTarget(first), 0, kCubeFaceUnknown);
    m_Buffer->AddIssuePluginEvent(&RecordTargetsAtEvent, 1);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_EQ("", console.Get());
    EXPECT_TRUE(first.IsCreated());
    EXPECT_EQ(2, s_AtEvent.colorCount);
    EXPECT_EQ(first.GetColorSurfaceHandle().object, s_AtEvent.colors[0]);
    EXPECT_EQ(second.GetColorSurfaceHandle().object, s_AtEvent.colors[1]);
    EXPECT_EQ(&m_Earlier.surface, Device().GetActiveRenderColorSurface(0).object) << "the earlier target is back";
}

TEST_F(CommandBufferTargetTest, AMissingColourTargetIsReportedAndTheTargetsStay)
{
    RenderTexture& present = Make(32, 32);
    RenderTextureParam colors[2] = { TextureTarget(present), RenderTextureParam() };
    colors[1].nameID = RavidoDev::FastPropertyName("_Gone").index;
    m_Buffer->SetName("Targets");
    m_Buffer->AddSetRenderTarget(2, colors, RenderTextureParam(), 0, kCubeFaceUnknown);
    m_Buffer->AddIssuePluginEvent(&RecordTargetsAtEvent, 1);
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_Context);
    EXPECT_TRUE(console.Contains("CommandBuffer: temporary render texture _Gone not found while executing Targets "
                                 "(SetRenderTarget color buffer)"))
        << console.Get();
    EXPECT_EQ(&m_Earlier.surface, s_AtEvent.colors[0]) << "nothing was set";
}

TEST_F(CommandBufferTargetTest, ShadowSamplingChangesOnlyShadowMapsAndIsUndoneAfterTheReplay)
{
    struct Case
    {
        RenderTextureFormat format;
        ShadowSamplingMode mode;
        int samplingAtEvent;
        int filterAtEvent;
    };
    const Case cases[] = {
        { RenderTexture::kRTFormatShadowMap, kShadowSamplingRawDepth, kShadowSamplingRawDepth, kTexFilterNearest },
        { RenderTexture::kRTFormatShadowMap, kShadowSamplingCompareDepths, kShadowSamplingCompareDepths,
            kTexFilterBilinear },
        { RenderTexture::kRTFormatDefault, kShadowSamplingRawDepth, kShadowSamplingNone, kTexFilterBilinear },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        RenderTexture& texture = Make(64, 64);
        texture.SetColorFormat(c.format);
        texture.SetFilterMode(kTexFilterBilinear);
        const int samplingBefore = texture.GetShadowSamplingMode();
        s_WatchedTexture = &texture;
        m_Buffer->ClearCommands();
        m_Buffer->AddSetShadowSamplingMode(TextureTarget(texture), c.mode);
        m_Buffer->AddIssuePluginEvent(&RecordTargetsAtEvent, 1);
        m_Buffer->ExecuteCommandBuffer(m_Context);
        EXPECT_EQ(c.samplingAtEvent, s_AtEvent.shadowSampling);
        EXPECT_EQ(c.filterAtEvent, s_AtEvent.filterMode);
        const int samplingAfter
            = c.format == RenderTexture::kRTFormatShadowMap ? kShadowSamplingCompareDepths : samplingBefore;
        EXPECT_EQ(samplingAfter, texture.GetShadowSamplingMode());
        EXPECT_EQ(kTexFilterBilinear, texture.GetSettings().m_FilterMode);
    }
}

namespace
{
// Materials on the recording device, with instanced and indirect draws allowed.
class CommandBufferDrawTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().hasInstancing = true;
        GetGraphicsCaps().hasIndirectDraw = true;
        m_Buffer = VELTO_NEW(RenderingCommandBuffer, kMemRenderer)();
    }
    void TearDown() override
    {
        m_Buffer->Release();
        GetGraphicsCaps() = m_SavedCaps;
        RenderLoopTest::TearDown();
    }

    std::vector<std::string> DrawCalls()
    {
        std::vector<std::string> draws;
        for (const std::string& call : Device().GetCalls())
            if (call.compare(0, 16, "DrawNullGeometry") == 0)
                draws.push_back(call);
        return draws;
    }

    RenderingCommandBuffer* m_Buffer = nullptr;
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(CommandBufferDrawTest, ProceduralDrawsRunForTheirPassOrEveryPassAndABadPassIsReported)
{
    Velto::Material* material = MakeLoopMaterial(MakeLoopShader(LoopTestPass("") + LoopTestPass("")));
    ShaderPropertySheet properties(kMemTempAlloc);
    properties.SetFloat(RavidoDev::FastPropertyName("_Size"), 3.0f);
    m_Buffer->AddDrawProcedural(Matrix4x4f::identity, material, 1, kPrimitiveTriangles, 6, 2, &properties);
    m_Buffer->AddDrawProceduralIndirect(Matrix4x4f::identity, material, -1, kPrimitiveLines, 5, 16, nullptr);
    m_Buffer->AddDrawProcedural(Matrix4x4f::identity, material, 2, kPrimitiveTriangles, 3, 1, nullptr);
    m_Buffer->AddDrawProceduralIndirect(Matrix4x4f::identity, material, 7, kPrimitiveTriangles, 5, 0, nullptr);
    m_Buffer->AddDrawProcedural(Matrix4x4f::identity, nullptr, 0, kPrimitiveTriangles, 3, 1, nullptr);
    Device().ClearCalls();
    ConsoleCapture console;
    m_Buffer->ExecuteCommandBuffer(m_PassContext);
    const std::string triangles = std::to_string(kPrimitiveTriangles);
    const std::string lines = std::to_string(kPrimitiveLines);
    const std::vector<std::string> expected = { "DrawNullGeometry(" + triangles + ", 6, 2)",
        "DrawNullGeometryIndirect(" + lines + ", 5, 16)", "DrawNullGeometryIndirect(" + lines + ", 5, 16)" };
    EXPECT_EQ(expected, DrawCalls());
    EXPECT_TRUE(console.Contains("RenderingCommandBuffer: invalid pass index 2 in DrawProcedural")) << console.Get();
    EXPECT_TRUE(console.Contains("RenderingCommandBuffer: invalid pass index 7 in DrawProceduralIndirect"))
        << console.Get();
}
