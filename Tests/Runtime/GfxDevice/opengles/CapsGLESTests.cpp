#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESTestFixtures.h"

#include <algorithm>
#include <cstring>

namespace
{
TEST_F(DriverGLTest, StartUpAtTheLevelThePlayerUsesReadsTheDriversIdentity)
{
    InitAt(kGfxLevelES2);
    const std::string printed = console.Get();
    const std::string version = reinterpret_cast<const char*>(api.glGetString(GL_VERSION));
    EXPECT_TRUE(console.Contains("Renderer: " + Caps().rendererString + "\n")) << printed;
    EXPECT_TRUE(console.Contains("Vendor:   " + Caps().vendorString + "\n")) << printed;
    EXPECT_TRUE(console.Contains("Version:  " + version + "\n")) << printed;
    EXPECT_TRUE(console.Contains("GLES:     3\n")) << printed;

    ASSERT_EQ(0u, version.find("OpenGL ES 3.")) << version;
    EXPECT_EQ(3, Caps().gles.versionFromString);
    // The build text is what follows the first three words, blanks included.
    const size_t third = version.find(' ', strlen("OpenGL ES "));
    EXPECT_EQ(version.substr(third + 1), Caps().driverLibraryString);
    EXPECT_EQ(version, Caps().fixedVersionString);
    EXPECT_TRUE(Caps().isOpenGLES2);
    EXPECT_TRUE(Caps().isOpenGLES);
    EXPECT_FALSE(Caps().isDesktopGL);
    GLint combined = 0;
    api.glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &combined);
    EXPECT_EQ(std::min(combined, 32), Caps().maxTexUnits);
    EXPECT_EQ(kGfxLevelES2, Caps().gles.featureLevel);
    EXPECT_EQ(30, Caps().shaderCaps);
    EXPECT_TRUE(Caps().supportsRenderTextureFormat[0]);
    EXPECT_TRUE(Caps().supportsRenderTextureFormat[4]) << "RGB565 renders on every driver";
}

TEST_F(DriverGLTest, ES3LevelsDecideTheirFeaturesFromTheDriver)
{
    InitAt(kGfxLevelES31);
    EXPECT_TRUE(Caps().gles.hasUniformBuffer);
    EXPECT_TRUE(Caps().gles.hasVertexArrayObject);
    EXPECT_TRUE(Caps().gles.hasFenceSync);
    EXPECT_TRUE(Caps().gles.hasCopyBuffer);
    EXPECT_TRUE(Caps().hasComputeShaders) << "the compute entry points of the level are fetched";
    EXPECT_NE(nullptr, api.glDispatchCompute);
    EXPECT_EQ(2, Caps().gles.bufferUploadTarget);
    EXPECT_TRUE(Caps().supportsRenderTextureFormat[17]) << "integer targets exist from ES 3.0";
}

struct VersionStringCase
{
    const char* version;
    int fromString;
    const char* fixed;
    const char* library;
};

TEST_F(FakeGLTest, TheVersionStringIsSplitIntoVersionAndDriverText)
{
    const VersionStringCase cases[] = {
        { "OpenGL ES 3.0 Vendor build 12.3 (abc)", 3, "OpenGL ES 3.0 Vendor build 12.3 (abc)",
            "Vendor build 12.3 (abc)" },
        { "OpenGL ES 2.0", 2, "OpenGL ES 2.0", "n/a" },
        { "4.6.0 NVIDIA 535", 0, "OpenGL 4.6.0 NVIDIA 535", "n/a" },
        { "OpenGL 3.3 Core", 0, "OpenGL 3.3 Core", "n/a" },
    };
    for (const VersionStringCase& row : cases)
    {
        GetGraphicsCaps() = GraphicsCaps();
        fake.version = row.version;
        GfxDeviceLevelGL level = kGfxLevelES2;
        api.Init(context, level);
        EXPECT_EQ(row.fromString, Caps().gles.versionFromString) << row.version;
        EXPECT_EQ(row.fixed, Caps().fixedVersionString) << row.version;
        EXPECT_EQ(row.library, Caps().driverLibraryString) << row.version;
    }
}

struct LevelCapCase
{
    int major;
    int minor;
    GfxDeviceLevelGL requested;
    int expected;
};

TEST_F(FakeGLTest, ADesktopLevelIsCappedByTheDriverVersion)
{
    const LevelCapCase cases[] = {
        { 4, 1, kGfxLevelCore45, 9 },
        { 3, 3, kGfxLevelCore45, 7 },
        { 3, 2, kGfxLevelCore45, 6 },
        { 4, 6, kGfxLevelCore45, 13 },
        { 4, 5, kGfxLevelCore32, 6 },
        { 3, 0, kGfxLevelES3, 2 },
    };
    for (const LevelCapCase& row : cases)
    {
        GetGraphicsCaps() = GraphicsCaps();
        fake.integers[GL_MAJOR_VERSION] = row.major;
        fake.integers[GL_MINOR_VERSION] = row.minor;
        GfxDeviceLevelGL level = row.requested;
        api.Init(context, level);
        EXPECT_EQ(row.expected, level) << row.major << "." << row.minor;
        EXPECT_EQ(row.expected, Caps().gles.featureLevel);
    }
}

TEST(CapsGLES, VideoMemoryIsEstimatedFromThePhysicalMemory)
{
    EXPECT_EQ(64, gles::EstimateVideoMemoryMB(1024));
    EXPECT_EQ(256, gles::EstimateVideoMemoryMB(768));
    EXPECT_EQ(512, gles::EstimateVideoMemoryMB(1500));
}

TEST_F(FakeGLTest, VendorAndLevelRulesFollowTheServedStrings)
{
    fake.renderer = "Mali-G52";
    InitAt(kGfxLevelES3);
    EXPECT_TRUE(Caps().gles.isMali);
    EXPECT_TRUE(Caps().gles.useActualBufferTargetForUploads) << "Mali uploads to the real target";
    EXPECT_TRUE(Caps().gles.tiledClearWorkaround);
    EXPECT_TRUE(Caps().isMobileGPUFamily);
    EXPECT_FALSE(Caps().gles.hasVertexArrayObject) << "ES 3.0 has no vertex array objects here";
    EXPECT_EQ(40, Caps().shaderCaps);

    GetGraphicsCaps() = GraphicsCaps();
    fake.renderer = "Adreno (TM) 640";
    InitAt(kGfxLevelES31);
    EXPECT_TRUE(Caps().gles.hasUniformBuffer);
    EXPECT_FALSE(Caps().gles.useUniformBuffer) << "Adreno has uniform buffers but does not use them";
    EXPECT_TRUE(Caps().gles.hasVertexArrayObject);
    EXPECT_FALSE(Caps().gles.useActualBufferTargetForUploads);
    EXPECT_EQ(2, Caps().gles.bufferUploadTarget) << "uploads go through the copy-write target";
    EXPECT_EQ(50, Caps().shaderCaps);
}

TEST_F(FakeGLTest, ExtensionsTurnES2FeaturesOn)
{
    InitAt(kGfxLevelES2);
    EXPECT_FALSE(Caps().hasNativeDepthTexture);
    EXPECT_FALSE(Caps().gles.hasCopyBuffer);
    EXPECT_EQ(1, Caps().gles.bufferUploadTarget) << "without copy buffers uploads use the array target";
    EXPECT_EQ(1, Caps().npot);

    GetGraphicsCaps() = GraphicsCaps();
    fake.extensions = "GL_OES_depth_texture GL_EXT_texture_filter_anisotropic GL_IMG_texture_compression_pvrtc "
                      "GL_OES_texture_npot GL_EXT_map_buffer_range";
    fake.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
    InitAt(kGfxLevelES2);
    EXPECT_TRUE(Caps().hasNativeDepthTexture);
    EXPECT_EQ(16, Caps().maxAnisotropy);
    EXPECT_TRUE(Caps().hasAnisoFilter);
    EXPECT_TRUE(Caps().supportsTextureFormat[32]);
    EXPECT_EQ(2, Caps().npot);
    EXPECT_TRUE(Caps().gles.hasMapbufferRange);
    EXPECT_NE(nullptr, api.glMapBufferRange) << "the extension's entry point fills the core slot";
}

TEST_F(FakeGLTest, ACapabilityWhoseEntryPointIsMissingIsCleared)
{
    fake.missing = { "glDispatchCompute" };
    InitAt(kGfxLevelES31);
    EXPECT_EQ(nullptr, api.glDispatchCompute);
    EXPECT_FALSE(Caps().hasComputeShaders);
    EXPECT_FALSE(Caps().supportsRandomWriteFormat[0]);

    GetGraphicsCaps() = GraphicsCaps();
    fake.missing.clear();
    InitAt(kGfxLevelES31);
    EXPECT_TRUE(Caps().hasComputeShaders);
    EXPECT_TRUE(Caps().supportsRandomWriteFormat[0]);
    EXPECT_TRUE(Caps().gles.hasDrawIndirect);
}

TEST(CapsGLES, LevelNamesAndShaderTargets)
{
    EXPECT_STREQ(" <OpenGL ES 2.0>", GetGfxDeviceLevelName(kGfxLevelES2));
    EXPECT_STREQ(" <OpenGL 4.5>", GetGfxDeviceLevelName(kGfxLevelCore45));
    EXPECT_EQ(30, gles::GetShaderTargetLevel(kGfxLevelES2));
    EXPECT_EQ(41, gles::GetShaderTargetLevel(static_cast<GfxDeviceLevelGL>(10)));
    EXPECT_EQ(50, gles::GetShaderTargetLevel(kGfxLevelES31AEP));
}
} // namespace

namespace
{
TEST_F(DriverGLTest, TheDriverPassesTheGPUCheckAndNamesItsShaderPlatform)
{
    InitAt(kGfxLevelES2);
    EXPECT_EQ("", Caps().CheckGPUSupported(kGfxRendererOpenGLES20));
    ASSERT_EQ(1, Caps().gles.shaderRendererNameCount);
    EXPECT_STREQ("gles ", Caps().gles.shaderRendererNames[0]);
    EXPECT_EQ(std::min(Caps().maxTextureSize, Caps().maxRenderbufferSize), Caps().maxRenderTextureSize);
    EXPECT_GE(Caps().maxRenderTextureSize, 2048) << "the driver's limit replaces the default of 128";
}
} // namespace
