#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ShaderGLESTestFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Materials on the builder's colour shader drawn on the OpenGL ES 2.0 device.
class MaterialGLESTest : public ShaderGLESTest
{
protected:
    static bool Near(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual)
    {
        for (size_t i = 0; i < expected.size(); ++i)
            if (i >= actual.size() || std::abs(int(expected[i]) - int(actual[i])) > 1)
                return false;
        return true;
    }
};

TEST_F(MaterialGLESTest, AMaterialDrawsItsColourAndItsKeywordsVariant)
{
    GfxDeviceGLES& gles = StartDevice();
    Velto::Material& material = *MakeColorMaterial(objects);
    material.SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    const int width = 64, height = 64;
    gles.BeginFrame();
    DrawMaterialQuad(gles, material, width, height);
    gles.EndFrame();
    const std::vector<uint8_t> centre = ReadMaterialPixel(gles, width / 2, height / 2);
    EXPECT_TRUE(Near({ 255, 128, 0, 255 }, centre))
        << int(centre[0]) << ", " << int(centre[1]) << ", " << int(centre[2]) << ", " << int(centre[3]);
    const std::vector<uint8_t> black = { 0, 0, 0, 255 };
    for (int x : { 0, width - 1 })
        for (int y : { 0, height - 1 })
            EXPECT_EQ(black, ReadMaterialPixel(gles, x, y)) << x << ", " << y;

    material.EnableKeyword("GREEN_ON");
    gles.BeginFrame();
    DrawMaterialQuad(gles, material, width, height);
    gles.EndFrame();
    EXPECT_EQ((std::vector<uint8_t> { 0, 255, 0, 255 }), ReadMaterialPixel(gles, width / 2, height / 2));
}
