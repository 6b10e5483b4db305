#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/egl/WindowSurfaceEGL.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/egl/ScriptedEGL.h"

#include <gtest/gtest.h>

#include <EGL/eglext.h>
#include <cstdlib>
#include <dlfcn.h>

namespace
{
const int kSurfaceES2 = EGL_OPENGL_ES2_BIT;

int s_SurfacePreCreates = 0;
int s_SurfacePostCreates = 0;
EGLSurface s_CreatedSurface = EGL_NO_SURFACE;

void CountPreCreate(EGLDisplay, EGLNativeWindowType, EGLConfig)
{
    ++s_SurfacePreCreates;
}

void CountPostCreate(EGLDisplay, EGLNativeWindowType, EGLConfig, EGLSurface surface)
{
    ++s_SurfacePostCreates;
    s_CreatedSurface = surface;
}

// The surface on a scripted display: window 42 first, then 43.
class WindowSurfaceEGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_SurfacePreCreates = s_SurfacePostCreates = 0;
        s_CreatedSurface = EGL_NO_SURFACE;
        egl.configs = { { kSurfaceES2, 8, 8, 8, 8, 24, 8, 0, 1 } };
        surface.OnPreCreateSurface(&CountPreCreate);
        surface.OnPostCreateSurface(&CountPostCreate);
    }

    ScriptedEGL egl;
    ConsoleCapture console;
    WindowSurfaceEGL surface;
};

TEST_F(WindowSurfaceEGLTest, IsMadeOnItsWindowAndRemadeOnlyWhenASetterChangedSomething)
{
    EXPECT_FALSE(surface.IsInitialized());
    ASSERT_TRUE(surface.Initialize(egl.Display(), &egl.configs[0], 42));
    EXPECT_TRUE(surface.IsInitialized());
    EXPECT_TRUE(surface.IsValid());
    EXPECT_EQ(1, egl.surfaceCreations);
    EXPECT_EQ(1, s_SurfacePreCreates);
    EXPECT_EQ(1, s_SurfacePostCreates);
    EXPECT_EQ(surface.GetSurface(), s_CreatedSurface);
    int width = 0, height = 0;
    surface.GetResolution(width, height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(480, height);

    EXPECT_TRUE(surface.Update());
    EXPECT_FALSE(surface.SetWindow(42));
    EXPECT_FALSE(surface.SetConfig(&egl.configs[0]));
    EXPECT_EQ(1, egl.surfaceCreations) << "nothing changed, nothing is made";

    EXPECT_TRUE(surface.SetWindow(43));
    EXPECT_TRUE(surface.NeedsUpdate());
    EXPECT_FALSE(surface.IsValid());
    EXPECT_TRUE(surface.Update());
    EXPECT_EQ(2, egl.surfaceCreations);
    EXPECT_EQ(1, egl.surfaceDestructions) << "the old surface goes first";
    EXPECT_EQ(43, static_cast<int>(surface.GetWindow()));

    surface.Destroy();
    EXPECT_EQ(2, egl.surfaceDestructions);
    EXPECT_EQ(EGL_NO_SURFACE, surface.GetSurface());
    EXPECT_FALSE(surface.IsInitialized());
}

TEST_F(WindowSurfaceEGLTest, ARefusedSurfaceIsReportedAndStaysMarked)
{
    egl.refuseWindowSurface = true;
    EXPECT_FALSE(surface.Initialize(egl.Display(), &egl.configs[0], 42));
    EXPECT_TRUE(console.Contains("[EGL] Failed to create window surface: EGL_BAD_NATIVE_WINDOW")) << console.Get();
    EXPECT_EQ(1, s_SurfacePreCreates);
    EXPECT_EQ(0, s_SurfacePostCreates) << "only a made surface is announced";
    EXPECT_TRUE(surface.NeedsUpdate());
    EXPECT_FALSE(surface.IsValid());

    egl.refuseWindowSurface = false;
    EXPECT_TRUE(surface.Update()) << "the next update tries again";
    EXPECT_TRUE(surface.IsValid());
    surface.Destroy();
}

TEST_F(WindowSurfaceEGLTest, WithoutAWindowNothingIsMade)
{
    EXPECT_FALSE(surface.Initialize(egl.Display(), &egl.configs[0], 0));
    EXPECT_EQ(0, s_SurfacePreCreates);
    EXPECT_EQ(0, egl.surfaceCreations);
    EXPECT_EQ(WindowSurfaceEGL::PreCreateCallback(&CountPreCreate), surface.OnPreCreateSurface(nullptr))
        << "a setter hands back the callback it replaces";
}

// On an X11 display, when the machine has one: a real window surface of the window's size.
TEST(WindowSurfaceEGLOnDisplay, TakesTheSizeOfItsWindow)
{
    const char* displayName = getenv("DISPLAY");
    void* x11 = displayName != nullptr ? dlopen("libX11.so.6", RTLD_NOW) : nullptr;
    if (x11 == nullptr || !HasEGL())
        GTEST_SKIP() << "no X11 display";
    typedef void* (*OpenDisplay)(const char*);
    typedef unsigned long (*DefaultRootWindow)(void*);
    typedef unsigned long (*CreateSimpleWindow)(
        void*, unsigned long, int, int, unsigned, unsigned, unsigned, unsigned long, unsigned long);
    typedef int (*DestroyWindow)(void*, unsigned long);
    typedef int (*CloseDisplay)(void*);
    const OpenDisplay openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
    const DefaultRootWindow rootWindow = reinterpret_cast<DefaultRootWindow>(dlsym(x11, "XDefaultRootWindow"));
    const CreateSimpleWindow createWindow = reinterpret_cast<CreateSimpleWindow>(dlsym(x11, "XCreateSimpleWindow"));
    const DestroyWindow destroyWindow = reinterpret_cast<DestroyWindow>(dlsym(x11, "XDestroyWindow"));
    const CloseDisplay closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
    void* display = openDisplay != nullptr ? openDisplay(displayName) : nullptr;
    const EGLFunctions& functions = GetEGLFunctions();
    const PFNEGLGETPLATFORMDISPLAYEXTPROC platformDisplay
        = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(functions.GetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay eglDisplay = display != nullptr && platformDisplay != nullptr
        ? platformDisplay(EGL_PLATFORM_X11_KHR, display, nullptr)
        : EGL_NO_DISPLAY;
    if (eglDisplay == EGL_NO_DISPLAY || functions.Initialize(eglDisplay, nullptr, nullptr) != EGL_TRUE)
    {
        if (display != nullptr)
            closeDisplay(display);
        dlclose(x11);
        GTEST_SKIP() << "no EGL on the X11 display";
    }
    const EGLint attributes[] = { EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint count = 0;
    functions.ChooseConfig(eglDisplay, attributes, &config, 1, &count);
    ASSERT_EQ(1, count);
    const unsigned long window = createWindow(display, rootWindow(display), 0, 0, 96, 64, 0, 0, 0);
    {
        WindowSurfaceEGL surface;
        ASSERT_TRUE(surface.Initialize(eglDisplay, config, static_cast<EGLNativeWindowType>(window)));
        int width = 0, height = 0;
        surface.GetResolution(width, height);
        EXPECT_EQ(96, width);
        EXPECT_EQ(64, height);
        surface.Destroy();
    }
    destroyWindow(display, window);
    closeDisplay(display);
    dlclose(x11);
}
} // namespace
