#include "Runtime/GfxDevice/egl/ConfigEGL.h"
#include "Runtime/GfxDevice/egl/WindowContextEGL.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/egl/ScriptedEGL.h"

#include <gtest/gtest.h>

namespace
{
const int kES2 = EGL_OPENGL_ES2_BIT;
const int kES23 = EGL_OPENGL_ES2_BIT | EGL_OPENGL_ES3_BIT_KHR;

TEST(ConfigEGL, ARequestIsRelaxedUntilTheDisplayCanMeetIt)
{
    ScriptedEGL egl;
    ConsoleCapture console;
    egl.configs = { { kES2, 8, 8, 8, 8, 16, 0, 0, 1 } };
    ConfigEGL request(egl.Display(), kGLApiES2);
    request.SetBpp(24);
    request.depth = 24;
    request.stencil = 8;
    EXPECT_EQ(nullptr, request.FindFirstMatchingConfig());
    EGLConfig found = request.FindClosestMatchingConfig();
    ASSERT_NE(nullptr, found);
    ConfigEGL actual(egl.Display(), kGLApiES2);
    actual.SetFromEGLConfig(found);
    EXPECT_EQ(32, actual.bpp);
    EXPECT_EQ(0, actual.stencil);
    EXPECT_EQ(16, actual.depth);
    EXPECT_TRUE(console.Contains("[EGL] Request: ES 2.0 RGB24 888 24/8\n")) << console.Get();
    EXPECT_TRUE(console.Contains("[EGL] Found: ID[1] ES 2.0 RGBA32 8888 16/0\n")) << console.Get();
}

TEST(ConfigEGL, TheBestMatchHasTheSmallestStencilThenDepth)
{
    ScriptedEGL egl;
    egl.configs
        = { { kES2, 8, 8, 8, 8, 24, 8, 0, 1 }, { kES2, 8, 8, 8, 8, 24, 0, 0, 2 }, { kES2, 8, 8, 8, 8, 16, 0, 0, 3 } };
    ConfigEGL request(egl.Display(), kGLApiES2);
    request.depth = 24;
    const EGLConfig configs[] = { &egl.configs[0], &egl.configs[1], &egl.configs[2] };
    EXPECT_EQ(configs[1], request.FindBestMatch(configs, 3));
}

TEST(ConfigEGL, AnAttributeTheDisplayRejectsIsAskedOnce)
{
    ScriptedEGL egl;
    ConsoleCapture console;
    egl.configs = { { kES2, 8, 8, 8, 8, 16, 0, 0, 1 } };
    ConfigEGL actual(egl.Display(), kGLApiES2);
    actual.SetFromEGLConfig(&egl.configs[0]);
    actual.SetFromEGLConfig(&egl.configs[0]);
    EXPECT_FALSE(actual.nonLinearDepth);
    EXPECT_EQ("", console.Get()) << "a rejected attribute answers its fallback without errors";
}

struct SelectionCase
{
    std::vector<int> renderers;
    bool displayHasES31;
    int expected;
    bool probes;
};

TEST(ConfigEGL, TheSelectedVersionFollowsTheBuildAndTheDisplay)
{
    const SelectionCase cases[] = {
        { { 8 }, true, kGLApiES2, false },
        { { 11 }, true, kGLApiES31AEP, true },
        { { 11 }, false, kGLApiES3, true },
        { { 11, 8 }, false, kGLApiES3, true },
        { {}, true, kGLApiES2, false },
    };
    for (const SelectionCase& row : cases)
    {
        ScriptedEGL egl;
        ConsoleCapture console;
        egl.configs = { { kES23, 8, 8, 8, 8, 24, 8, 0, 1 } };
        egl.supportsES31 = row.displayHasES31;
        EXPECT_EQ(row.expected, SelectGLESVersion(egl.Display(), row.renderers)) << row.renderers.size();
        EXPECT_EQ(row.probes, console.Contains("[EGL] Checking ES 3.1 support...\n")) << console.Get();
        if (row.probes)
        {
            const char* answer = row.displayHasES31 ? "[EGL] ES 3.1 support detected\n" : "[EGL] ES3.1 not supported\n";
            EXPECT_TRUE(console.Contains(answer)) << console.Get();
        }
        EXPECT_LE(console.Count("[EGL] Checking ES 3.1 support..."), 1) << "the probe runs once";
    }
}

TEST(WindowContextEGL, ALostSurfaceIsReportedOnceAndRecreated)
{
    ScriptedEGL egl;
    ConsoleCapture console;
    egl.configs = { { kES2, 8, 8, 8, 8, 24, 8, 0, 1 } };
    WindowContextEGL window;
    window.Initialize(egl.Display(), 2, &egl.configs[0], 42);
    EGLContext created = EGL_NO_CONTEXT;
    ASSERT_TRUE(window.HandleInvalidState(&created));
    ASSERT_TRUE(window.Acquire());
    EXPECT_TRUE(window.IsCurrent());
    int width = 0, height = 0;
    window.GetResolution(width, height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(2, window.SetVSyncInterval(5)) << "clamped to the config's range of 1 to 2";
    EXPECT_TRUE(window.Present());

    egl.swapError = EGL_BAD_SURFACE;
    EXPECT_FALSE(window.Present());
    EXPECT_FALSE(window.Present());
    EXPECT_EQ(1, console.Count("[EGL] SwapBuffers: Surface invalid"));
    EXPECT_FALSE(window.IsValid());
    egl.swapError = EGL_SUCCESS;
    EXPECT_TRUE(window.HandleInvalidState(&created));
    EXPECT_TRUE(window.IsValid());
    window.Destroy();
}
} // namespace
