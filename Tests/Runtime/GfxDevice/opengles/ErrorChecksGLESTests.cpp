#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Runtime/GfxDevice/opengles/ErrorChecksGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <sstream>

namespace
{
class ErrorChecksGLESTest : public FakeGLTest
{
};

TEST_F(ErrorChecksGLESTest, EachErrorHasItsText)
{
    struct Case
    {
        uint32_t error;
        const char* text;
    };
    const Case cases[] = { { 0x0500, "GL_INVALID_ENUM: enum argument out of range" },
        { 0x0501, "GL_INVALID_VALUE: Numeric argument out of range" },
        { 0x0502, "GL_INVALID_OPERATION: Operation illegal in current state" },
        { 0x0503, "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow" },
        { 0x0504, "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow" },
        { 0x0505, "GL_OUT_OF_MEMORY: Not enough memory left to execute command" },
        { 0x0506, "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command" },
        { 0x1234, "Unknown error" } };
    InitAt(kGfxLevelES2);
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.text);
        console.Clear();
        fake.errors = { row.error };
        CheckOpenGLESError(&api, "Draw", "File.cpp", 12);
        EXPECT_TRUE(console.Contains(std::string("Draw: ") + row.text));
    }
}

TEST_F(ErrorChecksGLESTest, StopsReportingAfterElevenErrors)
{
    InitAt(kGfxLevelES2);
    console.Clear();
    fake.errors.assign(15, 0x0502);
    CheckOpenGLESError(&api, nullptr, "File.cpp", 12);
    EXPECT_EQ(11, console.Count("GL_INVALID_OPERATION"));
    EXPECT_EQ(1, console.Count("GLES: error count exceeds 10, stop reporting errors\n"));
    EXPECT_EQ(4u, fake.errors.size());
}

TEST_F(ErrorChecksGLESTest, NoErrorsLogsNothing)
{
    InitAt(kGfxLevelES2);
    console.Clear();
    CheckOpenGLESError(&api, "Draw", "File.cpp", 12);
    EXPECT_EQ("", console.Get());
}

TEST_F(ErrorChecksGLESTest, ACallWithoutAContextIsReported)
{
    // An EGL whose thread has no context current, whatever the test process made current.
    EGLFunctions noContext = {};
    noContext.GetDisplay = [](EGLNativeDisplayType) -> EGLDisplay { return EGL_NO_DISPLAY; };
    noContext.Initialize = [](EGLDisplay, EGLint*, EGLint*) -> EGLBoolean { return EGL_FALSE; };
    noContext.GetError = []() -> EGLint { return EGL_SUCCESS; };
    noContext.GetCurrentContext = []() -> EGLContext { return EGL_NO_CONTEXT; };
    SetEGLFunctions(&noContext);
    console.Clear();
    GLESPreApiCallChecks(&api, "glDrawArrays", "File.cpp", 3);
    SetEGLFunctions(nullptr);
    EXPECT_TRUE(console.Contains("glDrawArrays: no current context"));
    EXPECT_STREQ("glDrawArrays", api.debug->GetLastCall().function) << "announced all the same";
    std::ostringstream stream;
    GLESDebug::PrintGLEnum(stream, 0x0500);
    EXPECT_EQ("", stream.str());
}

class ErrorChecksOnDriverTest : public DriverGLTest
{
};

TEST_F(ErrorChecksOnDriverTest, ACheckedCallIsAnnouncedToTheDebugLogger)
{
    InitAt(kGfxLevelES3);
    console.Clear();
    GLESPreApiCallChecks(&api, "glDrawArrays", "Device.cpp", 31);
    const DebugGLES::LastCall& last = api.debug->GetLastCall();
    EXPECT_STREQ("glDrawArrays", last.function);
    EXPECT_STREQ("Device.cpp", last.file);
    EXPECT_EQ(31, last.line);
    // The driver's context is current on this thread: nothing to report.
    EXPECT_EQ("", console.Get());
}
} // namespace
