#pragma once

#include "Runtime/GfxDevice/opengles/GLFunctionList.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"

// One pointer per entry point, zero when the driver does not give it. Extension variants fill
// the slot of the core function they stand in for.
struct GLFunctionTable
{
#define VELTO_GL_SLOT(name, type) type name;
    VELTO_GLES_ALL_FUNCTIONS(VELTO_GL_SLOT)
#undef VELTO_GL_SLOT
};

namespace gles
{
typedef void* (*ProcAddressResolver)(const char* name);

// The driver library's function of that name (dlopen of "libGLESv2.so", else "libGLESv2.so.2",
// kept for the process), or null.
void* GetProcAddress_core(const char* name);
// eglGetProcAddress of the name, or null.
void* GetProcAddress(const char* name);

// Tests replace both resolvers with a fake GL; null restores the driver's.
void SetProcAddressResolvers(ProcAddressResolver core, ProcAddressResolver extension);
} // namespace gles
