#include "Tests/Runtime/GfxDevice/egl/TestContextEGL.h"

#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <cstdlib>

namespace
{
std::string s_SkipReason;

TestContextEGL* Create()
{
    // Headless: no window system is needed for a pbuffer.
    setenv("EGL_PLATFORM", "surfaceless", 0);
    if (!HasEGL())
    {
        s_SkipReason = "no EGL library";
        return nullptr;
    }
    const EGLFunctions& egl = GetEGLFunctions();
    EGLDisplay display = egl.GetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || egl.Initialize(display, nullptr, nullptr) != EGL_TRUE)
    {
        s_SkipReason = "no EGL display";
        return nullptr;
    }
    egl.BindAPI(EGL_OPENGL_ES_API);
    const EGLint attributes[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE,
        8, EGL_NONE };
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (egl.ChooseConfig(display, attributes, &config, 1, &count) != EGL_TRUE || count == 0)
    {
        s_SkipReason = "no EGL pbuffer config for OpenGL ES 3";
        return nullptr;
    }
    const EGLint pbuffer[] = { EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE };
    EGLSurface surface = egl.CreatePbufferSurface(display, config, pbuffer);
    if (surface == EGL_NO_SURFACE)
    {
        s_SkipReason = "no EGL pbuffer surface";
        return nullptr;
    }
    TestContextEGL* result = new TestContextEGL();
    result->display = display;
    result->config = config;
    result->surface = surface;
    if (!result->context.Initialize(display, 3, config)
        || egl.MakeCurrent(display, surface, surface, result->context.GetContext()) != EGL_TRUE)
    {
        s_SkipReason = "no OpenGL ES 3 context";
        delete result;
        return nullptr;
    }
    return result;
}
} // namespace

TestContextEGL* TestContextEGL::Get()
{
    static TestContextEGL* s_Context = Create();
    return s_Context;
}

const std::string& TestContextEGL::SkipReason()
{
    return s_SkipReason;
}
