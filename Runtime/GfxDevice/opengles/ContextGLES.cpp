#include "Runtime/GfxDevice/opengles/ContextGLES.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/egl/SurfaceBackendEGL.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"

namespace
{
// Used when the player settings are not loaded (tools and tests): the defaults of a new project.
const int kDefaultWidth = 1280;
const int kDefaultHeight = 720;
// The host's flag for a GLES video mode.
const uint32_t kVideoModeGLES = 8;

enum HostGLESAttribute
{
    kAttributeBufferSize = 0,
    kAttributeRed = 1,
    kAttributeGreen = 2,
    kAttributeBlue = 3,
    kAttributeAlpha = 4,
    kAttribute5 = 5,
    kAttributeDepth = 6,
    kAttributeStencil = 7,
    kAttributeMultisampleBuffers = 12,
    kAttributeMultisampleSamples = 13,
    kAttributeContextVersion = 14
};

struct ContextState
{
    HostSDL::Surface* surface = nullptr;
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLSurface drawSurface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    bool ignoreAlphaClear = false;
    HostSDL::GLESBackend* backend = nullptr;
};

ContextState s_Context;

HostSDL::GLESBackend& Backend()
{
    if (s_Context.backend == nullptr)
    {
        static SurfaceBackendEGL s_DefaultBackend;
        s_Context.backend = &s_DefaultBackend;
    }
    return *s_Context.backend;
}

struct DisplaySettings
{
    bool use32Bit = true;
    bool disableDepthAndStencil = false;
    bool ignoreAlphaClear = false;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    bool nativeResolution = false;
    int antiAliasing = 0;
};

DisplaySettings ReadDisplaySettings()
{
    DisplaySettings settings;
    if (const PlayerSettings* player = GetPlayerSettingsPtr())
    {
        settings.use32Bit = player->use32BitDisplayBuffer;
        settings.disableDepthAndStencil = player->disableDepthAndStencilBuffers;
        settings.ignoreAlphaClear = player->ignoreAlphaClear;
        settings.width = player->defaultScreenWidth;
        settings.height = player->defaultScreenHeight;
        settings.nativeResolution = player->defaultIsNativeResolution;
    }
    if (QualitySettings* quality = GetQualitySettingsPtr())
    {
        if (quality->GetQualitySettingsCount() > 0)
            settings.antiAliasing = quality->GetCurrent().antiAliasing;
    }
    return settings;
}

void SetHostAttributes(const DisplaySettings& settings)
{
    const bool deep = settings.use32Bit;
    const int depth = settings.disableDepthAndStencil ? 0 : 24;
    const int stencil = settings.disableDepthAndStencil ? 0 : 8;
    HostSDL::GLES_SetAttribute(kAttributeBufferSize, deep ? 32 : 16);
    HostSDL::GLES_SetAttribute(kAttributeRed, deep ? 8 : 5);
    HostSDL::GLES_SetAttribute(kAttributeGreen, deep ? 8 : 6);
    HostSDL::GLES_SetAttribute(kAttributeBlue, deep ? 8 : 5);
    HostSDL::GLES_SetAttribute(kAttributeAlpha, deep ? 8 : 0);
    HostSDL::GLES_SetAttribute(kAttributeDepth, depth);
    HostSDL::GLES_SetAttribute(kAttributeStencil, stencil);
    HostSDL::GLES_SetAttribute(kAttribute5, 0);
    HostSDL::GLES_SetAttribute(kAttributeContextVersion, 2);
    HostSDL::GLES_SetAttribute(kAttributeMultisampleBuffers, settings.antiAliasing != 0 ? 1 : 0);
    HostSDL::GLES_SetAttribute(kAttributeMultisampleSamples, settings.antiAliasing);
}
} // namespace

bool ContextGLES::Create(int apiLevel)
{
    (void)apiLevel;
    const DisplaySettings settings = ReadDisplaySettings();
    if (settings.use32Bit)
        printf_console("using 32 bit\n");
    if (!settings.disableDepthAndStencil)
        printf_console("using 24 bit depth\n");
    s_Context.ignoreAlphaClear = settings.ignoreAlphaClear;
    SetHostAttributes(settings);

    int width = settings.width;
    int height = settings.height;
    if (width < 1 || settings.nativeResolution)
        width = kDefaultWidth;
    if (height < 1 || settings.nativeResolution)
        height = kDefaultHeight;

    HostSDL::SetGLESBackend(&Backend());
    HostSDL::Surface* surface = HostSDL::SetVideoMode(width, height, settings.use32Bit ? 32 : 16, kVideoModeGLES);
    if (surface == nullptr)
    {
        printf_console("SetVideoMode failed\n");
        return false;
    }
    if (const HostSDL::VideoInfo* info = HostSDL::GetVideoInfo())
    {
        PlayerPrefs::SetInt("Screenmanager Resolution Width", info->currentWidth);
        PlayerPrefs::SetInt("Screenmanager Resolution Height", info->currentHeight);
    }

    s_Context.surface = surface;
    const EGLFunctions& egl = GetEGLFunctions();
    if (HasEGL() && egl.GetCurrentDisplay != nullptr)
    {
        s_Context.display = egl.GetCurrentDisplay();
        s_Context.drawSurface = egl.GetCurrentSurface(EGL_DRAW);
        s_Context.context = egl.GetCurrentContext();
    }
    Acquire();
    return true;
}

void ContextGLES::Destroy()
{
    if (!IsValid())
        return;
    Acquire();
    HostSDL::FreeSurface(s_Context.surface);
    s_Context.surface = nullptr;
    s_Context.display = EGL_NO_DISPLAY;
    s_Context.drawSurface = EGL_NO_SURFACE;
    s_Context.context = EGL_NO_CONTEXT;
}

bool ContextGLES::Acquire()
{
    if (HasEGL() && s_Context.display != EGL_NO_DISPLAY)
        GetEGLFunctions().MakeCurrent(
            s_Context.display, s_Context.drawSurface, s_Context.drawSurface, s_Context.context);
    return true;
}

void ContextGLES::Release()
{
    if (HasEGL() && s_Context.display != EGL_NO_DISPLAY)
        GetEGLFunctions().MakeCurrent(s_Context.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void ContextGLES::Present()
{
    if (!s_Context.ignoreAlphaClear && gGL != nullptr)
    {
        gGL->BindFramebuffer(gl::kDrawFramebuffer, 0);
        gGL->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
        gGL->Clear(GL_COLOR_BUFFER_BIT, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gGL->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    HostSDL::GLES_SwapBuffers();
}

bool ContextGLES::IsValid()
{
    return s_Context.surface != nullptr;
}

bool ContextGLES::HandleInvalidState(bool* reload)
{
    (void)reload;
    return IsValid();
}

void ContextGLES::SetBackend(HostSDL::GLESBackend* backend)
{
    s_Context.backend = backend;
}
