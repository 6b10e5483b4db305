#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/opengles/GLFunctionTable.h"

#include <dlfcn.h>

namespace
{
gles::ProcAddressResolver s_CoreResolver = nullptr;
gles::ProcAddressResolver s_ExtensionResolver = nullptr;

void* OpenDriverLibrary()
{
    // Only the runtime library is installed on many systems: its versioned name is the fallback.
    void* library = dlopen("libGLESv2.so", RTLD_NOW);
    if (library == nullptr)
        library = dlopen("libGLESv2.so.2", RTLD_NOW);
    return library;
}
} // namespace

namespace gles
{
void* GetProcAddress_core(const char* name)
{
    if (s_CoreResolver != nullptr)
        return s_CoreResolver(name);
    static void* s_Library = OpenDriverLibrary();
    return s_Library != nullptr ? dlsym(s_Library, name) : nullptr;
}

void* GetProcAddress(const char* name)
{
    if (s_ExtensionResolver != nullptr)
        return s_ExtensionResolver(name);
    const EGLFunctions& egl = GetEGLFunctions();
    return egl.GetProcAddress != nullptr ? reinterpret_cast<void*>(egl.GetProcAddress(name)) : nullptr;
}

void SetProcAddressResolvers(ProcAddressResolver core, ProcAddressResolver extension)
{
    s_CoreResolver = core;
    s_ExtensionResolver = extension;
}
} // namespace gles
