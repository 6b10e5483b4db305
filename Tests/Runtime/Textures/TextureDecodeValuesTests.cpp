#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/TextureDecodeValues.h"

#include <gtest/gtest.h>

TEST(TextureDecodeValues, EachUsageModeHasItsGammaAndLinearVector)
{
    struct Case
    {
        int mode;
        Vector4f gamma;
        Vector4f linear;
    };
    const Case cases[] = {
        { 0, Vector4f(1, 0.01f, 0, 0), Vector4f(1, 0.01f, 0, 0) },
        { 1, Vector4f(2, 0.01f, 0, 0), Vector4f(4.594794f, 0.01f, 0, 0) },
        { 7, Vector4f(2, 0.01f, 0, 0), Vector4f(4.594794f, 0.01f, 0, 0) },
        { 2, Vector4f(5, 1, 0, 0), Vector4f(34.493244f, 2.2f, 0, 0) },
        { 5, Vector4f(5, 1, 0, 0), Vector4f(34.493244f, 2.2f, 0, 0) },
        { 4, Vector4f(2, 0.01f, -1, 0), Vector4f(2, 0.01f, -1, 0) },
        { 3, Vector4f(1, 0.01f, 0, 0), Vector4f(1, 0.01f, 0, 0) },
    };
    for (const Case& c : cases)
    {
        for (int flag = 0; flag <= 1; ++flag)
        {
            const Vector4f expected = flag != 0 ? c.linear : c.gamma;
            const Vector4f actual = GetTextureDecodeValues(c.mode, flag);
            EXPECT_EQ(expected.x, actual.x) << c.mode << " " << flag;
            EXPECT_EQ(expected.y, actual.y) << c.mode << " " << flag;
            EXPECT_EQ(expected.z, actual.z) << c.mode << " " << flag;
            EXPECT_EQ(expected.w, actual.w) << c.mode << " " << flag;
        }
    }
    EXPECT_EQ(6.0f, GetTextureDecodeValuesWithIntensity(1, 0, 3).x) << "double LDR doubles the intensity";
    EXPECT_EQ(15.0f, GetTextureDecodeValuesWithIntensity(2, 0, 3).x);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.5f) * 34.493244f, GetTextureDecodeValuesWithIntensity(5, 1, 0.5f).x);
}

TEST(BuiltinTextures, TheDefaultTableAnswersTheDevicesDefaultTextureQuery)
{
    builtintex::InstallDefaultTextureQuery();
    EXPECT_EQ(kTexDimCUBE, RavidoDev::GetDefaultTexEnvForDimension(kTexDimCUBE).dimension);
    EXPECT_EQ(&builtintex::GetDefaultTexEnv(kTexDim2D), &RavidoDev::GetDefaultTexEnvForDimension(kTexDim2D));
    builtintex::SetDefaultTexture(kTexDim3D, 33);
    EXPECT_EQ(33u, RavidoDev::GetDefaultTextureForDimension(kTexDim3D));
    builtintex::SetDefaultTexture(kTexDim3D, 0);
    RavidoDev::SetDefaultTextureQuery(nullptr);
    EXPECT_EQ(0u, RavidoDev::GetDefaultTextureForDimension(kTexDim3D));
}
