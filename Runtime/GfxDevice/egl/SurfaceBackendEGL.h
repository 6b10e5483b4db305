#pragma once

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/GfxDevice/egl/ContextEGL.h"
#include "Runtime/GfxDevice/egl/FrameThrottleEGL.h"

// The GL context and drawing surface behind the host's video mode, made with EGL. This player
// draws off screen: the surface is a pbuffer of the video mode's size on the default display
// (headless with EGL_PLATFORM=surfaceless). The context is made once and kept; each mode gets a
// new surface with the context current on it. Presents are paced as a display's would be
// (FrameThrottleEGL).
class SurfaceBackendEGL : public HostSDL::GLESBackend
{
public:
    SurfaceBackendEGL() = default;
    // Shares a context made elsewhere (its display and config) instead of making one; when the
    // surface goes, that context is made current again on the fallback surface.
    SurfaceBackendEGL(EGLDisplay display, EGLConfig config, EGLContext context, EGLSurface fallback);
    virtual ~SurfaceBackendEGL();

    bool CreateSurface(int width, int height, const int (&attributes)[HostSDL::kGLESAttributeCount]) override;
    void DestroySurface() override;
    void SwapBuffers() override;

    EGLDisplay GetDisplay() const { return m_Display; }
    EGLSurface GetSurface() const { return m_Surface; }
    EGLContext GetContext() const;
    const FrameThrottleEGL& GetThrottle() const { return m_Throttle; }

private:
    bool MakeOwnContext(const int (&attributes)[HostSDL::kGLESAttributeCount]);

    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLConfig m_Config = nullptr;
    EGLSurface m_Surface = EGL_NO_SURFACE;
    EGLContext m_SharedContext = EGL_NO_CONTEXT;
    EGLSurface m_Fallback = EGL_NO_SURFACE;
    ContextEGL m_OwnContext;
    FrameThrottleEGL m_Throttle;
};
