#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <dlfcn.h>

namespace
{
EGLFunctions s_PlatformFunctions;
bool s_PlatformLoaded = false;
const EGLFunctions* s_Installed = nullptr;

template<typename T>
void Fetch(void* library, const char* name, T& slot)
{
    slot = reinterpret_cast<T>(dlsym(library, name));
}

void LoadPlatformFunctions()
{
    s_PlatformLoaded = true;
    s_PlatformFunctions = EGLFunctions();
    // The handle is kept for the process: the driver stays loaded while any GL object lives.
    void* library = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
        library = dlopen("libEGL.so", RTLD_NOW | RTLD_GLOBAL);
    if (library == nullptr)
        return;
    EGLFunctions& f = s_PlatformFunctions;
    Fetch(library, "eglGetDisplay", f.GetDisplay);
    Fetch(library, "eglInitialize", f.Initialize);
    Fetch(library, "eglTerminate", f.Terminate);
    Fetch(library, "eglBindAPI", f.BindAPI);
    Fetch(library, "eglChooseConfig", f.ChooseConfig);
    Fetch(library, "eglGetConfigAttrib", f.GetConfigAttrib);
    Fetch(library, "eglCreateContext", f.CreateContext);
    Fetch(library, "eglDestroyContext", f.DestroyContext);
    Fetch(library, "eglCreateWindowSurface", f.CreateWindowSurface);
    Fetch(library, "eglCreatePbufferSurface", f.CreatePbufferSurface);
    Fetch(library, "eglDestroySurface", f.DestroySurface);
    Fetch(library, "eglQuerySurface", f.QuerySurface);
    Fetch(library, "eglMakeCurrent", f.MakeCurrent);
    Fetch(library, "eglGetCurrentContext", f.GetCurrentContext);
    Fetch(library, "eglGetCurrentSurface", f.GetCurrentSurface);
    Fetch(library, "eglGetCurrentDisplay", f.GetCurrentDisplay);
    Fetch(library, "eglSwapBuffers", f.SwapBuffers);
    Fetch(library, "eglSwapInterval", f.SwapInterval);
    Fetch(library, "eglGetError", f.GetError);
    Fetch(library, "eglGetProcAddress", f.GetProcAddress);
    Fetch(library, "eglCreateSync", f.CreateSync);
    Fetch(library, "eglClientWaitSync", f.ClientWaitSync);
    Fetch(library, "eglDestroySync", f.DestroySync);
}
} // namespace

const EGLFunctions& GetEGLFunctions()
{
    if (s_Installed != nullptr)
        return *s_Installed;
    if (!s_PlatformLoaded)
        LoadPlatformFunctions();
    return s_PlatformFunctions;
}

bool HasEGL()
{
    const EGLFunctions& f = GetEGLFunctions();
    return f.GetDisplay != nullptr && f.Initialize != nullptr && f.GetError != nullptr;
}

void SetEGLFunctions(const EGLFunctions* functions)
{
    s_Installed = functions;
}
