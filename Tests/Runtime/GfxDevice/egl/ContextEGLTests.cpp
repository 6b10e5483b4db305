#include "Runtime/GfxDevice/egl/ContextEGL.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/egl/TestContextEGL.h"

#include <gtest/gtest.h>

namespace
{
int s_PreCreates = 0;
int s_PostCreates = 0;
void CountPreCreate(EGLDisplay, EGLConfig)
{
    ++s_PreCreates;
}
void CountPostCreate(EGLDisplay, EGLConfig, EGLContext context)
{
    s_PostCreates += context != EGL_NO_CONTEXT ? 1 : 0;
}

TEST(ContextEGL, CreatesOnTheDisplayAndRecreatesOnlyWhenASetterChangedSomething)
{
    VELTO_REQUIRE_EGL_CONTEXT();
    TestContextEGL& shared = *TestContextEGL::Get();
    s_PreCreates = s_PostCreates = 0;

    ContextEGL context;
    EXPECT_FALSE(context.IsInitialized());
    EXPECT_FALSE(context.Update()) << "no display, no config: nothing to create";
    EXPECT_EQ(nullptr, context.OnPreCreateContext(CountPreCreate));
    EXPECT_EQ(nullptr, context.OnPostCreateContext(CountPostCreate));

    ASSERT_TRUE(context.Initialize(shared.display, 3, shared.config));
    EXPECT_TRUE(context.IsValid());
    EXPECT_EQ(1, s_PreCreates);
    EXPECT_EQ(1, s_PostCreates);
    const EGLContext first = context.GetContext();

    EXPECT_FALSE(context.SetConfig(shared.config)) << "the same config changes nothing";
    EXPECT_TRUE(context.Update());
    EXPECT_EQ(first, context.GetContext());
    EXPECT_EQ(1, s_PreCreates);

    EXPECT_FALSE(context.SetLinkedContext(first)) << "a context is never shared with itself";
    EXPECT_TRUE(context.SetLinkedContext(shared.context.GetContext()));
    EXPECT_TRUE(context.NeedsUpdate());
    EXPECT_FALSE(context.IsValid());
    EXPECT_TRUE(context.Update());
    EXPECT_EQ(2, s_PostCreates);
    EXPECT_TRUE(context.IsValid());

    context.Destroy();
    EXPECT_EQ(EGL_NO_CONTEXT, context.GetContext());
    EXPECT_FALSE(context.IsInitialized());
    EXPECT_EQ(EGL_NONE, context.GetClientVersion());
}

TEST(ContextEGL, AFailedCreationIsReportedAndLeavesTheContextMarked)
{
    VELTO_REQUIRE_EGL_CONTEXT();
    TestContextEGL& shared = *TestContextEGL::Get();
    ConsoleCapture console;
    ContextEGL context;
    // No OpenGL ES 9 exists: creation fails and the object asks for another try.
    EXPECT_FALSE(context.Initialize(shared.display, 9, shared.config));
    EXPECT_TRUE(context.NeedsUpdate());
    EXPECT_EQ(EGL_NO_CONTEXT, context.GetContext());
    EXPECT_TRUE(console.Contains("[EGL] Unable to create context!: EGL_BAD_MATCH")) << console.Get();
}
} // namespace
