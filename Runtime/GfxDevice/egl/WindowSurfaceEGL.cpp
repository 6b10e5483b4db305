#include "Runtime/GfxDevice/egl/WindowSurfaceEGL.h"

#include "Runtime/GfxDevice/egl/EGLErrors.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/egl/MarkedSetterEGL.h"

#include <utility>

WindowSurfaceEGL::WindowSurfaceEGL()
    : m_PreCreate(nullptr)
    , m_PostCreate(nullptr)
{
    Reset();
}

WindowSurfaceEGL::~WindowSurfaceEGL()
{
    DestroySurface();
}

bool WindowSurfaceEGL::Initialize(EGLDisplay display, EGLConfig config, EGLNativeWindowType window)
{
    Mutex::AutoLock lock(m_Mutex);
    Assign(display, config, window);
    return Update();
}

void WindowSurfaceEGL::Assign(EGLDisplay display, EGLConfig config, EGLNativeWindowType window)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = display;
    m_Config = config;
    m_Window = window;
    m_NeedsUpdate = true;
}

void WindowSurfaceEGL::Reset()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = EGL_NO_DISPLAY;
    m_Config = nullptr;
    m_Surface = EGL_NO_SURFACE;
    m_Window = 0;
    m_Width = m_Height = 0;
    m_NeedsUpdate = true;
}

void WindowSurfaceEGL::ResetCallbacks()
{
    Mutex::AutoLock lock(m_Mutex);
    m_PreCreate = nullptr;
    m_PostCreate = nullptr;
}

bool WindowSurfaceEGL::SetConfig(EGLConfig config)
{
    Mutex::AutoLock lock(m_Mutex);
    return SetMarkingUpdate(m_Config, config, m_NeedsUpdate);
}

bool WindowSurfaceEGL::SetWindow(EGLNativeWindowType window)
{
    Mutex::AutoLock lock(m_Mutex);
    return SetMarkingUpdate(m_Window, window, m_NeedsUpdate);
}

void WindowSurfaceEGL::Invalidate()
{
    Mutex::AutoLock lock(m_Mutex);
    m_NeedsUpdate = true;
}

bool WindowSurfaceEGL::Update()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_NeedsUpdate)
        return true;
    if (m_Display == EGL_NO_DISPLAY || m_Config == nullptr || m_Window == 0)
        return false;
    DestroySurface();
    if (m_PreCreate != nullptr)
        m_PreCreate(m_Display, m_Window, m_Config);
    const EGLFunctions& egl = GetEGLFunctions();
    const EGLint attributes[] = { EGL_RENDER_BUFFER, EGL_BACK_BUFFER, EGL_NONE };
    m_Surface = egl.CreateWindowSurface(m_Display, m_Config, m_Window, attributes);
    if (m_Surface == EGL_NO_SURFACE)
        EGL_CHECK_ERROR("Failed to create window surface");
    else
    {
        if (m_PostCreate != nullptr)
            m_PostCreate(m_Display, m_Window, m_Config, m_Surface);
        egl.QuerySurface(m_Display, m_Surface, EGL_WIDTH, &m_Width);
        egl.QuerySurface(m_Display, m_Surface, EGL_HEIGHT, &m_Height);
    }
    m_NeedsUpdate = m_Surface == EGL_NO_SURFACE;
    return m_Surface != EGL_NO_SURFACE;
}

void WindowSurfaceEGL::DestroySurface()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Surface == EGL_NO_SURFACE)
        return;
    GetEGLFunctions().DestroySurface(m_Display, m_Surface);
    EGL_CHECK_ERROR("eglDestroySurface(m_EGLDisplay, m_EGLSurface)");
    m_Surface = EGL_NO_SURFACE;
    m_NeedsUpdate = true;
}

void WindowSurfaceEGL::Destroy()
{
    Mutex::AutoLock lock(m_Mutex);
    DestroySurface();
    Reset();
}

void WindowSurfaceEGL::GetResolution(int& width, int& height) const
{
    Mutex::AutoLock lock(m_Mutex);
    width = m_Width;
    height = m_Height;
}

bool WindowSurfaceEGL::IsInitialized() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Display != EGL_NO_DISPLAY && m_Config != nullptr && m_Window != 0;
}

bool WindowSurfaceEGL::IsValid() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Surface != EGL_NO_SURFACE && !m_NeedsUpdate;
}

bool WindowSurfaceEGL::NeedsUpdate() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_NeedsUpdate;
}

WindowSurfaceEGL::PreCreateCallback WindowSurfaceEGL::OnPreCreateSurface(PreCreateCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PreCreate, callback);
}

WindowSurfaceEGL::PostCreateCallback WindowSurfaceEGL::OnPostCreateSurface(PostCreateCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PostCreate, callback);
}
