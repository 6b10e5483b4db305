#pragma once

#include "Runtime/GfxDevice/egl/ContextEGL.h"

#include <gtest/gtest.h>

#include <string>

// The one OpenGL ES 3 context of the test process: a headless display (EGL_PLATFORM=surfaceless),
// a small pbuffer, and a ContextEGL made current on it. Made on first use and kept until exit.
class TestContextEGL
{
public:
    // Null when no EGL display or context can be had; SkipReason tells why.
    static TestContextEGL* Get();
    static const std::string& SkipReason();

    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLSurface surface = EGL_NO_SURFACE;
    ContextEGL context;
};

// Skips the test, with the reason, where no EGL context can be had.
#define VELTO_REQUIRE_EGL_CONTEXT()                                                                                    \
    do                                                                                                                 \
    {                                                                                                                  \
        if (TestContextEGL::Get() == nullptr)                                                                          \
            GTEST_SKIP() << TestContextEGL::SkipReason();                                                              \
    } while (0)
