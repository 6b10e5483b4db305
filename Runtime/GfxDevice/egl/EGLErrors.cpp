#include "Runtime/GfxDevice/egl/EGLErrors.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <cstdio>

namespace
{
const char* const kErrorTexts[] = {
    "EGL_SUCCESS: The last function succeeded without error.",
    "EGL_NOT_INITIALIZED: EGL is not initialized, or could not be initialized, for the specified EGL display "
    "connection.",
    "EGL_BAD_ACCESS: EGL cannot access a requested resource (for example a context is bound in another thread).",
    "EGL_BAD_ALLOC: EGL failed to allocate resources for the requested operation.",
    "EGL_BAD_ATTRIBUTE: An unrecognized attribute or attribute value was passed in the attribute list.",
    "EGL_BAD_CONFIG: An EGLConfig argument does not name a valid EGL frame buffer configuration.",
    "EGL_BAD_CONTEXT: An EGLContext argument does not name a valid EGL rendering context.",
    "EGL_BAD_CURRENT_SURFACE: The current surface of the calling thread is a window, pixel buffer or pixmap that is "
    "no longer valid.",
    "EGL_BAD_DISPLAY: An EGLDisplay argument does not name a valid EGL display connection.",
    "EGL_BAD_MATCH: Arguments are inconsistent (for example, a valid context requires buffers not supplied by a "
    "valid surface).",
    "EGL_BAD_NATIVE_PIXMAP: A NativePixmapType argument does not refer to a valid native pixmap.",
    "EGL_BAD_NATIVE_WINDOW: A NativeWindowType argument does not refer to a valid native window.",
    "EGL_BAD_PARAMETER: One or more argument values are invalid.",
    "EGL_BAD_SURFACE: An EGLSurface argument does not name a valid surface (window, pixel buffer or pixmap) "
    "configured for GL rendering.",
    "EGL_CONTEXT_LOST: A power management event has occurred. The application must destroy all contexts and "
    "reinitialise OpenGL ES state and objects to continue rendering.",
};
const int kFirstCode = 0x3000;
const int kCodeCount = sizeof(kErrorTexts) / sizeof(kErrorTexts[0]);
} // namespace

const char* GetEGLErrorString(int code)
{
    if (code >= kFirstCode && code < kFirstCode + kCodeCount)
        return kErrorTexts[code - kFirstCode];
    // The text of an unknown code is kept per thread so that two callers never share a buffer.
    static thread_local char s_Unknown[32];
    snprintf(s_Unknown, sizeof(s_Unknown), "Unknown error: 0x%x", code);
    return s_Unknown;
}

void PrintEGLError(const char* what, const char* file, long line, int code)
{
    const char* text = GetEGLErrorString(code);
    if (what != nullptr)
        DebugStringToFileFormatted(kLogModeError, file, static_cast<int>(line), 0, "[EGL] %s: %s", what, text);
    else
        DebugStringToFileFormatted(kLogModeError, file, static_cast<int>(line), 0, "[EGL] %s", text);
}

bool CheckEGLError(const char* what, const char* file, long line, int expected)
{
    const EGLFunctions& egl = GetEGLFunctions();
    if (egl.GetError == nullptr)
        return false;
    const int code = egl.GetError();
    if (code == EGL_SUCCESS || code == expected)
        return false;
    PrintEGLError(what, file, line, code);
    return true;
}
