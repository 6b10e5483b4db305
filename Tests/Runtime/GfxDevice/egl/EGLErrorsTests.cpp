#include "Runtime/GfxDevice/egl/EGLErrors.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
struct ErrorTextCase
{
    int code;
    const char* text;
};

TEST(EGLErrors, EachCodeHasItsTextAndAnUnknownCodeShowsItsValue)
{
    const ErrorTextCase cases[] = {
        { 0x3000, "EGL_SUCCESS: The last function succeeded without error." },
        { 0x3004, "EGL_BAD_ATTRIBUTE: An unrecognized attribute or attribute value was passed in the attribute list." },
        { 0x300D,
            "EGL_BAD_SURFACE: An EGLSurface argument does not name a valid surface (window, pixel buffer or "
            "pixmap) configured for GL rendering." },
        { 0x300E,
            "EGL_CONTEXT_LOST: A power management event has occurred. The application must destroy all "
            "contexts and reinitialise OpenGL ES state and objects to continue rendering." },
        { 0x300F, "Unknown error: 0x300f" },
        { 0x2FFF, "Unknown error: 0x2fff" },
    };
    for (const ErrorTextCase& row : cases)
        EXPECT_STREQ(row.text, GetEGLErrorString(row.code)) << std::hex << row.code;
}

EGLint s_ScriptedError = EGL_SUCCESS;
EGLint ScriptedGetError()
{
    return s_ScriptedError;
}

TEST(EGLErrors, CheckReportsOnlyUnexpectedErrors)
{
    EGLFunctions scripted = {};
    scripted.GetError = ScriptedGetError;
    SetEGLFunctions(&scripted);
    ConsoleCapture console;

    s_ScriptedError = EGL_SUCCESS;
    EXPECT_FALSE(CheckEGLError("eglFoo()", __FILE__, __LINE__));
    s_ScriptedError = EGL_BAD_SURFACE;
    EXPECT_FALSE(CheckEGLError("eglFoo()", __FILE__, __LINE__, EGL_BAD_SURFACE));
    EXPECT_EQ("", console.Get());

    s_ScriptedError = EGL_BAD_MATCH;
    EXPECT_TRUE(CheckEGLError("eglFoo()", __FILE__, __LINE__));
    EXPECT_TRUE(console.Contains("[EGL] eglFoo(): EGL_BAD_MATCH: Arguments are inconsistent")) << console.Get();
    console.Clear();
    PrintEGLError(nullptr, __FILE__, __LINE__, EGL_BAD_ALLOC);
    EXPECT_TRUE(console.Contains("[EGL] EGL_BAD_ALLOC: EGL failed")) << console.Get();
    SetEGLFunctions(nullptr);
}
} // namespace
