#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/opengles/DeviceStatesGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

namespace
{
TEST_F(FakeGLTest, WithTheCacheInvalidEverySetterCallsGL)
{
    GfxDeviceLevelGL level = kGfxLevelES2;
    api.Init(context, level);
    fake.ClearCalls();
    ASSERT_FALSE(api.IsStateCacheValid());
    for (int repeat = 0; repeat < 2; ++repeat)
    {
        api.BindTexture(7, kTexDim2D);
        api.Enable(gl::kBlend);
        api.BindProgram(5);
        api.ActiveTextureUnit(2);
    }
    EXPECT_EQ(2, fake.Count("glBindTexture"));
    EXPECT_EQ(2, fake.Count("glEnable"));
    EXPECT_EQ(2, fake.Count("glUseProgram"));
    EXPECT_EQ(2, fake.Count("glActiveTexture"));
}

TEST_F(FakeGLTest, AfterInvalidateARepeatedSetterIssuesNoCall)
{
    InitAt(kGfxLevelES2);
    ASSERT_TRUE(api.IsStateCacheValid());
    for (int repeat = 0; repeat < 3; ++repeat)
    {
        api.BindTexture(7, kTexDim2D);
        api.Enable(gl::kBlend);
        api.BindProgram(5);
        api.SetCullMode(kCullFront);
        api.BindArrayBuffer(9);
    }
    EXPECT_EQ(1, fake.Count("glBindTexture"));
    EXPECT_EQ(1, fake.Count("glEnable"));
    EXPECT_EQ(1, fake.Count("glUseProgram"));
    EXPECT_EQ(1, fake.Count("glCullFace"));
    EXPECT_EQ(1, fake.Count("glBindBuffer"));
    EXPECT_TRUE(api.IsEnabled(gl::kBlend));
    fake.ClearCalls();
    EXPECT_TRUE(api.IsEnabled(gl::kBlend));
    EXPECT_EQ(0, fake.TotalCalls()) << "IsEnabled answers from the shadow";

    api.Clear(0, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(0, fake.TotalCalls()) << "an empty clear mask issues nothing";
    api.Clear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, ColorRGBAf(1, 0, 0, 1), 1.0f, 3);
    EXPECT_EQ(1, fake.Count("glClearColor"));
    EXPECT_EQ(0, fake.Count("glClearDepthf"));
    EXPECT_EQ(1, fake.Count("glClearStencil"));
    EXPECT_EQ(1, fake.Count("glClear"));
}

TEST_F(FakeGLTest, DeletingABoundTextureRebindsEveryUnitShowingItAndKeepsTheActiveUnit)
{
    InitAt(kGfxLevelES2);
    api.BindTexture(0, 42, kTexDim2D);
    api.BindTexture(3, 42, kTexDimCUBE);
    api.BindTexture(1, 17, kTexDim2D);
    api.ActiveTextureUnit(1);
    fake.ClearCalls();

    unsigned texture = 42;
    api.DeleteTexture(texture);
    EXPECT_EQ(gl::kDeletedName, texture);
    const std::vector<FakeGL::Call> binds = fake.CallsOf("glBindTexture");
    ASSERT_EQ(2u, binds.size());
    EXPECT_EQ(GL_TEXTURE_2D, binds[0].args[0]);
    EXPECT_EQ(0, binds[0].args[1]);
    EXPECT_EQ(GL_TEXTURE_CUBE_MAP, binds[1].args[0]) << "unit 3 is rebound with its own dimension";
    EXPECT_EQ(0, binds[1].args[1]);
    EXPECT_EQ(1u, api.GetActiveTextureUnit());
    EXPECT_EQ(17u, api.GetTextureBinding(1));
    ASSERT_FALSE(fake.CallsOf("glActiveTexture").empty());
    EXPECT_EQ(GL_TEXTURE1, fake.CallsOf("glActiveTexture").back().args[0]);
    EXPECT_EQ(1, fake.Count("glDeleteTextures"));
}

TEST_F(FakeGLTest, TheSameStencilStateBoundAfterInvalidateReachesGLAgain)
{
    InitAt(kGfxLevelES2);
    GfxStencilState description;
    description.stencilEnable = 1;
    description.stencilFuncFront = 3;
    const DeviceStencilStateGLES state(description);
    api.BindStencilState(&state, 2);
    api.BindStencilState(&state, 2);
    EXPECT_EQ(2, fake.Count("glStencilFuncSeparate")) << "front and back, once";
    EXPECT_EQ(1, fake.Count("glStencilMask"));

    api.Invalidate(context);
    fake.ClearCalls();
    api.BindStencilState(&state, 2);
    EXPECT_EQ(1, fake.Count("glEnable"));
    EXPECT_EQ(2, fake.Count("glStencilFuncSeparate"));
    EXPECT_EQ(2, fake.Count("glStencilOpSeparate"));
    EXPECT_EQ(1, fake.Count("glStencilMask"));
}

TEST_F(FakeGLTest, DeletingABufferClearsEveryBindingThatHoldsIt)
{
    InitAt(kGfxLevelES3);
    api.BindUniformBuffer(5, 30);
    api.BindArrayBuffer(30);
    fake.ClearCalls();
    unsigned buffer = 30;
    api.DeleteBuffer(buffer);
    EXPECT_EQ(0u, api.GetUniformBufferBinding(5));
    EXPECT_EQ(0u, api.GetBufferBinding(gl::kArrayBuffer));
    ASSERT_EQ(3u, fake.Calls().size());
    EXPECT_EQ("glDeleteBuffers", fake.Calls().back().name) << "the bindings are cleared first";
    EXPECT_EQ(gl::kDeletedName, buffer);
}

TEST_F(FakeGLTest, BaseVertexZeroNeverUsesTheBaseVertexDraw)
{
    fake.extensions = "GL_OES_draw_elements_base_vertex";
    InitAt(kGfxLevelES2);
    ASSERT_TRUE(Caps().gles.hasDrawBaseVertex);
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 0, 1);
    api.DrawElements(kPrimitiveTriangles, nullptr, 6, 4, 1);
    EXPECT_EQ(1, fake.Count("glDrawElements"));
    EXPECT_EQ(1, fake.Count("glDrawElementsBaseVertex"));
}

struct ExtensionCase
{
    const char* extensions;
    const char* asked;
    bool expected;
};

TEST_F(FakeGLTest, OnES2AnExtensionCountsOnlyAsAWholeName)
{
    const ExtensionCase cases[] = {
        { "GL_EXT_texture_storage GL_OES_foo GL_EXT_texture", "GL_EXT_texture", true },
        { "GL_EXT_texture_storage GL_OES_foo", "GL_EXT_texture", false },
        { "GL_EXT_texture", "GL_EXT_texture", true },
        { "", "GL_EXT_texture", false },
        // The character before a name is not looked at.
        { "XGL_EXT_texture", "GL_EXT_texture", true },
    };
    GfxDeviceLevelGL level = kGfxLevelES2;
    api.Init(context, level);
    for (const ExtensionCase& row : cases)
    {
        fake.extensions = row.extensions;
        EXPECT_EQ(row.expected, api.QueryExtension(row.asked)) << row.extensions;
    }
    // Above ES 2.0 the names are compared one by one.
    fake.extensions = "GL_EXT_texture_storage XGL_EXT_texture";
    level = kGfxLevelES3;
    api.Init(context, level);
    EXPECT_FALSE(api.QueryExtension("GL_EXT_texture"));
    EXPECT_TRUE(api.QueryExtension("GL_EXT_texture_storage"));
    EXPECT_EQ(" GL_EXT_texture_storage XGL_EXT_texture", api.GetExtensionString());
}

TEST_F(FakeGLTest, CreateTextureDropsLevelsSmallerThanOneBlock)
{
    InitAt(kGfxLevelES3);
    int used = 0;
    api.CreateTexture(kTexDim2D, 51, 10, 1, 256, 256, 1, &used);
    EXPECT_EQ(8, used) << "a 4x4-block format";
    api.CreateTexture(kTexDim2D, 41, 10, 1, 256, 256, 1, &used);
    EXPECT_EQ(7, used) << "4-bit PVRTC on a 2D texture";
    api.CreateTexture(kTexDim2D, 3, 10, 1, 256, 256, 1, &used);
    EXPECT_EQ(10, used);
    api.CreateTexture(kTexDim2D, 51, 2, 1, 4, 4, 1, &used);
    EXPECT_EQ(1, used);
}

TEST_F(DriverGLTest, FilteredStateMatchesTheDriversState)
{
    InitAt(kGfxLevelES3);
    unsigned texture = api.GenTexture(kTexDim2D);
    api.BindTexture(2, texture, kTexDim2D);
    api.Enable(gl::kBlend);
    api.SetCullMode(kCullFront);
    GLint bound = 0, unit = 0, cull = 0;
    api.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    api.glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    api.glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(static_cast<GLint>(texture), bound);
    EXPECT_EQ(GL_TEXTURE2, unit);
    EXPECT_EQ(GL_FRONT, cull);
    EXPECT_EQ(GL_TRUE, api.glIsEnabled(GL_BLEND));
    api.DeleteTexture(texture);
    api.glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), api.glGetError());
}
} // namespace
