#include "Runtime/GfxDevice/egl/ContextEGL.h"

#include "Runtime/GfxDevice/egl/EGLErrors.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/egl/MarkedSetterEGL.h"

#include <utility>

ContextEGL::ContextEGL()
    : m_PreCreate(nullptr)
    , m_PostCreate(nullptr)
{
    Reset();
}

ContextEGL::~ContextEGL()
{
    DestroyContext();
}

bool ContextEGL::Initialize(EGLDisplay display, int clientVersion, EGLConfig config)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = display;
    m_ClientVersion = clientVersion;
    m_Config = config;
    m_NeedsUpdate = true;
    return Update();
}

void ContextEGL::Reset()
{
    Mutex::AutoLock lock(m_Mutex);
    m_Display = EGL_NO_DISPLAY;
    m_Config = nullptr;
    m_Context = EGL_NO_CONTEXT;
    m_ClientVersion = EGL_NONE;
    m_LinkedContext = EGL_NO_CONTEXT;
    m_NeedsUpdate = true;
}

void ContextEGL::ResetCallbacks()
{
    Mutex::AutoLock lock(m_Mutex);
    m_PreCreate = nullptr;
    m_PostCreate = nullptr;
}

bool ContextEGL::SetConfig(EGLConfig config)
{
    Mutex::AutoLock lock(m_Mutex);
    return SetMarkingUpdate(m_Config, config, m_NeedsUpdate);
}

bool ContextEGL::SetLinkedContext(EGLContext shared)
{
    Mutex::AutoLock lock(m_Mutex);
    if (shared != EGL_NO_CONTEXT && shared == m_Context)
        return false;
    return SetMarkingUpdate(m_LinkedContext, shared, m_NeedsUpdate);
}

void ContextEGL::Invalidate()
{
    Mutex::AutoLock lock(m_Mutex);
    m_NeedsUpdate = true;
}

bool ContextEGL::Update()
{
    Mutex::AutoLock lock(m_Mutex);
    if (!m_NeedsUpdate)
        return true;
    if (m_Display == EGL_NO_DISPLAY || m_Config == nullptr)
        return false;
    DestroyContext();
    if (m_PreCreate != nullptr)
        m_PreCreate(m_Display, m_Config);
    const EGLint attributes[] = { EGL_CONTEXT_CLIENT_VERSION, m_ClientVersion, EGL_NONE };
    m_Context = GetEGLFunctions().CreateContext(m_Display, m_Config, m_LinkedContext, attributes);
    if (m_Context == EGL_NO_CONTEXT)
        EGL_CHECK_ERROR("Unable to create context!");
    else if (m_PostCreate != nullptr)
        m_PostCreate(m_Display, m_Config, m_Context);
    m_NeedsUpdate = m_Context == EGL_NO_CONTEXT;
    return m_Context != EGL_NO_CONTEXT;
}

void ContextEGL::DestroyContext()
{
    Mutex::AutoLock lock(m_Mutex);
    if (m_Context == EGL_NO_CONTEXT)
        return;
    GetEGLFunctions().DestroyContext(m_Display, m_Context);
    EGL_CHECK_ERROR("eglDestroyContext(m_EGLDisplay, m_EGLContext)");
    m_Context = EGL_NO_CONTEXT;
    m_NeedsUpdate = true;
}

void ContextEGL::Destroy()
{
    Mutex::AutoLock lock(m_Mutex);
    DestroyContext();
    Reset();
}

bool ContextEGL::IsInitialized() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Display != EGL_NO_DISPLAY && m_Config != nullptr;
}

bool ContextEGL::IsValid() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Context != EGL_NO_CONTEXT && !m_NeedsUpdate;
}

bool ContextEGL::NeedsUpdate() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_NeedsUpdate;
}

ContextEGL::PreCreateCallback ContextEGL::OnPreCreateContext(PreCreateCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PreCreate, callback);
}

ContextEGL::PostCreateCallback ContextEGL::OnPostCreateContext(PostCreateCallback callback)
{
    Mutex::AutoLock lock(m_Mutex);
    return std::exchange(m_PostCreate, callback);
}
