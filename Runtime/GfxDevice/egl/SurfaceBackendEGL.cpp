#include "Runtime/GfxDevice/egl/SurfaceBackendEGL.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"

namespace
{
// The host's GLES attribute numbers this backend reads.
enum HostGLESAttribute
{
    kHostRed = 1,
    kHostGreen = 2,
    kHostBlue = 3,
    kHostAlpha = 4,
    kHostDepth = 6,
    kHostStencil = 7,
    kHostContextVersion = 14
};
} // namespace

SurfaceBackendEGL::SurfaceBackendEGL(EGLDisplay display, EGLConfig config, EGLContext context, EGLSurface fallback)
    : m_Display(display)
    , m_Config(config)
    , m_SharedContext(context)
    , m_Fallback(fallback)
{
}

SurfaceBackendEGL::~SurfaceBackendEGL()
{
    DestroySurface();
    m_OwnContext.Destroy();
}

EGLContext SurfaceBackendEGL::GetContext() const
{
    return m_SharedContext != EGL_NO_CONTEXT ? m_SharedContext : m_OwnContext.GetContext();
}

bool SurfaceBackendEGL::MakeOwnContext(const int (&attributes)[HostSDL::kGLESAttributeCount])
{
    const EGLFunctions& egl = GetEGLFunctions();
    if (m_Display == EGL_NO_DISPLAY)
    {
        EGLDisplay display = egl.GetDisplay(EGL_DEFAULT_DISPLAY);
        if (display == EGL_NO_DISPLAY || egl.Initialize(display, nullptr, nullptr) != EGL_TRUE)
        {
            printf_console("[EGL] no display for the video mode\n");
            return false;
        }
        m_Display = display;
        egl.BindAPI(EGL_OPENGL_ES_API);
    }
    // The engine asks for OpenGL ES 2; a context of version 3 serves both levels of the device.
    const EGLint configAttributes[] = { EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT_KHR,
        EGL_RED_SIZE, attributes[kHostRed], EGL_GREEN_SIZE, attributes[kHostGreen], EGL_BLUE_SIZE,
        attributes[kHostBlue], EGL_ALPHA_SIZE, attributes[kHostAlpha], EGL_DEPTH_SIZE, attributes[kHostDepth],
        EGL_STENCIL_SIZE, attributes[kHostStencil], EGL_NONE };
    EGLint count = 0;
    if (egl.ChooseConfig(m_Display, configAttributes, &m_Config, 1, &count) != EGL_TRUE || count == 0)
    {
        printf_console("[EGL] no config for the video mode\n");
        return false;
    }
    const int version = attributes[kHostContextVersion] > 3 ? attributes[kHostContextVersion] : 3;
    return m_OwnContext.Initialize(m_Display, version, m_Config);
}

bool SurfaceBackendEGL::CreateSurface(int width, int height, const int (&attributes)[HostSDL::kGLESAttributeCount])
{
    if (!HasEGL())
        return false;
    DestroySurface();
    if (GetContext() == EGL_NO_CONTEXT && !MakeOwnContext(attributes))
        return false;
    const EGLFunctions& egl = GetEGLFunctions();
    const EGLint size[] = { EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE };
    m_Surface = egl.CreatePbufferSurface(m_Display, m_Config, size);
    if (m_Surface == EGL_NO_SURFACE)
    {
        printf_console("[EGL] no %dx%d surface for the video mode\n", width, height);
        return false;
    }
    if (egl.MakeCurrent(m_Display, m_Surface, m_Surface, GetContext()) != EGL_TRUE)
    {
        egl.DestroySurface(m_Display, m_Surface);
        m_Surface = EGL_NO_SURFACE;
        return false;
    }
    return true;
}

void SurfaceBackendEGL::DestroySurface()
{
    if (m_Surface == EGL_NO_SURFACE)
        return;
    m_Throttle.Release(m_Display);
    const EGLFunctions& egl = GetEGLFunctions();
    if (m_SharedContext != EGL_NO_CONTEXT && m_Fallback != EGL_NO_SURFACE)
        egl.MakeCurrent(m_Display, m_Fallback, m_Fallback, m_SharedContext);
    else
        egl.MakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    egl.DestroySurface(m_Display, m_Surface);
    m_Surface = EGL_NO_SURFACE;
}

void SurfaceBackendEGL::SwapBuffers()
{
    if (m_Surface == EGL_NO_SURFACE)
        return;
    GetEGLFunctions().SwapBuffers(m_Display, m_Surface);
    m_Throttle.FramePresented(m_Display);
}
