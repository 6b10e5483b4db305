#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

namespace
{
TEST_F(FakeGLTest, FormatsResolveThroughTheTablesAndTheSRGBMap)
{
    InitAt(kGfxLevelES3);
    const TranslateGLES& translate = *api.translate;
    EXPECT_EQ(10u, translate.GetFormat(kTexFormatARGB32, kTexColorSpaceSRGB));
    EXPECT_EQ(9u, translate.GetFormat(kTexFormatARGB32, kTexColorSpaceLinear));
    EXPECT_EQ(gl::kTexFormatInvalid, translate.GetFormatForRenderTexture(21, kTexColorSpaceLinear));
    EXPECT_EQ(30u, translate.GetFormat(kDepthFormat24));
    EXPECT_EQ(static_cast<uint32_t>(GL_SRGB8_ALPHA8), translate.GetFormatDesc(10).internalFormat);
    EXPECT_TRUE(translate.GetFormatDesc(3).flags & gl::FormatDesc::kUseStorage);
    EXPECT_TRUE(gl::IsFormatDepthStencil(30));
    EXPECT_TRUE(gl::IsFormatHalf(21));
    EXPECT_TRUE(gl::IsFormatIEEE754(25));
    EXPECT_TRUE(gl::IsFormatInteger(28));
    EXPECT_EQ(static_cast<uint32_t>(GL_DRAW_FRAMEBUFFER), translate.FramebufferTarget(gl::kDrawFramebuffer));
    EXPECT_EQ(13u, translate.GetFormatGLES(GL_ALPHA8));
    EXPECT_EQ(3u, translate.GetFormatGLES(0x1234));
}

TEST_F(FakeGLTest, ES2WithoutStorageUsesUnsizedFormats)
{
    InitAt(kGfxLevelES2);
    const TranslateGLES& translate = *api.translate;
    EXPECT_EQ(static_cast<uint32_t>(GL_RGBA), translate.GetFormatDesc(7).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_SRGB_ALPHA_EXT), translate.GetFormatDesc(10).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_ALPHA), translate.GetFormatDesc(13).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_HALF_FLOAT_OES), translate.GetFormatDesc(21).type);
    EXPECT_EQ(static_cast<uint32_t>(GL_ETC1_RGB8_OES), translate.GetFormatDesc(49).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_FRAMEBUFFER), translate.FramebufferTarget(gl::kReadFramebuffer));
    EXPECT_EQ(gl::kInvalidValue, translate.GetTextureTarget(kTexDim3D)) << "no 3D textures without the extension";
}

TEST_F(FakeGLTest, ES2WithStorageButWithoutSRGBKeepsSizedFormats)
{
    fake.extensions = "GL_EXT_texture_storage GL_APPLE_texture_max_level";
    InitAt(kGfxLevelES2);
    ASSERT_TRUE(Caps().gles.hasTextureStorage);
    ASSERT_FALSE(Caps().gles.hasSRGB);
    EXPECT_EQ(static_cast<uint32_t>(GL_RGB8), api.translate->GetFormatDesc(2).internalFormat);
    EXPECT_EQ(static_cast<uint32_t>(GL_SRGB8_ALPHA8), api.translate->GetFormatDesc(10).internalFormat);
}

TEST(TranslateGLES, FixedTables)
{
    EXPECT_EQ(static_cast<uint32_t>(GL_ALWAYS), TranslateGLES::Func(0));
    EXPECT_EQ(static_cast<uint32_t>(GL_GEQUAL), TranslateGLES::Func(7));
    EXPECT_EQ(static_cast<uint32_t>(GL_DECR_WRAP), TranslateGLES::StencilOperation(7));
    EXPECT_EQ(static_cast<uint32_t>(GL_ONE_MINUS_SRC_ALPHA), TranslateGLES::BlendFactor(10));
    EXPECT_EQ(gl::kInvalidValue, TranslateGLES::BlendEquation(5));
    EXPECT_EQ(static_cast<uint32_t>(GL_MULTIPLY_KHR), TranslateGLES::BlendEquation(21));
    EXPECT_EQ(static_cast<uint32_t>(GL_HSL_LUMINOSITY_KHR), TranslateGLES::BlendEquation(35));
    EXPECT_EQ(gl::kInvalidValue, TranslateGLES::Topology(kPrimitiveQuads));
    EXPECT_EQ(gl::kInvalidValue, TranslateGLES::FilterMin(kTexFilterTrilinear, false));
    EXPECT_EQ(static_cast<uint32_t>(GL_LINEAR_MIPMAP_LINEAR), TranslateGLES::FilterMin(kTexFilterTrilinear, true));
    EXPECT_EQ(gl::kInvalidValue, TranslateGLES::FramebufferRead(gl::kFramebufferReadDefault));
    EXPECT_EQ(static_cast<uint32_t>(GL_PROGRAM_POINT_SIZE), TranslateGLES::Enable(gl::kProgramPointSize));
    EXPECT_STREQ("fragment evaluation shader", TranslateGLES::GetShaderTitle(gl::kFragmentShaderStage));
    EXPECT_EQ(12, TranslateGLES::VertexArraySizeBitfield(4));
    EXPECT_EQ(48, TranslateGLES::VertexArrayTypeBitfield(2));
}
} // namespace
