#include "Tests/Runtime/GfxDevice/egl/ScriptedEGL.h"

#include "Runtime/GfxDevice/egl/ConfigEGL.h"

#include <cstdint>

namespace
{
ScriptedEGL* s_Scripted = nullptr;
EGLint s_Error = EGL_SUCCESS;
EGLContext const kContext = reinterpret_cast<EGLContext>(0x2000);
EGLSurface const kSurface = reinterpret_cast<EGLSurface>(0x3000);
EGLSurface s_CurrentSurface = EGL_NO_SURFACE;
EGLContext s_CurrentContext = EGL_NO_CONTEXT;

EGLint GetError()
{
    const EGLint error = s_Error;
    s_Error = EGL_SUCCESS;
    return error;
}

EGLDisplay GetDisplay(EGLNativeDisplayType)
{
    return s_Scripted->Display();
}

EGLBoolean Initialize(EGLDisplay, EGLint*, EGLint*)
{
    return EGL_TRUE;
}

EGLBoolean ChooseConfig(EGLDisplay, const EGLint* attributes, EGLConfig* out, EGLint size, EGLint* count)
{
    ++s_Scripted->chooseConfigCalls;
    const int renderable = attributes[1];
    EGLint found = 0;
    for (ScriptedConfig& config : s_Scripted->configs)
    {
        if ((config.renderable & renderable) == 0)
            continue;
        if (out != nullptr && found < size)
            out[found] = &config;
        ++found;
    }
    *count = out != nullptr ? std::min(found, size) : found;
    return EGL_TRUE;
}

EGLBoolean GetConfigAttrib(EGLDisplay, EGLConfig handle, EGLint attribute, EGLint* value)
{
    const ScriptedConfig& config = *static_cast<const ScriptedConfig*>(handle);
    switch (attribute)
    {
    case EGL_RENDERABLE_TYPE:
        *value = config.renderable;
        break;
    case EGL_RED_SIZE:
        *value = config.red;
        break;
    case EGL_GREEN_SIZE:
        *value = config.green;
        break;
    case EGL_BLUE_SIZE:
        *value = config.blue;
        break;
    case EGL_ALPHA_SIZE:
        *value = config.alpha;
        break;
    case EGL_BUFFER_SIZE:
        *value = config.red + config.green + config.blue + config.alpha;
        break;
    case EGL_DEPTH_SIZE:
        *value = config.depth;
        break;
    case EGL_STENCIL_SIZE:
        *value = config.stencil;
        break;
    case EGL_SAMPLES:
        *value = config.samples;
        break;
    case EGL_CONFIG_ID:
        *value = config.id;
        break;
    case EGL_NATIVE_VISUAL_TYPE:
        *value = 0;
        break;
    case EGL_MIN_SWAP_INTERVAL:
        *value = 1;
        break;
    case EGL_MAX_SWAP_INTERVAL:
        *value = 2;
        break;
    default:
        // The vendor attributes are unknown to this display.
        s_Error = EGL_BAD_ATTRIBUTE;
        return EGL_FALSE;
    }
    return EGL_TRUE;
}

EGLContext CreateContext(EGLDisplay, EGLConfig, EGLContext, const EGLint* attributes)
{
    ++s_Scripted->contextCreations;
    for (const EGLint* a = attributes; *a != EGL_NONE; a += 2)
    {
        if (a[0] == EGL_CONTEXT_MINOR_VERSION_KHR && a[1] >= 1 && !s_Scripted->supportsES31)
        {
            s_Error = EGL_BAD_MATCH;
            return EGL_NO_CONTEXT;
        }
    }
    return kContext;
}

EGLBoolean DestroyContext(EGLDisplay, EGLContext)
{
    return EGL_TRUE;
}

EGLSurface CreateWindowSurface(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*)
{
    if (s_Scripted->refuseWindowSurface)
    {
        s_Error = EGL_BAD_NATIVE_WINDOW;
        return EGL_NO_SURFACE;
    }
    ++s_Scripted->surfaceCreations;
    return kSurface;
}

EGLBoolean DestroySurface(EGLDisplay, EGLSurface)
{
    ++s_Scripted->surfaceDestructions;
    return EGL_TRUE;
}

EGLBoolean QuerySurface(EGLDisplay, EGLSurface, EGLint attribute, EGLint* value)
{
    *value = attribute == EGL_WIDTH ? 640 : 480;
    return EGL_TRUE;
}

EGLBoolean MakeCurrent(EGLDisplay, EGLSurface draw, EGLSurface, EGLContext context)
{
    s_CurrentSurface = draw;
    s_CurrentContext = context;
    return EGL_TRUE;
}

EGLContext GetCurrentContext()
{
    return s_CurrentContext;
}

EGLSurface GetCurrentSurface(EGLint)
{
    return s_CurrentSurface;
}

EGLBoolean SwapBuffers(EGLDisplay, EGLSurface)
{
    if (s_Scripted->swapError == EGL_SUCCESS)
        return EGL_TRUE;
    s_Error = s_Scripted->swapError;
    return EGL_FALSE;
}

EGLBoolean SwapInterval(EGLDisplay, EGLint)
{
    return EGL_TRUE;
}

EGLSurface CreatePbufferSurface(EGLDisplay, EGLConfig, const EGLint*)
{
    ++s_Scripted->surfaceCreations;
    return kSurface;
}

int FenceNumber(EGLSync sync)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(sync));
}

EGLSync CreateSync(EGLDisplay, EGLenum type, const EGLAttrib*)
{
    if (type != EGL_SYNC_FENCE)
        return EGL_NO_SYNC;
    return reinterpret_cast<EGLSync>(static_cast<intptr_t>(++s_Scripted->fenceCreations));
}

EGLint ClientWaitSync(EGLDisplay, EGLSync sync, EGLint, EGLTime)
{
    s_Scripted->fenceWaits.push_back(FenceNumber(sync));
    return EGL_CONDITION_SATISFIED;
}

EGLBoolean DestroySync(EGLDisplay, EGLSync sync)
{
    s_Scripted->fenceDestructions.push_back(FenceNumber(sync));
    return EGL_TRUE;
}
} // namespace

ScriptedEGL::ScriptedEGL()
    : m_Functions()
{
    s_Scripted = this;
    s_Error = EGL_SUCCESS;
    s_CurrentSurface = EGL_NO_SURFACE;
    s_CurrentContext = EGL_NO_CONTEXT;
    m_Functions.GetDisplay = GetDisplay;
    m_Functions.Initialize = Initialize;
    m_Functions.ChooseConfig = ChooseConfig;
    m_Functions.GetConfigAttrib = GetConfigAttrib;
    m_Functions.CreateContext = CreateContext;
    m_Functions.DestroyContext = DestroyContext;
    m_Functions.CreateWindowSurface = CreateWindowSurface;
    m_Functions.DestroySurface = DestroySurface;
    m_Functions.QuerySurface = QuerySurface;
    m_Functions.MakeCurrent = MakeCurrent;
    m_Functions.GetCurrentContext = GetCurrentContext;
    m_Functions.GetCurrentSurface = GetCurrentSurface;
    m_Functions.SwapBuffers = SwapBuffers;
    m_Functions.SwapInterval = SwapInterval;
    m_Functions.GetError = ::GetError;
    m_Functions.CreatePbufferSurface = CreatePbufferSurface;
    m_Functions.CreateSync = CreateSync;
    m_Functions.ClientWaitSync = ClientWaitSync;
    m_Functions.DestroySync = DestroySync;
    SetEGLFunctions(&m_Functions);
    ConfigEGL::ResetProcessState();
}

void ScriptedEGL::RemoveFences()
{
    m_Functions.CreateSync = nullptr;
    m_Functions.ClientWaitSync = nullptr;
    m_Functions.DestroySync = nullptr;
}

ScriptedEGL::~ScriptedEGL()
{
    SetEGLFunctions(nullptr);
    ConfigEGL::ResetProcessState();
    s_Scripted = nullptr;
}
