#include "Runtime/GfxDevice/egl/SurfaceBackendEGL.h"
#include "Tests/Runtime/GfxDevice/egl/ScriptedEGL.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A pbuffer backend on the scripted display, sharing a context made elsewhere.
class FrameThrottleEGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        egl.configs = { { EGL_OPENGL_ES2_BIT, 8, 8, 8, 8, 24, 8, 0, 1 } };
        backend.reset(new SurfaceBackendEGL(
            egl.Display(), &egl.configs[0], reinterpret_cast<EGLContext>(0x2000), EGL_NO_SURFACE));
        const int attributes[HostSDL::kGLESAttributeCount] = {};
        ASSERT_TRUE(backend->CreateSurface(64, 32, attributes));
    }

    void TearDown() override { backend.reset(); }

    ScriptedEGL egl;
    std::unique_ptr<SurfaceBackendEGL> backend;
};

TEST_F(FrameThrottleEGLTest, APresentWaitsForTheFenceOfTheFrameTwoPresentsBack)
{
    backend->SwapBuffers();
    backend->SwapBuffers();
    EXPECT_TRUE(egl.fenceWaits.empty()) << "the first two frames may run ahead freely";
    EXPECT_EQ(2, backend->GetThrottle().GetPendingFenceCount());

    backend->SwapBuffers();
    backend->SwapBuffers();
    EXPECT_EQ((std::vector<int> { 1, 2 }), egl.fenceWaits);
    EXPECT_EQ((std::vector<int> { 1, 2 }), egl.fenceDestructions);
    EXPECT_EQ(4, egl.fenceCreations);
    EXPECT_EQ(2, backend->GetThrottle().GetPendingFenceCount());
}

TEST_F(FrameThrottleEGLTest, LosingTheSurfaceDropsItsFencesWithoutWaiting)
{
    backend->SwapBuffers();
    backend->SwapBuffers();
    backend->DestroySurface();
    EXPECT_TRUE(egl.fenceWaits.empty());
    EXPECT_EQ((std::vector<int> { 1, 2 }), egl.fenceDestructions);
    EXPECT_EQ(0, backend->GetThrottle().GetPendingFenceCount());

    // A new surface starts with nothing in flight.
    const int attributes[HostSDL::kGLESAttributeCount] = {};
    ASSERT_TRUE(backend->CreateSurface(64, 32, attributes));
    backend->SwapBuffers();
    backend->SwapBuffers();
    EXPECT_TRUE(egl.fenceWaits.empty());
}

TEST_F(FrameThrottleEGLTest, ALibraryWithoutFencesPresentsUnpaced)
{
    egl.RemoveFences();
    for (int i = 0; i < 4; ++i)
        backend->SwapBuffers();
    EXPECT_EQ(0, egl.fenceCreations);
    EXPECT_EQ(0, backend->GetThrottle().GetPendingFenceCount());
}
} // namespace
