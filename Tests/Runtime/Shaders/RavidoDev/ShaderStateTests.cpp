#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"

#include <gtest/gtest.h>

using RavidoDev::FastPropertyName;
using RavidoDev::FloatVal;
using RavidoDev::ShaderState;

namespace
{
FloatVal Ref(const char* name)
{
    FloatVal value;
    value.ref = FastPropertyName(name);
    return value;
}

class ShaderStateTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
    }
    void TearDown() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        GfxDeviceTest::TearDown();
    }

    // A state with the device's default blending, depth and culling.
    static void MakeDefault(ShaderState& state)
    {
        state.m_Blend.srcBlend = state.m_Blend.srcBlendAlpha = FloatVal(1);
        state.m_Blend.colorWriteMask = FloatVal(15);
        state.m_Depth.depthWrite = FloatVal(1);
        state.m_Depth.depthFunc = FloatVal(4);
        state.m_Raster.cullMode = FloatVal(2);
    }

    GraphicsCaps m_SavedCaps;
    ShaderPropertySheet m_Local;
    ShaderPropertySheet m_Global;
};
} // namespace

TEST_F(ShaderStateTest, PropertyValuesTruncateAndClampToTheirRange)
{
    struct Case
    {
        float value;
        int factor;
    };
    const Case cases[] = { { 5.7f, 5 }, { -3.0f, 0 }, { 42.0f, 10 } };
    unsigned key = 1;
    for (const Case& c : cases)
    {
        ShaderState state;
        MakeDefault(state);
        state.m_Blend.srcBlend = Ref("_SrcBlend");
        m_Local.SetFloat(FastPropertyName("_SrcBlend"), c.value);
        state.BuildDeviceStates(key, &m_Local, &m_Global);
        ASSERT_NE(nullptr, state.FindDeviceStates(key));
        EXPECT_EQ(c.factor, state.FindDeviceStates(key)->blend->sourceState.srcBlend) << c.value;
        ++key;
    }
}

TEST_F(ShaderStateTest, BothFacesStencilGoesWhereCullingLeavesFacesToDraw)
{
    RavidoDev::ShaderStencilStateDesc desc;
    desc.both.comp = FloatVal(3);
    desc.both.pass = FloatVal(2);
    GfxRasterState raster;
    raster.cullMode = 2;
    GfxStencilState backCulled;
    desc.ToGfxStencilState(&m_Local, &m_Global, raster, backCulled);
    EXPECT_EQ(1, backCulled.stencilEnable);
    EXPECT_EQ(3, backCulled.stencilFuncFront);
    EXPECT_EQ(2, backCulled.stencilPassOpFront);
    EXPECT_EQ(8, backCulled.stencilFuncBack) << "the back stays at its default";
    EXPECT_EQ(0, backCulled.stencilPassOpBack);

    raster.cullMode = 0;
    GfxStencilState noCulling;
    desc.ToGfxStencilState(&m_Local, &m_Global, raster, noCulling);
    EXPECT_EQ(3, noCulling.stencilFuncFront);
    EXPECT_EQ(3, noCulling.stencilFuncBack);
    EXPECT_EQ(2, noCulling.stencilPassOpBack);

    raster.cullMode = 1;
    GfxStencilState frontCulled;
    desc.ToGfxStencilState(&m_Local, &m_Global, raster, frontCulled);
    EXPECT_EQ(8, frontCulled.stencilFuncFront);
    EXPECT_EQ(3, frontCulled.stencilFuncBack);

    RavidoDev::ShaderStencilStateDesc untouched;
    GfxStencilState disabled;
    untouched.ToGfxStencilState(&m_Local, &m_Global, raster, disabled);
    EXPECT_EQ(0, disabled.stencilEnable);
}

TEST_F(ShaderStateTest, EachKeyMakesItsOwnDeviceObjectsOnce)
{
    ShaderState state;
    MakeDefault(state);
    state.BuildDeviceStates(0, &m_Local, &m_Global);
    state.BuildDeviceStates(7, &m_Local, &m_Global);
    state.BuildDeviceStates(7, &m_Local, &m_Global);
    EXPECT_EQ(2u, state.GetDeviceStates().size());
    for (const char* call : { "CreateBlendState", "CreateDepthState", "CreateRasterState", "CreateStencilState" })
        EXPECT_EQ(2, Device().CountCalls(call)) << call;
    EXPECT_NE(state.FindDeviceStates(0)->blend, state.FindDeviceStates(7)->blend);
    EXPECT_EQ(nullptr, state.FindDeviceStates(3));
}

TEST_F(ShaderStateTest, BlendingBeyondTheCapabilitiesIsUnsupported)
{
    struct Case
    {
        int op;
        int alphaOp;
        bool advanced;
        bool supported;
    };
    const Case cases[] = {
        { 22, 0, true, false },
        { 22, 22, true, true },
        { 22, 22, false, false },
        { 0, 22, true, false },
        { 1, 1, false, true },
    };
    for (const Case& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasSeparateAlphaBlend = true;
        caps.hasBlendSub = true;
        caps.hasBlendAdvanced = c.advanced;
        ShaderState state;
        MakeDefault(state);
        state.m_Blend.blendOp = FloatVal(static_cast<float>(c.op));
        state.m_Blend.blendOpAlpha = FloatVal(static_cast<float>(c.alphaOp));
        state.BuildDeviceStates(0, &m_Local, &m_Global);
        EXPECT_EQ(c.supported, state.IsShaderStateSupported()) << c.op << " " << c.alphaOp;
    }
    GetGraphicsCaps().hasSeparateAlphaBlend = false;
    ShaderState separate;
    MakeDefault(separate);
    separate.m_Blend.srcBlendAlpha = FloatVal(0);
    separate.BuildDeviceStates(0, &m_Local, &m_Global);
    EXPECT_FALSE(separate.IsShaderStateSupported());
}

TEST_F(ShaderStateTest, PropertiesAffectingTheStateAreFoundAndHashed)
{
    ShaderPropertySheet defaults;
    defaults.SetFloat(FastPropertyName("_Cull"), 2);
    ShaderState declared;
    declared.m_Raster.cullMode = Ref("_Cull");
    declared.m_Depth.depthWrite = Ref("_Cull");
    dynamic_array<int> shaderWide(kMemShader);
    declared.FindPropsAffectingStateBlocks(defaults, shaderWide);
    EXPECT_FALSE(declared.UsesUndeclaredProperties());
    ASSERT_EQ(1u, declared.GetPropsAffectingState().size());

    ShaderState undeclared;
    undeclared.m_Stencil.back.pass = Ref("_GlobalStencilOp");
    undeclared.m_Blend.srcBlend = Ref("velto_LightColor0");
    undeclared.FindPropsAffectingStateBlocks(defaults, shaderWide);
    EXPECT_TRUE(undeclared.UsesUndeclaredProperties());
    EXPECT_EQ(1u, undeclared.GetPropsAffectingState().size()) << "built-in names are not listed";
    EXPECT_EQ(2u, shaderWide.size());

    EXPECT_EQ(0u, RavidoDev::ComputeStateBlockValuesHash(dynamic_array<int>(kMemShader), &m_Local, &m_Global));
    m_Global.SetFloat(FastPropertyName("_Cull"), 1);
    const uint32_t first = RavidoDev::ComputeStateBlockValuesHash(shaderWide, &m_Local, &m_Global);
    EXPECT_EQ(first, RavidoDev::ComputeStateBlockValuesHash(shaderWide, &m_Local, &m_Global));
    m_Local.SetFloat(FastPropertyName("_Cull"), 0);
    EXPECT_NE(first, RavidoDev::ComputeStateBlockValuesHash(shaderWide, &m_Local, &m_Global));
}
