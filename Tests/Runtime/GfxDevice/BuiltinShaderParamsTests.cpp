#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <gtest/gtest.h>

class BuiltinShaderParamNamesTest : public testing::Test
{
protected:
    void SetUp() override { InitializeBuiltinShaderParamNames(); }
};

TEST_F(BuiltinShaderParamNamesTest, LookupsResolveNamesAndAliases)
{
    struct Case
    {
        bool (*lookup)(const char*, int*);
        const char* name;
        bool found;
        int index;
    };
    const Case cases[] = {
        { IsVectorBuiltinParam, "glstate_light2_position", true, 10 },
        { IsVectorBuiltinParam, "velto_LightPosition2", true, 10 },
        { IsVectorBuiltinParam, "velto_BillboardCameraParams", true, 117 },
        { IsMatrixBuiltinParam, "velto_World2Shadow0", true, 5 },
        { IsMatrixBuiltinParam, "velto_World2Shadow", true, 5 },
        { IsMatrixBuiltinParam, "_World2Shadow", true, 5 },
        { IsMatrixBuiltinParam, "glstate_matrix_mvp", false, -1 },
        { IsShaderInstanceMatrixParam, "glstate_matrix_mvp", true, 0 },
        { IsShaderInstanceMatrixParam, "glstate_matrix_invtrans_modelview0", true, 5 },
        { IsTexEnvBuiltinParam, "_PlanarReflectionTex2", true, 23 },
        { IsVectorBuiltinParam, "VELTO_LIGHTCOLOR0", false, -1 },
    };
    for (const Case& c : cases)
    {
        int index = -1;
        EXPECT_EQ(c.found, c.lookup(c.name, &index)) << c.name;
        EXPECT_EQ(c.index, index) << c.name;
    }
}

TEST_F(BuiltinShaderParamNamesTest, NamesGiveTheirTableIndexBackAndArraysAreKnown)
{
    EXPECT_STREQ("_ProjectionParams", GetBuiltinVectorParamName(38));
    EXPECT_STREQ("glstate_matrix_projection", GetBuiltinMatrixParamName(1));
    EXPECT_STREQ("white", GetBuiltinTexEnvParamName(0));
    EXPECT_STREQ("_Object2World", GetShaderInstanceMatrixParamName(2));
    EXPECT_TRUE(IsBuiltinArrayName("_ShadowOffsets"));
    EXPECT_FALSE(IsBuiltinArrayName("_ShadowOffsets0"));
}

TEST_F(BuiltinShaderParamNamesTest, PropertyNamesCarryTheBuiltinKindInTheTopBits)
{
    EXPECT_EQ(static_cast<int32_t>(10 | 0x40000000), RavidoDev::FastPropertyName("glstate_light2_position").index);
    EXPECT_EQ(static_cast<int32_t>(5 | 0x80000000u), RavidoDev::FastPropertyName("velto_World2Shadow0").index);
    EXPECT_EQ(static_cast<int32_t>(1 | 0xC0000000u), RavidoDev::FastPropertyName("black").index);
    const RavidoDev::FastPropertyName first("_MyColorForNamingTest");
    const RavidoDev::FastPropertyName second("_MyOtherForNamingTest");
    EXPECT_FALSE(first.IsBuiltin());
    EXPECT_EQ(first.index + 1, second.index);
    EXPECT_EQ(first, RavidoDev::FastPropertyName("_MyColorForNamingTest"));
    EXPECT_STREQ("_MyOtherForNamingTest", second.GetName());
    EXPECT_STREQ("velto_LightPosition2", RavidoDev::FastPropertyName("glstate_light2_position").GetName());
}

TEST(BuiltinShaderParamValues, FreshBlockHasUnitLightPositions)
{
    BuiltinShaderParamValues values;
    EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecLightPosition0).x);
    EXPECT_EQ(0.0f, values.GetVectorParam(kShaderVecLightPosition0).y);
    EXPECT_EQ(1.0f, values.GetVectorParam(kShaderVecLightPosition0 + 7).x);
    EXPECT_EQ(0.0f, values.GetVectorParam(0).x);
    EXPECT_EQ(kTexDimAny, values.GetTexEnvParam(3).declaredDimension);
    EXPECT_EQ(-1, values.GetTexEnvParam(3).defaultName.index);
}

TEST_F(BuiltinShaderParamNamesTest, CheckMatrixParamFillsOnlyInstanceMatrices)
{
    BuiltinShaderParamIndices indices;
    EXPECT_TRUE(indices.CheckMatrixParam("glstate_matrix_modelview0", 3, 4, 4, 0));
    EXPECT_EQ(3, indices.mat[kShaderInstanceMatMV].gpuIndex);
    EXPECT_EQ(4, indices.mat[kShaderInstanceMatMV].rows);
    EXPECT_FALSE(indices.CheckMatrixParam("velto_MatrixV", 7, 4, 4, 0));
    EXPECT_EQ(-1, indices.mat[kShaderInstanceMatMVP].gpuIndex);
}
