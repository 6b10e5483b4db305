#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

using RavidoDev::FastPropertyName;
using namespace RavidoDev::shaderprops;

namespace
{
class ShaderPropertyLookupTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        ASSERT_TRUE(IsTexEnvBuiltinParam("white", &m_WhiteSlot));
        RavidoDev::TexEnv& white = Device().GetBuiltinParamValues().GetWritableTexEnvParam(m_WhiteSlot);
        white.textureID = 501;
        white.dimension = kTexDim2D;
    }

    int m_WhiteSlot = -1;
    ShaderPropertySheet m_Local;
    ShaderPropertySheet m_Global;
};
} // namespace

TEST_F(ShaderPropertyLookupTest, AnEmptySlotShowsTheDevicesDefaultTextureBeforeTheGlobalOne)
{
    const FastPropertyName mainTex("_MainTex");
    m_Local.AddTextureFromInfo(mainTex, kTexDim2D, FastPropertyName("white"));
    m_Global.SetTextureWithNoAuxiliaryProperties(mainTex, 77, kTexDim2D);
    PropertyLocation location;
    const RavidoDev::TexEnv& found = GetTexEnv(&m_Local, &m_Global, mainTex, kTexDim2D, location);
    EXPECT_EQ(501u, found.textureID);
    EXPECT_EQ(kBuiltin, location.kind);
    EXPECT_EQ(m_WhiteSlot, location.index);

    // Without that default the global entry answers.
    const FastPropertyName plain("_PlainTex");
    m_Local.AddTextureFromInfo(plain);
    m_Global.SetTextureWithNoAuxiliaryProperties(plain, 78, kTexDim2D);
    EXPECT_EQ(78u, GetTexEnv(&m_Local, &m_Global, plain, kTexDim2D, location).textureID);
    EXPECT_EQ(kGlobal, location.kind);
}

TEST_F(ShaderPropertyLookupTest, TheRequestedDimensionDecidesWhetherABindingMatches)
{
    const FastPropertyName cube("_Cube");
    m_Local.SetTextureWithNoAuxiliaryProperties(cube, 9, kTexDimCUBE);
    PropertyLocation location;
    EXPECT_EQ(9u, GetTexEnv(&m_Local, &m_Global, cube, kTexDimAny, location).textureID);
    EXPECT_EQ(kLocal, location.kind);
    const RavidoDev::TexEnv& fallback = GetTexEnv(&m_Local, &m_Global, cube, kTexDim2D, location);
    EXPECT_EQ(kNotFound, location.kind);
    EXPECT_EQ(-1, location.index);
    EXPECT_EQ(kTexDim2D, fallback.dimension);

    GetTexEnv(&m_Local, &m_Global, FastPropertyName(), kTexDim2D, location);
    EXPECT_EQ(kInvalidName, location.kind);
    EXPECT_EQ(-1, location.index);
}

TEST_F(ShaderPropertyLookupTest, ValuesComeFromLocalGlobalOrTheDevice)
{
    const FastPropertyName shared("_Shared");
    m_Local.SetFloat(shared, 1.0f);
    m_Global.SetFloat(shared, 2.0f);
    m_Global.SetVector(FastPropertyName("_GlobalOnly"), Vector4f(1, 2, 3, 4));
    PropertyLocation location;
    EXPECT_EQ(1.0f, GetFloat(&m_Local, &m_Global, shared, location));
    EXPECT_EQ(kLocal, location.kind);
    EXPECT_EQ(4.0f, GetVector(&m_Local, &m_Global, FastPropertyName("_GlobalOnly"), location).w);
    EXPECT_EQ(kGlobal, location.kind);
    EXPECT_EQ(0.0f, GetFloat(&m_Local, &m_Global, FastPropertyName("_Missing"), location));
    EXPECT_EQ(kNotFound, location.kind);
    EXPECT_EQ(0.0f, GetFloat(&m_Local, &m_Global, FastPropertyName(), location));
    EXPECT_EQ(kInvalidName, location.kind);

    // A built-in name never searches a sheet, even one holding the same name.
    const FastPropertyName light("velto_LightColor0");
    Device().GetBuiltinParamValues().SetVectorParam(light.BuiltinIndex(), Vector4f(0.5f, 0, 0, 0));
    m_Local.SetFloat(light, 9.0f);
    EXPECT_EQ(0.5f, GetFloat(&m_Local, &m_Global, light, location));
    EXPECT_EQ(kBuiltin, location.kind);
    EXPECT_EQ(light.BuiltinIndex(), location.index);
    EXPECT_EQ(&Matrix4x4f::identity, &GetMatrix(&m_Local, &m_Global, FastPropertyName("_NoMatrix"), location));

    // A zero compute buffer counts as unset and falls through.
    const FastPropertyName points("_Points");
    m_Local.SetComputeBuffer(points, 0);
    m_Global.SetComputeBuffer(points, 12);
    EXPECT_EQ(12u, GetComputeBuffer(&m_Local, &m_Global, points, location));
    EXPECT_EQ(kGlobal, location.kind);
}
