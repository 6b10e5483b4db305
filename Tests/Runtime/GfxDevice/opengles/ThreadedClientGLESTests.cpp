// The frames of the OpenGL ES device drawn through the device client: with the device on the render
// thread (the EGL context handed over by the client's thread ownership) and with the client
// calling the device on the main thread. Each frame's read-back must equal the device's own.
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ThousandDrawSceneGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/TriangleDrawGLES.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
const int kWidth = 1280;
const int kHeight = 720;

std::vector<uint8_t> Capture(GfxDevice& device)
{
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kWidth, kHeight, pixels.data()));
    return pixels;
}

std::vector<uint8_t> FirstFrame(GfxDevice& device)
{
    device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, kWidth, kHeight));
    device.Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device.EndFrame();
    return Capture(device);
}

std::vector<uint8_t> ThousandDrawFrame(GfxDevice& device, ThousandDrawSceneGLES::ShaderPath path)
{
    ThousandDrawSceneGLES scene(device);
    EXPECT_TRUE(scene.IsReady());
    if (!scene.IsReady())
        return {};
    scene.Draw(path, kWidth, kHeight);
    return Capture(device);
}

// The pixel at the centre of a captured frame (an empty frame reads as nothing).
std::vector<uint8_t> Centre(const std::vector<uint8_t>& frame)
{
    const size_t at = (size_t(kHeight / 2) * kWidth + kWidth / 2) * 4;
    if (frame.size() < at + 4)
        return {};
    return std::vector<uint8_t>(frame.begin() + at, frame.begin() + at + 4);
}

const std::vector<uint8_t> kRed = { 255, 0, 0, 255 };

// Clears a render texture, then switches back through the device's back-buffer handles and clears
// the screen red: only the second clear may show.
std::vector<uint8_t> RenderTextureThenScreenFrame(GfxDevice& device, ShaderPathGLES)
{
    EXPECT_TRUE(device.GetBackBufferColorSurface().IsValid());
    EXPECT_TRUE(device.GetBackBufferDepthSurface().IsValid());
    RenderSurfaceHandle color
        = device.CreateRenderColorSurface(device.CreateTextureID(), 64, 64, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 64, 64, 1, kTexDim2D, kDepthFormat24, 0);
    device.BeginFrame();
    GfxRenderTargetSetup texture;
    texture.color[0] = color;
    texture.depth = depth;
    device.SetRenderTargets(texture);
    device.Clear(7, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    GfxRenderTargetSetup screen;
    screen.color[0] = device.GetBackBufferColorSurface();
    screen.depth = device.GetBackBufferDepthSurface();
    device.SetRenderTargets(screen);
    device.SetViewport(RectT<int>(0, 0, kWidth, kHeight));
    device.Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    device.EndFrame();
    std::vector<uint8_t> pixels = Capture(device);
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    return pixels;
}

const char kRedProgram[] = "#ifdef VERTEX\n"
                           "attribute vec4 _glesVertex;\n"
                           "uniform highp mat4 velto_MatrixVP;\n"
                           "void main() { gl_Position = velto_MatrixVP * _glesVertex; }\n"
                           "#endif\n"
                           "#ifdef FRAGMENT\n"
                           "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"
                           "#endif\n";

// A red triangle that reaches the centre of the screen only through projection x view: the view
// moves it back by (10, 10), the projection by 3 to the left; either alone leaves it off screen.
std::vector<uint8_t> ViewProjectionFrame(GfxDevice& device, ShaderPathGLES path)
{
    static const float kTriangle[] = { 12.5f, 9.5f, 0, 13.0f, 10.5f, 0, 13.5f, 9.5f, 0 };
    TriangleDrawGLES triangle(device, kRedProgram, kTriangle);
    EXPECT_TRUE(triangle.IsReady());
    Matrix4x4f view(Matrix4x4f::kIdentity);
    view[12] = -10;
    view[13] = -10;
    Matrix4x4f projection(Matrix4x4f::kIdentity);
    projection[12] = -3;
    device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, kWidth, kHeight));
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    triangle.Draw(path, ShaderPropertySheet());
    device.EndFrame();
    return Capture(device);
}

// Two chunks written through one handle of the dynamic vertex buffer in a frame: an indexed
// triangle in a corner, then a triangle over the centre without indices, which must draw from
// its own vertices.
std::vector<uint8_t> ReusedChunkHandleFrame(GfxDevice& device, ShaderPathGLES path)
{
    static const float kUnused[] = { 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    static const float kCorner[] = { -1.0f, -1.0f, 0, -0.9f, -1.0f, 0, -1.0f, -0.9f, 0 };
    static const float kCentre[] = { -0.5f, -0.5f, 0, 0.0f, 0.5f, 0, 0.5f, -0.5f, 0 };
    static const uint16_t kIndices[] = { 0, 1, 2 };
    TriangleDrawGLES program(device, kRedProgram, kUnused);
    EXPECT_TRUE(program.IsReady());
    device.BeginFrame();
    device.SetViewport(RectT<int>(0, 0, kWidth, kHeight));
    device.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    device.SetProjectionMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    device.SetViewMatrix(Matrix4x4f(Matrix4x4f::kIdentity));
    program.Bind(path, ShaderPropertySheet());
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle handle;
    const unsigned positions = 1u << kShaderChannelVertex;
    EXPECT_TRUE(vbo.GetChunk(12, 3, 3, kPrimitiveTriangles, &handle));
    memcpy(handle.vertexData, kCorner, sizeof(kCorner));
    memcpy(handle.indexData, kIndices, sizeof(kIndices));
    vbo.ReleaseChunk(handle, 3, 3);
    vbo.DrawChunk(handle, program.GetChannels(), positions, program.GetDeclaration(), nullptr, 0);
    EXPECT_TRUE(vbo.GetChunk(12, 3, 0, kPrimitiveTriangles, &handle));
    memcpy(handle.vertexData, kCentre, sizeof(kCentre));
    vbo.ReleaseChunk(handle, 3, 0);
    vbo.DrawChunk(handle, program.GetChannels(), positions, program.GetDeclaration(), nullptr, 0);
    device.EndFrame();
    return Capture(device);
}

class ThreadedClientGLESTest : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        GLESDeviceTest::SetUp();
        m_SavedHooks = GetGfxDeviceSetupHooks();
        GetGfxDeviceSetupHooks().createRealDevice = CreateGLESGfxDevice;
        GetGfxDeviceSetupHooks().createClientDevice = nullptr;
    }
    void TearDown() override
    {
        DestroyClient();
        GetGfxDeviceSetupHooks() = m_SavedHooks;
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        GLESDeviceTest::TearDown();
    }

    GfxDeviceClient& StartClient(bool threaded)
    {
        GfxDevice* made = CreateClientGfxDevice(kGfxRendererOpenGLES20, threaded ? kGfxCreateThreaded : 0);
        EXPECT_NE(nullptr, made);
        m_Client = static_cast<GfxDeviceClient*>(made);
        SetGfxDevice(m_Client);
        return *m_Client;
    }
    void DestroyClient()
    {
        if (m_Client == nullptr)
            return;
        SetGfxDevice(nullptr);
        VELTO_DELETE(m_Client, kMemGfxDevice);
        m_Client = nullptr;
    }

    // The device's own frames, then the device closed again.
    std::vector<uint8_t> DirectFrame(bool thousandDraws)
    {
        GfxDeviceGLES& direct = StartDevice();
        std::vector<uint8_t> pixels
            = thousandDraws ? ThousandDrawFrame(direct, ThousandDrawSceneGLES::kPrepared) : FirstFrame(direct);
        DestroyDevice();
        return pixels;
    }

    // Runs the check on the device itself, then through the client with a render thread and
    // without one; every device starts at the level given. The path tells a client apart.
    typedef std::function<void(GfxDevice&, ShaderPathGLES)> Check;
    void OnEveryDevice(GfxDeviceLevelGL level, const Check& check)
    {
        s_Level = level;
        GetGfxDeviceSetupHooks().createRealDevice = CreateDeviceAtLevel;
        {
            SCOPED_TRACE("the device itself");
            ASSERT_TRUE(StartDeviceAt(level));
            check(*device, kShadersPrepared);
            DestroyDevice();
        }
        for (bool threaded : { true, false })
        {
            SCOPED_TRACE(threaded ? "render thread" : "no render thread");
            check(StartClient(threaded), kShadersThroughClient);
            DestroyClient();
        }
    }
    // The centre of a frame drawn on every device.
    typedef std::vector<uint8_t> (*Frame)(GfxDevice&, ShaderPathGLES);
    void ExpectCentreEverywhere(Frame frame, const std::vector<uint8_t>& expected)
    {
        OnEveryDevice(kGfxLevelES2,
            [&](GfxDevice& drawn, ShaderPathGLES path) { EXPECT_EQ(expected, Centre(frame(drawn, path))); });
    }
    // Uses the real device's GL from the main thread; a client hands the context over for it.
    static void WithRealDevice(GfxDevice& used, ShaderPathGLES path, const std::function<void(GfxDeviceGLES&)>& use)
    {
        if (path != kShadersThroughClient)
            return use(static_cast<GfxDeviceGLES&>(used));
        GfxDeviceClient& client = static_cast<GfxDeviceClient&>(used);
        client.AcquireThreadOwnership();
        use(static_cast<GfxDeviceGLES&>(*client.GetRealDevice()));
        client.ReleaseThreadOwnership();
    }

    GfxDeviceClient* m_Client = nullptr;

private:
    static GfxDevice* CreateDeviceAtLevel(GfxDeviceRenderer, bool)
    {
        GfxDeviceGLES* made = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        if (made->Init(s_Level))
            return made;
        VELTO_DELETE(made, kMemGfxDevice);
        return nullptr;
    }
    static GfxDeviceLevelGL s_Level;

    GfxDeviceSetupHooks m_SavedHooks;
};
GfxDeviceLevelGL ThreadedClientGLESTest::s_Level = kGfxLevelES2;

void BindColor(GfxDevice& device, RenderSurfaceHandle color)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    device.SetRenderTargets(setup);
    device.SetViewport(RectT<int>(0, 0, color.object->width, color.object->height));
}

std::vector<uint8_t> ReadPixel(GfxDevice& device, int x, int y)
{
    std::vector<uint8_t> pixel(4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(x, y, 1, 1, pixel.data()));
    return pixel;
}
} // namespace

TEST_F(ThreadedClientGLESTest, FirstFrameThroughTheClientIsTheDevicesOwn)
{
    const std::vector<uint8_t> expected = DirectFrame(false);
    ASSERT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), std::vector<uint8_t>(expected.begin(), expected.begin() + 4));
    for (bool threaded : { true, false })
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        GfxDeviceClient& client = StartClient(threaded);
        EXPECT_EQ(threaded, client.GetDeviceWorker()->GetThread() != nullptr);
        EXPECT_TRUE(expected == FirstFrame(client));
        DestroyClient();
    }
}

TEST_F(ThreadedClientGLESTest, ThousandDrawFrameThroughTheClientIsTheDevicesOwn)
{
    const std::vector<uint8_t> expected = DirectFrame(true);
    ASSERT_FALSE(expected.empty());
    // The frame is not one colour: the draws landed.
    EXPECT_NE(0, memcmp(expected.data(), expected.data() + expected.size() / 2 + kWidth * 2, 4));
    for (bool threaded : { true, false })
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        GfxDeviceClient& client = StartClient(threaded);
        EXPECT_TRUE(expected == ThousandDrawFrame(client, ThousandDrawSceneGLES::kThroughClient));
        DestroyClient();
    }
}

TEST_F(ThreadedClientGLESTest, TheMainThreadTakesTheContextOnlyWhileItOwnsTheDevice)
{
    GfxDeviceClient& client = StartClient(true);
    // The render thread holds the context: the main thread has none until it takes the device.
    EXPECT_EQ(EGL_NO_CONTEXT, GetEGLFunctions().GetCurrentContext());
    client.AcquireThreadOwnership();
    EXPECT_NE(EGL_NO_CONTEXT, GetEGLFunctions().GetCurrentContext());
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    // Owned by the main thread, calls reach the device directly; a read-back works here too.
    const std::vector<uint8_t> frame = FirstFrame(client);
    EXPECT_EQ((std::vector<uint8_t> { 255, 0, 0, 255 }), std::vector<uint8_t>(frame.begin(), frame.begin() + 4));
    client.ReleaseThreadOwnership();
    EXPECT_EQ(EGL_NO_CONTEXT, GetEGLFunctions().GetCurrentContext());
    EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
}

TEST_F(ThreadedClientGLESTest, TheBackBufferHandlesBringDrawingBackToTheScreen)
{
    ExpectCentreEverywhere(RenderTextureThenScreenFrame, kRed);
}

TEST_F(ThreadedClientGLESTest, ShadersReadTheViewProjectionOfTheLastViewAndProjection)
{
    ExpectCentreEverywhere(ViewProjectionFrame, kRed);
}

TEST_F(ThreadedClientGLESTest, AChunkHandleReusedInAFrameDrawsWithItsOwnBuffers)
{
    ExpectCentreEverywhere(ReusedChunkHandleFrame, kRed);
}

TEST_F(ThreadedClientGLESTest, AMultisampledTextureSurfaceRendersWithItsSamples)
{
    OnEveryDevice(kGfxLevelES31,
        [](GfxDevice& target, ShaderPathGLES path)
        {
            ASSERT_TRUE(GetGraphicsCaps().gles.hasMultisampleTexture);
            ASSERT_FALSE(GetGraphicsCaps().hasMultiSampleAutoResolve);
            RenderSurfaceHandle samples = target.CreateRenderColorSurface(
                target.CreateTextureID(), 64, 64, 4, 1, kTexDim2D, kRTFormatARGB32, 0);
            RenderSurfaceHandle resolved = target.CreateRenderColorSurface(
                target.CreateTextureID(), 64, 64, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
            EXPECT_EQ(4, samples.object->samples);
            target.BeginFrame();
            BindColor(target, samples);
            target.Clear(1, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
            WithRealDevice(target, path,
                [](GfxDeviceGLES& real)
                {
                    ApiGLES& api = real.GetApi();
                    GLint drawSamples = 0;
                    api.glGetIntegerv(GL_SAMPLES, &drawSamples);
                    EXPECT_EQ(4, drawSamples) << "the framebuffer's texture holds the samples it reports";
                    EXPECT_EQ(
                        static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), api.glCheckFramebufferStatus(GL_FRAMEBUFFER));
                    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), api.glGetError());
                });
            target.GrabIntoRenderTexture(resolved, RenderSurfaceHandle(), 0, 0, 64, 64);
            BindColor(target, resolved);
            EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadPixel(target, 10, 10));
            target.EndFrame();
            target.DestroyRenderSurface(samples);
            target.DestroyRenderSurface(resolved);
        });
}

TEST_F(ThreadedClientGLESTest, ATextureUnitPastTheDevicesCountIsRefused)
{
    OnEveryDevice(kGfxLevelES31,
        [this](GfxDevice& target, ShaderPathGLES path)
        {
            const int units = GetGraphicsCaps().maxTexUnits;
            ASSERT_GT(units, 1);
            const TextureID texture = target.CreateTextureID();
            RenderSurfaceHandle color
                = target.CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
            console.Clear();
            const GfxTextureParam last = { units - 1, -1, texture };
            const GfxTextureParam past = { units, -1, texture };
            target.SetTextures(kShaderFragment, 1, &last);
            target.SetTextures(kShaderFragment, 1, &past);
            // The compute path keeps the unit in the low 16 bits.
            const int computeUnits[] = { (5 << 16) | (units + 7), (5 << 16) | 1 };
            const TextureID textures[] = { texture, texture };
            const TextureDimension dimensions[] = { kTexDim2D, kTexDim2D };
            target.UpdateComputeResources(2, textures, dimensions, computeUnits, 0, nullptr, 0, nullptr, nullptr,
                nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
            WithRealDevice(target, path,
                [&](GfxDeviceGLES& real)
                {
                    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), real.GetApi().glGetError())
                        << "no GL unit was named past the count";
                    const NativeTextureGLES* native = TextureIdMapGLES_Query(texture);
                    ASSERT_NE(nullptr, native);
                    EXPECT_EQ(static_cast<int32_t>(native->texture), real.GetState().textureUnits[units - 1].texture);
                    EXPECT_EQ(static_cast<int32_t>(native->texture), real.GetState().textureUnits[1].texture);
                });
            const std::string pastLine = "texture unit " + std::to_string(units) + " is past the "
                + std::to_string(units) + " units of this device";
            EXPECT_EQ(1, console.Count(pastLine)) << console.Get();
            EXPECT_EQ(1, console.Count("texture unit " + std::to_string(units + 7) + " is past")) << console.Get();
            target.DestroyRenderSurface(color);
        });
}

namespace
{
const int kMaterialFrameSize = 64;

// An orange material quad drawn directly, its pixels read back.
std::vector<uint8_t> MaterialFrame(GfxDevice& device, Velto::Material& material)
{
    device.BeginFrame();
    DrawMaterialQuad(device, material, kMaterialFrameSize, kMaterialFrameSize);
    device.EndFrame();
    std::vector<uint8_t> pixels(size_t(kMaterialFrameSize) * kMaterialFrameSize * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kMaterialFrameSize, kMaterialFrameSize, pixels.data()));
    return pixels;
}

void MakeOrange(Velto::Material& material)
{
    material.SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
}
} // namespace

TEST_F(ThreadedClientGLESTest, AMaterialDrawnThroughTheClientOrADisplayListIsTheDevicesOwn)
{
    // Each device compiles its own programs: the material and its shader live as long as it.
    std::vector<int> objects;
    GfxDeviceGLES& direct = StartDevice();
    Velto::Material* material = MakeColorMaterial(objects);
    MakeOrange(*material);
    const std::vector<uint8_t> expected = MaterialFrame(direct, *material);
    DestroyObjects(objects);
    DestroyDevice();
    const size_t centre = (size_t(kMaterialFrameSize / 2) * kMaterialFrameSize + kMaterialFrameSize / 2) * 4;
    ASSERT_EQ(255, expected[centre]) << "the quad landed";

    for (bool threaded : { true, false })
    {
        SCOPED_TRACE(threaded ? "render thread" : "no render thread");
        GfxDeviceClient& client = StartClient(threaded);
        material = MakeColorMaterial(objects);
        MakeOrange(*material);
        EXPECT_TRUE(expected == MaterialFrame(client, *material)) << "drawn directly";

        ASSERT_TRUE(client.BeginRecording());
        DrawMaterialQuad(client, *material, kMaterialFrameSize, kMaterialFrameSize);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list, ShaderPropertySheet()));
        for (int replay = 0; replay < 2; ++replay)
        {
            // What the previous frame left must not pass for the replay's pixels.
            client.BeginFrame();
            client.Clear(7, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
            list->Call(ShaderPropertySheet());
            client.EndFrame();
            std::vector<uint8_t> pixels(expected.size(), 0);
            EXPECT_TRUE(client.CaptureScreenshot(0, 0, kMaterialFrameSize, kMaterialFrameSize, pixels.data()));
            EXPECT_TRUE(expected == pixels) << "replay " << replay;
        }
        list->Release();
        DestroyObjects(objects);
        DestroyClient();
    }
}
