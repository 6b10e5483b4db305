#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

TEST(GraphicsCaps, AFreshRecordHoldsTheConservativeDefaults)
{
    const GraphicsCaps caps;
    EXPECT_EQ(256, caps.maxTextureSize);
    EXPECT_EQ(64, caps.maxCubeMapSize);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_EQ(1, caps.maxMRTs);
    EXPECT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(20, caps.shaderCaps);
    EXPECT_EQ(4, caps.vertexFormatMask);
    EXPECT_EQ(8, caps.maxTexUnits);
    EXPECT_EQ(1, caps.maxAnisotropy);
    for (int format = 0; format < kTexFormatTotalCount; ++format)
        EXPECT_EQ(format <= 21, caps.supportsTextureFormat[format]) << format;
    EXPECT_FALSE(caps.SupportsTextureFormat(0)) << "format 0 is no format";
    EXPECT_TRUE(caps.SupportsTextureFormat(21));
    EXPECT_FALSE(caps.SupportsTextureFormat(kTexFormatTotalCount));
    for (int format = 0; format < kRTFormatCount; ++format)
        EXPECT_EQ(format == 7 || format == 9, caps.supportsRenderTextureFormat[format]) << format;
    EXPECT_FALSE(caps.SupportsRenderTextureFormat(7)) << "no render textures yet";
    EXPECT_FALSE(caps.has3DTexture);
    EXPECT_FALSE(caps.hasRenderToTexture);
    EXPECT_TRUE(caps.hasShadows);
    EXPECT_TRUE(caps.hasRawShadowDepthSampling);
    EXPECT_EQ(kGfxLevelUninitialized, caps.glLevel);
    EXPECT_EQ(0, caps.gles.shaderRendererNameCount);
}

TEST(GraphicsCaps, PostInitialisationTurnsTheDeferredPathsOffAndCleanupEmptiesTheStrings)
{
    GraphicsCaps caps;
    caps.hasDeferredLighting = caps.hasDeferredShading = true;
    caps.rendererString = "some GPU";
    caps.SharedCapsPostInitialize();
    EXPECT_FALSE(caps.hasDeferredLighting);
    EXPECT_FALSE(caps.hasDeferredShading);
    caps.ClearMemory();
    EXPECT_TRUE(caps.rendererString.empty());
}

TEST(GraphicsCaps, TheGPUCheckComparesTheDriverVersionWithTheLevel)
{
    struct Case
    {
        GfxDeviceRenderer renderer;
        GfxDeviceLevelGL level;
        int major;
        int minor;
        const char* reason;
    };
    const Case cases[] = {
        { kGfxRendererOpenGLES3x, kGfxLevelES3, 0, 0, "Your GPU (Test GPU) or driver doesn't support OpenGL ES 3" },
        { kGfxRendererOpenGLES3x, kGfxLevelES3, 2, 0,
            "OpenGL ES 3.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 2.0" },
        { kGfxRendererOpenGLES3x, kGfxLevelES3, 3, 0, "" },
        { kGfxRendererOpenGLES3x, kGfxLevelES31, 3, 0,
            "OpenGL ES 3.1 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 3.0" },
        { kGfxRendererOpenGLES3x, kGfxLevelES31AEP, 3, 1, "" },
        { kGfxRendererOpenGLES20, kGfxLevelES2, 1, 1,
            "OpenGL ES 2.0 is required. Your GPU (Test GPU) or OpenGL ES drivers only supports OpenGL 1.1" },
        { kGfxRendererOpenGLES20, kGfxLevelES2, 2, 0, "" },
        { kGfxRendererOpenGLES20, kGfxLevelCore32, 1, 0, "" },
        { kGfxRendererOpenGLCore, kGfxLevelCore32, 3, 0,
            "OpenGL 3.2 is required. Your GPU (Test GPU) or OpenGL drivers only supports OpenGL 3.0" },
        { kGfxRendererOpenGLCore, kGfxLevelCore32, 3, 1, "" },
        { kGfxRendererOpenGLCore, kGfxLevelCore32, 3, 2, "" },
        { kGfxRendererNull, kGfxLevelES3, 0, 0, "" },
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps;
        caps.rendererString = "Test GPU";
        caps.glLevel = c.level;
        caps.gles.majorVersion = c.major;
        caps.gles.minorVersion = c.minor;
        EXPECT_EQ(c.reason, caps.CheckGPUSupported(c.renderer)) << c.renderer << " " << c.level << " " << c.major;
    }
}

typedef GfxDeviceTest GraphicsCapsDeviceTest;

TEST_F(GraphicsCapsDeviceTest, TheCheckAsksTheCurrentDevicesRenderer)
{
    GraphicsCaps caps;
    caps.rendererString = "Test GPU";
    caps.glLevel = kGfxLevelES3;
    Device().SetRenderer(kGfxRendererOpenGLES3x);
    EXPECT_EQ("Your GPU (Test GPU) or driver doesn't support OpenGL ES 3", caps.CheckGPUSupported());
    Device().SetRenderer(kGfxRendererNull);
    EXPECT_EQ("", caps.CheckGPUSupported());
}
