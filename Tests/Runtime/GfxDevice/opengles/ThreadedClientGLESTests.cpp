// The frames of the OpenGL ES device drawn through the device client: with the device on the render
// thread (the EGL context handed over by the client's thread ownership) and with the client
// calling the device on the main thread. Each frame's read-back must equal the device's own.
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles/ThousandDrawSceneGLES.h"

#include <cstring>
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

    GfxDeviceClient* m_Client = nullptr;

private:
    GfxDeviceSetupHooks m_SavedHooks;
};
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
