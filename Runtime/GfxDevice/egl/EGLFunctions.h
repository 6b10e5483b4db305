#pragma once

#include <EGL/egl.h>
#include <EGL/eglext.h>

// Every EGL call of the engine goes through this table. The platform's table is read from the
// system library by name the first time it is asked for; tests install a scripted one instead.
struct EGLFunctions
{
    PFNEGLGETDISPLAYPROC GetDisplay;
    PFNEGLINITIALIZEPROC Initialize;
    PFNEGLTERMINATEPROC Terminate;
    PFNEGLBINDAPIPROC BindAPI;
    PFNEGLCHOOSECONFIGPROC ChooseConfig;
    PFNEGLGETCONFIGATTRIBPROC GetConfigAttrib;
    PFNEGLCREATECONTEXTPROC CreateContext;
    PFNEGLDESTROYCONTEXTPROC DestroyContext;
    PFNEGLCREATEWINDOWSURFACEPROC CreateWindowSurface;
    PFNEGLCREATEPBUFFERSURFACEPROC CreatePbufferSurface;
    PFNEGLDESTROYSURFACEPROC DestroySurface;
    PFNEGLQUERYSURFACEPROC QuerySurface;
    PFNEGLMAKECURRENTPROC MakeCurrent;
    PFNEGLGETCURRENTCONTEXTPROC GetCurrentContext;
    PFNEGLGETCURRENTSURFACEPROC GetCurrentSurface;
    PFNEGLGETCURRENTDISPLAYPROC GetCurrentDisplay;
    PFNEGLSWAPBUFFERSPROC SwapBuffers;
    PFNEGLSWAPINTERVALPROC SwapInterval;
    PFNEGLGETERRORPROC GetError;
    PFNEGLGETPROCADDRESSPROC GetProcAddress;
    // EGL 1.5 fences; null on an older library.
    PFNEGLCREATESYNCPROC CreateSync;
    PFNEGLCLIENTWAITSYNCPROC ClientWaitSync;
    PFNEGLDESTROYSYNCPROC DestroySync;
};

// The installed table. A function the platform library lacks stays null; without the library at
// all every entry is null (HasEGL answers false).
const EGLFunctions& GetEGLFunctions();
bool HasEGL();

// Replaces the table (tests); null goes back to the platform's.
void SetEGLFunctions(const EGLFunctions* functions);
