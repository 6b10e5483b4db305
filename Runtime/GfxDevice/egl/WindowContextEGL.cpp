#include "Runtime/GfxDevice/egl/WindowContextEGL.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/egl/ConfigEGL.h"
#include "Runtime/GfxDevice/egl/EGLErrors.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <algorithm>
#include <utility>

WindowContextEGL::WindowContextEGL()
{
    ResetCallbacks();
    Reset();
}

WindowContextEGL::~WindowContextEGL()
{
    Destroy();
}

void WindowContextEGL::Initialize(EGLDisplay display, int clientVersion, EGLConfig config, EGLNativeWindowType window)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = display;
    m_Config = config;
    m_WindowSurface.Assign(display, config, window);
    m_Context.Reset();
    m_Context.Initialize(display, clientVersion, config);
}

void WindowContextEGL::Reset()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = EGL_NO_DISPLAY;
    m_Config = nullptr;
    m_WindowSurface.Reset();
    m_Context.Reset();
    m_MinSwapInterval = m_MaxSwapInterval = 1;
}

void WindowContextEGL::ResetCallbacks()
{
    Mutex::AutoLock lock(m_Mutex);
    m_PrePresent = nullptr;
    m_PostPresent = nullptr;
    m_PostUpdateContext = nullptr;
    m_WindowSurface.ResetCallbacks();
    m_Context.ResetCallbacks();
}

void WindowContextEGL::InvalidateSurface()
{
    Mutex::AutoLock lock(m_Mutex);
    m_WindowSurface.Invalidate();
}

bool WindowContextEGL::SetConfig(EGLConfig config)
{
    Mutex::AutoLock lock(m_Mutex);
    if (config == m_Config)
        return false;
    m_Config = config;
    m_WindowSurface.SetConfig(config);
    m_Context.SetConfig(config);
    return true;
}

bool WindowContextEGL::SetTargetWindow(EGLNativeWindowType window)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_WindowSurface.SetWindow(window);
}

bool WindowContextEGL::SetLinkedContext(EGLContext shared)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Context.SetLinkedContext(shared);
}

void WindowContextEGL::GetResolution(int& width, int& height) const
{
    Mutex::AutoLock lock(m_Mutex);
    m_WindowSurface.GetResolution(width, height);
}

void WindowContextEGL::GetVSyncIntervalRange(int& minimum, int& maximum) const
{
    Mutex::AutoLock lock(m_Mutex);
    minimum = m_MinSwapInterval;
    maximum = m_MaxSwapInterval;
}

bool WindowContextEGL::HasSurfaceAndContext() const
{
    return m_Context.GetContext() != EGL_NO_CONTEXT && m_WindowSurface.GetSurface() != EGL_NO_SURFACE;
}

bool WindowContextEGL::IsValid() const
{
    Mutex::AutoLock lock(m_Mutex);
    return HasSurfaceAndContext() && !m_WindowSurface.NeedsUpdate() && !m_Context.NeedsUpdate();
}

bool WindowContextEGL::IsCurrent() const
{
    Mutex::AutoLock lock(m_Mutex);
    if (!HasSurfaceAndContext())
        return false;
    const EGLFunctions& egl = GetEGLFunctions();
    const EGLSurface surface = m_WindowSurface.GetSurface();
    return egl.GetCurrentSurface(EGL_READ) == surface && egl.GetCurrentSurface(EGL_DRAW) == surface
        && egl.GetCurrentContext() == m_Context.GetContext();
}

bool WindowContextEGL::Acquire()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!HasSurfaceAndContext())
        return false;
    const EGLSurface surface = m_WindowSurface.GetSurface();
    if (GetEGLFunctions().MakeCurrent(m_Display, surface, surface, m_Context.GetContext()) != EGL_TRUE)
    {
        EGL_CHECK_ERROR("Unable to acquire context");
        return false;
    }
    return true;
}

bool WindowContextEGL::Release()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!IsCurrent())
        return false;
    if (GetEGLFunctions().MakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) != EGL_TRUE)
    {
        EGL_CHECK_ERROR("Unable to release context");
        return false;
    }
    return true;
}

bool WindowContextEGL::HandleInvalidState(EGLContext* newContext)
{
    Mutex::AutoLock lock(m_Mutex);
    if (newContext != nullptr)
        *newContext = EGL_NO_CONTEXT;
    if (IsValid())
        return true;
    if (m_Display == EGL_NO_DISPLAY || m_Config == nullptr)
        return false;
    if (m_WindowSurface.NeedsUpdate() && m_WindowSurface.GetWindow() != 0)
    {
        // The old surface may be current: let it go before the surface makes a new one.
        DestroySurface();
        if (m_WindowSurface.Update())
        {
            m_MinSwapInterval = ConfigEGL::GetConfigAttrib(m_Display, m_Config, EGL_MIN_SWAP_INTERVAL, 1);
            m_MaxSwapInterval = ConfigEGL::GetConfigAttrib(m_Display, m_Config, EGL_MAX_SWAP_INTERVAL, 1);
        }
    }
    if (m_Context.NeedsUpdate())
    {
        const bool result = m_Context.Update();
        if (newContext != nullptr)
            *newContext = m_Context.GetContext();
        if (m_PostUpdateContext != nullptr)
            m_PostUpdateContext(result);
    }
    return m_Context.GetContext() != EGL_NO_CONTEXT && !m_WindowSurface.NeedsUpdate();
}

bool WindowContextEGL::Present()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_PrePresent != nullptr)
        m_PrePresent();
    if (!IsCurrent())
        return false;
    const EGLFunctions& egl = GetEGLFunctions();
    if (egl.SwapBuffers(m_Display, m_WindowSurface.GetSurface()) == EGL_TRUE)
    {
        if (m_PostPresent != nullptr)
            m_PostPresent();
        return true;
    }
    const EGLint error = egl.GetError();
    switch (error)
    {
    case EGL_BAD_SURFACE:
    case EGL_BAD_CURRENT_SURFACE:
        if (!m_WindowSurface.NeedsUpdate())
            printf_console("[EGL] SwapBuffers: Surface invalid\n");
        m_WindowSurface.Invalidate();
        break;
    case EGL_CONTEXT_LOST:
        if (m_Context.GetContext() != EGL_NO_CONTEXT && !m_Context.NeedsUpdate())
            printf_console("[EGL] SwapBuffers: Context lost\n");
        m_Context.Invalidate();
        break;
    default:
        printf_console("[EGL] SwapBuffer: %s\n", GetEGLErrorString(error));
        m_WindowSurface.Invalidate();
        break;
    }
    return false;
}

int WindowContextEGL::SetVSyncInterval(int interval)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!IsCurrent())
        return -1;
    const int used = std::min(std::max(interval, m_MinSwapInterval), m_MaxSwapInterval);
    if (GetEGLFunctions().SwapInterval(m_Display, used) != EGL_TRUE)
        return -1;
    return used;
}

void WindowContextEGL::DestroyContext()
{
    Mutex::AutoLock lock(m_Mutex);
    Release();
    m_Context.Destroy();
}

void WindowContextEGL::DestroySurface()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_WindowSurface.GetSurface() == EGL_NO_SURFACE)
        return;
    Release();
    m_WindowSurface.DestroySurface();
}

void WindowContextEGL::Destroy()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Display != EGL_NO_DISPLAY)
    {
        DestroyContext();
        DestroySurface();
    }
    Reset();
}

WindowContextEGL::PreCreateSurfaceCallback WindowContextEGL::OnPreCreateWindowSurface(PreCreateSurfaceCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_WindowSurface.OnPreCreateSurface(callback);
}

WindowContextEGL::PostCreateSurfaceCallback WindowContextEGL::OnPostCreateWindowSurface(
    PostCreateSurfaceCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return m_WindowSurface.OnPostCreateSurface(callback);
}

WindowContextEGL::PresentCallback WindowContextEGL::OnPrePresentContext(PresentCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PrePresent, callback);
}

WindowContextEGL::PresentCallback WindowContextEGL::OnPostPresentContext(PresentCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PostPresent, callback);
}

WindowContextEGL::PostUpdateContextCallback WindowContextEGL::OnPostUpdateContext(PostUpdateContextCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PostUpdateContext, callback);
}
