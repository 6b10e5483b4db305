#include "Runtime/GfxDevice/opengles/DebugGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <string>

namespace
{
const char kFile[] = "Device.cpp";

TEST_F(FakeGLTest, DebugMessagesNameTheLastAnnouncedCallAndDropTegraClearNoise)
{
    InitAt(kGfxLevelES3);
    DebugGLES debug(api);
    const void* user = &debug.GetLastCall();

    // Nothing announced yet: empty file and function, line 0, and the clear rule cannot apply.
    GetGraphicsCaps().gles.isTegra = true;
    DebugGLES::Callback(
        GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, 131222, GL_DEBUG_SEVERITY_MEDIUM, -1, "slow clear", user);
    EXPECT_TRUE(console.Contains("OPENGL DEBUG: OpenGL: performance(medium) 131222: slow clear (:0, )\n"));

    debug.LogApiCall("glClear", kFile, 42);
    console.Clear();
    DebugGLES::Callback(
        GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_PERFORMANCE, 131222, GL_DEBUG_SEVERITY_MEDIUM, -1, "slow clear", user);
    EXPECT_EQ("", console.Get());
    DebugGLES::Callback(
        GL_DEBUG_SOURCE_SHADER_COMPILER, GL_DEBUG_TYPE_ERROR, 7, GL_DEBUG_SEVERITY_HIGH, -1, "bad", user);
    EXPECT_TRUE(console.Contains("OPENGL DEBUG: Shader Compiler: error(high) 7: bad (Device.cpp:42, glClear)\n"));

    // Elsewhere the same id is an ordinary message; values without a name are still printed.
    GetGraphicsCaps().gles.isTegra = false;
    console.Clear();
    DebugGLES::Callback(0x1234, 0x1234, 131222, 0x1234, -1, "odd", user);
    EXPECT_TRUE(console.Contains("OPENGL DEBUG: unknown: unknown(unknown) 131222: odd (Device.cpp:42, glClear)\n"));
}

TEST_F(FakeGLTest, ChecksAskGLOnlyWhatTheyCanCompare)
{
    InitAt(kGfxLevelES3);
    DebugGLES debug(api);
    fake.ClearCalls();
    EXPECT_TRUE(debug.ShaderDeleteStatus(0));
    EXPECT_TRUE(debug.ProgramDeleteStatus(0));
    EXPECT_EQ(0, fake.TotalCalls());
    EXPECT_TRUE(debug.Verify());

    // The fake reports a delete status of 0: not flagged.
    EXPECT_TRUE(debug.ShaderDeleteStatus(5));
    EXPECT_EQ(1, fake.Count("glGetShaderiv"));

    // The fake answers every binding query with 0 while the shadow names a program.
    api.BindProgram(9);
    EXPECT_FALSE(debug.ProgramBinding());

    // A gateway never brought to known state has nothing to compare: every check agrees
    // without touching GL (it has no entry points at all).
    ApiGLES unknown;
    DebugGLES unchecked(unknown);
    fake.ClearCalls();
    EXPECT_TRUE(unchecked.ProgramStatus());
    EXPECT_TRUE(unchecked.ShaderDeleteStatus(3));
    EXPECT_TRUE(unchecked.ProgramDeleteStatus(3));
    EXPECT_TRUE(unchecked.FramebufferBindings());
    EXPECT_TRUE(unchecked.ProgramBinding());
    EXPECT_TRUE(unchecked.SamplerBindings());
    EXPECT_TRUE(unchecked.BufferBindings());
    EXPECT_TRUE(unchecked.CullMode());
    EXPECT_TRUE(unchecked.ActiveTexture());
    EXPECT_EQ(0, fake.TotalCalls());
}

TEST_F(DriverGLTest, TheDriverCallbackPrintsInsertedMessagesAfterTheFilters)
{
    InitAt(kGfxLevelES3);
    if (api.glDebugMessageCallback == nullptr || api.glDebugMessageInsert == nullptr)
        GTEST_SKIP() << "the driver has no debug output";
    // The capability pass never claims debug output; a debugging session would.
    GetGraphicsCaps().gles.hasDebugKHR = api.QueryExtension("GL_KHR_debug");
    DebugGLES debug(api);
    debug.Init(api);
    debug.LogApiCall("glDrawArrays", kFile, 7);
    api.glDebugMessageInsert(
        GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_MARKER, 3, GL_DEBUG_SEVERITY_HIGH, -1, "frame start");
    EXPECT_TRUE(
        console.Contains("OPENGL DEBUG: Application: marker(high) 3: frame start (Device.cpp:7, glDrawArrays)\n"));

    // The device's own messages are low-severity "other" messages, which the filters drop.
    GetGraphicsCaps().gles.hasDebugOutput = true;
    console.Clear();
    debug.Log("OPENGL LOG: hello\n");
    EXPECT_FALSE(console.Contains("hello"));
    api.glDebugMessageCallback(nullptr, nullptr);
    api.glDisable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    api.glDisable(GL_DEBUG_OUTPUT);
}
} // namespace
