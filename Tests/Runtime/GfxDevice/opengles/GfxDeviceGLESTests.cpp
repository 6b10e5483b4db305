#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/PluginInterface.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "Runtime/GfxDevice/opengles/BlitFramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <vector>

namespace
{
std::vector<int> s_DeviceEvents;

void RecordDeviceEvent(VeltoGfxDeviceEventType event)
{
    s_DeviceEvents.push_back(event);
}

class GfxDeviceGLESTest : public GLESDeviceTest
{
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    // One frame's start: the back buffer is current with the whole screen as viewport.
    void BeginFrame()
    {
        device->BeginFrame();
        device->SetViewport(RectT<int>(0, 0, kWidth, kHeight));
    }

    std::vector<uint8_t> ReadPixel(int x, int y)
    {
        std::vector<uint8_t> pixel(4, 0);
        EXPECT_TRUE(device->CaptureScreenshot(x, y, 1, 1, pixel.data()));
        return pixel;
    }
};

TEST_F(GfxDeviceGLESTest, StartsAsAnOpenGLES2DeviceAndTellsPlugins)
{
    InitializeVeltoInterfaceRegistry();
    RegisterGraphicsInterface();
    IVeltoGraphics* graphics
        = static_cast<IVeltoGraphics*>(GetVeltoInterfaces()->GetInterface(kVeltoGraphicsInterfaceGUID));
    ASSERT_NE(nullptr, graphics);
    s_DeviceEvents.clear();
    graphics->RegisterDeviceEventCallback(RecordDeviceEvent);

    GfxDeviceGLES& started = StartDevice();
    ASSERT_NE(nullptr, device);
    EXPECT_TRUE(console.Contains("OPENGL LOG: Creating OpenGL ES 2.0 graphics device\n"));
    EXPECT_EQ(kGfxRendererOpenGLES20, started.GetRenderer());
    EXPECT_EQ(kPresentBeforeUpdate, started.GetPresentMode());
    EXPECT_TRUE(started.IsValidState());
    EXPECT_EQ((std::vector<int> { kVeltoGfxDeviceEventInitialize }), s_DeviceEvents);
    DestroyDevice();
    EXPECT_EQ((std::vector<int> { kVeltoGfxDeviceEventInitialize, kVeltoGfxDeviceEventShutdown }), s_DeviceEvents);
    graphics->UnregisterDeviceEventCallback(RecordDeviceEvent);
}

TEST_F(GfxDeviceGLESTest, IsTheRealDeviceOfEveryUnifiedGLRenderer)
{
    GfxDeviceSetupHooks& hooks = GetGfxDeviceSetupHooks();
    const GfxDeviceSetupHooks saved = hooks;
    hooks.createRealDevice = nullptr;
    InstallGLESGfxDeviceFactory();
    for (GfxDeviceRenderer renderer : { kGfxRendererOpenGLES20, kGfxRendererOpenGLES3x, kGfxRendererOpenGLCore })
    {
        SCOPED_TRACE(renderer);
        GfxDevice* created = CreateRealGfxDevice(renderer, false);
        ASSERT_NE(nullptr, created);
        // Always OpenGL ES 2.0, whatever was asked for.
        EXPECT_EQ(kGfxRendererOpenGLES20, created->GetRenderer());
        EXPECT_EQ(kGfxLevelES2, created->GetDeviceLevel());
        VELTO_DELETE(created, kMemGfxDevice);
    }
    EXPECT_EQ(nullptr, CreateRealGfxDevice(kGfxRendererNull, false));
    hooks = saved;
}

TEST_F(GfxDeviceGLESTest, AFailedVideoModeFailsTheDevice)
{
    HostSDLTest::SetVideoModeFails(true);
    EXPECT_EQ(nullptr, CreateGLESGfxDevice(kGfxRendererOpenGLES20, false));
    EXPECT_TRUE(console.Contains("SetVideoMode failed\n"));
    EXPECT_FALSE(ContextGLES::IsValid());
}

TEST_F(GfxDeviceGLESTest, ClearsTheFirstFrameAndReadsItBack)
{
    StartDevice();
    BeginFrame();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->EndFrame();
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(kWidth / 2, kHeight / 2));
}

TEST_F(GfxDeviceGLESTest, ReadsTheFrameBackIntoImagesOfEachReadableFormat)
{
    StartDevice();
    BeginFrame();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    struct Case
    {
        TextureFormat format;
        int bytesPerPixel;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        { kTexFormatRGBA32, 4, { 255, 0, 0, 255 } },
        { kTexFormatRGB24, 3, { 255, 0, 0 } },
        { kTexFormatARGB32, 4, { 255, 255, 0, 0 } },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.format);
        // A 2x2 read placed at (1, 1) of a 4x4 image whose rows are padded: the rest stays as it was.
        const int rowBytes = 4 * row.bytesPerPixel + 4;
        std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * 4, 7);
        ImageReference image(4, 4, rowBytes, row.format, pixels.data());
        ASSERT_TRUE(device->ReadbackImage(image, 10, 10, 2, 2, 1, 1));
        const uint8_t* inside = pixels.data() + rowBytes + row.bytesPerPixel;
        EXPECT_EQ(row.pixel, std::vector<uint8_t>(inside, inside + row.bytesPerPixel));
        EXPECT_EQ(7, pixels[0]);
    }
    // Formats without a read path, and rectangles outside the image, are refused.
    std::vector<uint8_t> pixels(64, 0);
    ImageReference compressed(4, 4, 8, kTexFormatDXT1, pixels.data());
    EXPECT_FALSE(device->ReadbackImage(compressed, 0, 0, 4, 4, 0, 0));
    ImageReference small(4, 4, 16, kTexFormatRGBA32, pixels.data());
    EXPECT_FALSE(device->ReadbackImage(small, 0, 0, 4, 4, 1, 0));
}

TEST_F(GfxDeviceGLESTest, ACaptureThatRaisesAnErrorFails)
{
    StartDevice();
    BeginFrame();
    uint8_t pixel[4];
    // A negative size is refused by GL.
    EXPECT_FALSE(device->CaptureScreenshot(0, 0, -1, 1, pixel));
}

TEST_F(GfxDeviceGLESTest, DrawsATriangleFromOneGLSLText)
{
    StartDevice();
    const char source[] = "#ifdef VERTEX\n"
                          "attribute vec4 _glesVertex;\n"
                          "uniform highp mat4 glstate_matrix_mvp;\n"
                          "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                          "#endif\n"
                          "#ifdef FRAGMENT\n"
                          "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                          "#endif\n";
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(kShaderGpuProgramGLES, source, output);
    ASSERT_TRUE(program->IsSupported());

    // Clockwise, the engine's front faces.
    const float vertices[] = { -0.5f, -0.5f, 0, 0, 0.5f, 0, 0.5f, -0.5f, 0 };
    GfxBuffer* buffer = device->CreateVertexBuffer();
    device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    VertexDeclaration* declaration = device->GetVertexDeclaration(layout);
    const VertexStreamSource stream = { buffer, 12 };
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    range.instanceCount = 1;

    BeginFrame();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->SetWorldMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device->SetProjectionMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    GpuProgram* programs[kShaderTypeCount] = { nullptr, program };
    const GpuProgramParameters* params[kShaderTypeCount] = { nullptr, output.GetParams() };
    const int32_t emptyBuffer[] = { -1, 0, -1 };
    const uint8_t* buffers[kShaderTypeCount] = { nullptr, reinterpret_cast<const uint8_t*>(emptyBuffer) };
    device->SetShadersThreadable(programs, params, buffers);
    device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, *output.GetChannelAssigns());
    device->EndFrame();

    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(kWidth / 2, kHeight / 2));
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(0, 0));
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(kWidth - 1, kHeight - 1));
    device->DeleteBuffer(buffer);
    device->DestroyGpuProgram(program);
    EXPECT_FALSE(device->IsShaderActive(kShaderVertex));
}

TEST_F(GfxDeviceGLESTest, DestroyingThePendingTargetFallsBackToTheBackBuffer)
{
    StartDevice();
    BeginFrame();
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 64, 64, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_TRUE(color.IsValid());
    EXPECT_FALSE(gles::IsDummySurface(color.object));
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    device->SetRenderTargets(setup);
    device->Clear(1, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ((std::vector<uint8_t> { 0, 0, 255, 255 }), ReadPixel(10, 10));

    console.Clear();
    device->DestroyRenderSurface(color);
    EXPECT_TRUE(
        console.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    device->Clear(1, ColorRGBAf(0, 1, 1, 1), 1.0f, 0);
    EXPECT_EQ(
        device->GetFramebuffer().GetDefaultFramebufferName(), device->GetFramebuffer().GetCurrentFramebufferName());
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 255, 255 }), ReadPixel(10, 10));
}

TEST_F(GfxDeviceGLESTest, ARefusedStorageMarksTheSurfaceNeverCreated)
{
    StartDevice();
    const int tooLarge = GetGraphicsCaps().maxRenderbufferSize + 1;
    RenderSurfaceHandle depth
        = device->CreateRenderDepthSurface(0, tooLarge, tooLarge, 1, kTexDim2D, kDepthFormat24, 0);
    ASSERT_TRUE(depth.IsValid());
    EXPECT_TRUE(gles::IsDummySurface(depth.object));
    device->DestroyRenderSurface(depth);
}
} // namespace

namespace
{
TEST_F(GfxDeviceGLESTest, BlitsTheSourceRectangleOfATexture)
{
    StartDevice();
    // Left half red, right half blue.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            uint8_t* p = &pixels[(y * 64 + x) * 4];
            p[0] = x < 32 ? 255 : 0;
            p[2] = x < 32 ? 0 : 255;
            p[3] = 255;
        }
    }
    const TextureID texture = device->CreateTextureID();
    device->UploadTexture2D(texture, kTexDim2D, pixels.data(), static_cast<int>(pixels.size()), 64, 64,
        kTexFormatRGBA32, 1, 0, kTexUsageNone, kTexColorSpaceLinear);
    device->SetTextureParams(
        texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, 0, false, kTexColorSpaceLinear, kShadowSamplingNone);
    BeginFrame();
    device->Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    gles::BlitFramebufferDrawQuad& quad = device->GetFramebuffer().BlitQuad();
    ASSERT_NE(0u, quad.program);
    gles::BlitFramebuffer(quad, *device, 64, 64, texture, 32, 0, 32, 64, 0, 0, kWidth, kHeight);
    EXPECT_EQ((std::vector<uint8_t> { 0, 0, 255, 255 }), ReadPixel(kWidth / 4, kHeight / 2));
    EXPECT_EQ(kWidth, device->GetViewport().width);
    device->DeleteTexture(texture);
}

TEST(BlitFramebufferGLESTest, SourcesFollowTheDeviceLevel)
{
    struct Case
    {
        GfxDeviceLevelGL level;
        const char* start;
        const char* output;
    };
    const Case cases[] = { { kGfxLevelES2, "\n#define ATTRIBUTE_IN attribute", "gl_FragColor" },
        { kGfxLevelES3, "#version 300 es\n", "out vec4 fragColor" },
        { kGfxLevelCore32, "#version 150\n", "fragColor" } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.level);
        std::string vertex;
        std::string fragment;
        gles::GetBlitShaderSources(row.level, gles::kBlitAlphaOpaque, gles::kBlitNoConversion, vertex, fragment);
        EXPECT_EQ(0u, vertex.find(row.start));
        EXPECT_EQ(0u, fragment.find(row.start));
        EXPECT_NE(std::string::npos, fragment.find(row.output));
        EXPECT_NE(std::string::npos, fragment.find("FRAG_COLOR = vec4(c.rgb, 1.0);"));
    }
    std::string vertex;
    std::string fragment;
    gles::GetBlitShaderSources(kGfxLevelES3, gles::kBlitAlphaKeep, gles::kBlitLinearToSRGB, vertex, fragment);
    EXPECT_NE(std::string::npos, fragment.find("vec3 LinearToSRGB(vec3 c)"));
    EXPECT_NE(std::string::npos, fragment.find("FRAG_COLOR = vec4(LinearToSRGB(c.rgb), c.a);"));
}
} // namespace

namespace
{
// At OpenGL ES 3.0, where programs keep their values in uniform blocks.
class GfxDeviceGLES3Test : public GfxDeviceGLESTest
{
protected:
    void StartES3Device() { ASSERT_TRUE(StartDeviceAt(kGfxLevelES3)); }
};

TEST_F(GfxDeviceGLES3Test, DrawsWithValuesFromUniformBlocks)
{
    StartES3Device();
    ASSERT_TRUE(GetGraphicsCaps().gles.hasUniformBuffer);
    const char source[] = "#version 300 es\n"
                          "#ifdef VERTEX\n"
                          "in vec4 in_POSITION0;\n"
                          "layout(std140) uniform VGlobals { highp mat4 glstate_matrix_mvp; };\n"
                          "void main() { gl_Position = glstate_matrix_mvp * in_POSITION0; }\n"
                          "#endif\n"
                          "#ifdef FRAGMENT\n"
                          "precision mediump float;\n"
                          "layout(std140) uniform PGlobals { vec4 _Tint; };\n"
                          "out vec4 color;\n"
                          "void main() { color = _Tint; }\n"
                          "#endif\n";
    CreateGpuProgramOutput output;
    GlslGpuProgramGLES* program = new GlslGpuProgramGLES(kShaderGpuProgramGLES3, source, output);
    ASSERT_TRUE(program->IsSupported());
    const GpuProgramParameters& params = *output.GetParams();
    ASSERT_EQ(2u, params.GetConstantBuffers().size());
    // The per-draw matrix lives in a block: only its place is kept.
    EXPECT_EQ(0, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].gpuIndex);
    EXPECT_NE(0, params.GetBuiltinParams().mat[kShaderInstanceMatMVP].cbKey);

    // The prepared buffer: no plain values, one list per block (the tint in its block), no
    // textures, no buffers.
    std::vector<uint8_t> prepared;
    auto put = [&prepared](const void* data, size_t size)
    { prepared.insert(prepared.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size); };
    const int32_t end = -1, none = 0;
    const float tint[4] = { 0, 0, 1, 1 };
    put(&end, 4);
    for (const GpuProgramParameters::ConstantBuffer& block : params.GetConstantBuffers())
    {
        for (uint32_t i = 0; i < block.valueParams.size(); ++i)
        {
            const int32_t index = static_cast<int32_t>(i);
            put(&index, 4);
            put(tint, 16);
        }
        put(&end, 4);
    }
    put(&none, 4);
    put(&end, 4);

    const float vertices[] = { -0.5f, -0.5f, 0, 0, 0.5f, 0, 0.5f, -0.5f, 0 };
    GfxBuffer* buffer = device->CreateVertexBuffer();
    device->UpdateBuffer(buffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
    VertexChannelsInfo layout;
    layout.channels[kShaderChannelVertex] = { 0, 0, 0, 3 };
    const VertexStreamSource stream = { buffer, 12 };
    DrawBuffersRange range = {};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    range.instanceCount = 1;

    BeginFrame();
    device->Clear(1, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device->SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device->SetProjectionMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    GpuProgram* programs[kShaderTypeCount] = { nullptr, program };
    const GpuProgramParameters* layouts[kShaderTypeCount] = { nullptr, &params };
    const uint8_t* buffers[kShaderTypeCount] = { nullptr, prepared.data() };
    device->SetShadersThreadable(programs, layouts, buffers);
    device->DrawBuffers(
        nullptr, &stream, 1, &range, 1, device->GetVertexDeclaration(layout), *output.GetChannelAssigns());
    device->EndFrame();
    EXPECT_EQ((std::vector<uint8_t> { 0, 0, 255, 255 }), ReadPixel(kWidth / 2, kHeight / 2));
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), ReadPixel(2, 2));
    device->DeleteBuffer(buffer);
    device->DestroyGpuProgram(program);
}
} // namespace
