#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"

#include <gtest/gtest.h>

using RavidoDev::Pass;

namespace
{
struct PassReleaser
{
    void operator()(Pass* pass) const { pass->Release(); }
};
typedef std::unique_ptr<Pass, PassReleaser> PassPtr;

PassPtr NewPass(Pass::PassType type = Pass::kPassNormal)
{
    return PassPtr(VELTO_NEW(Pass, kMemShader)(type));
}

void TagPass(Pass& pass, const char* key, const char* value)
{
    pass.GetTags()[shadertag::GetShaderTagID(key)] = shadertag::GetShaderTagID(value);
}

int IndexOfCall(const std::vector<std::string>& calls, const std::string& name)
{
    for (size_t i = 0; i < calls.size(); ++i)
    {
        if (calls[i].compare(0, name.size() + 1, name + "(") == 0)
            return int(i);
    }
    return -1;
}
} // namespace

class PassTest : public ShaderProgramTest
{
protected:
    void SetUp() override
    {
        ShaderProgramTest::SetUp();
        m_SavedName = RavidoDev::g_LastParsedShaderName;
    }
    void TearDown() override
    {
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        ShaderProgramTest::TearDown();
    }

    // A normal pass whose vertex and fragment programs have one variant each, its device states
    // built for key 0.
    PassPtr DrawablePass()
    {
        PassPtr pass = NewPass();
        RavidoDev::ShaderState& state = pass->GetState();
        RavidoDev::Program* vertex = MakeProgram({ { {}, "vertex color" } });
        RavidoDev::Program* fragment = MakeProgram({ { {}, "fragment" } }, kShaderFragment);
        state.SetProgram(kShaderVertex, vertex, nullptr);
        state.SetProgram(kShaderFragment, fragment, nullptr);
        vertex->Release();
        fragment->Release();
        state.BuildDeviceStates(0, &m_Context.properties, &m_Context.properties);
        return pass;
    }

    ShaderPassContext m_Context;

private:
    VeltoStr m_SavedName;
};

TEST_F(PassTest, TheLightModeTagIsReadInAnyLetterCase)
{
    struct Case
    {
        const char* value;
        int lightMode;
        const char* error;
    };
    const Case cases[] = {
        { "forwardadd", RavidoDev::kPassForwardAdd, kNothingLogged },
        { "ShadowCaster", RavidoDev::kPassShadowCaster, kNothingLogged },
        { "META", RavidoDev::kPassMeta, kNothingLogged },
        { "FowardAdd", RavidoDev::kPassAlways, "Invalid lightMode: FowardAdd" },
    };
    for (const Case& c : cases)
    {
        PassPtr pass = NewPass();
        TagPass(*pass, "LightMode", c.value);
        ConsoleCapture console;
        pass->SetupPassOptions();
        EXPECT_EQ(c.lightMode, pass->GetLightMode()) << c.value;
        EXPECT_TRUE(console.Logged(c.error)) << c.value;
    }
    PassPtr untagged = NewPass();
    untagged->SetupPassOptions();
    EXPECT_EQ(RavidoDev::kPassAlways, untagged->GetLightMode());
    EXPECT_EQ(0, untagged->GetRequiredRenderOptions());
}

TEST_F(PassTest, RequiredOptionsNameSoftVegetation)
{
    PassPtr pass = NewPass();
    TagPass(*pass, "RequireOptions", "softvegetation");
    pass->SetupPassOptions();
    EXPECT_EQ(RavidoDev::kPassRequiresSoftVegetation, pass->GetRequiredRenderOptions());
    TagPass(*pass, "RequireOptions", "Other");
    pass->SetupPassOptions();
    EXPECT_EQ(0, pass->GetRequiredRenderOptions());
}

TEST_F(PassTest, APassWithoutBothProgramsIsUnsupported)
{
    RavidoDev::g_LastParsedShaderName = "Custom/Thing";
    PassPtr pass = NewPass();
    pass->SetName("FORWARD");
    {
        ConsoleCapture console;
        EXPECT_FALSE(pass->IsPassSupported());
        EXPECT_TRUE(
            console.Contains("WARNING: Shader Unsupported: 'Custom/Thing' - Pass 'FORWARD' has no vertex shader\n"));
    }
    RavidoDev::Program* vertex = MakeProgram({ { {}, "v" } });
    pass->GetState().SetProgram(kShaderVertex, vertex, nullptr);
    vertex->Release();
    {
        ConsoleCapture console;
        EXPECT_FALSE(pass->IsPassSupported());
        EXPECT_TRUE(
            console.Contains("WARNING: Shader Unsupported: 'Custom/Thing' - Pass 'FORWARD' has no fragment shader\n"));
    }
    EXPECT_TRUE(DrawablePass()->IsPassSupported());
    EXPECT_FALSE(NewPass(Pass::kPassUse)->IsPassSupported());
}

TEST_F(PassTest, ApplyingSetsProgramsThenTheFourStatesInOrder)
{
    PassPtr pass = DrawablePass();
    Device().ClearCalls();
    const ChannelAssigns* channels = pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    ASSERT_NE(nullptr, channels);
    EXPECT_EQ(&pass->GetState().m_Programs[kShaderVertex]->GetSubProgram(0)->GetChannels(), channels);
    EXPECT_EQ(kShaderChannelVertex, channels->GetSourceForTarget(kVertexCompVertex));
    const std::vector<std::string>& calls = Device().GetCalls();
    const int programs = IndexOfCall(calls, "SetShadersThreadable");
    const int blend = IndexOfCall(calls, "SetBlendState");
    const int depth = IndexOfCall(calls, "SetDepthState");
    const int raster = IndexOfCall(calls, "SetRasterState");
    const int stencil = IndexOfCall(calls, "SetStencilState");
    ASSERT_NE(-1, programs);
    EXPECT_LT(programs, blend);
    EXPECT_LT(blend, depth);
    EXPECT_LT(depth, raster);
    EXPECT_LT(raster, stencil);
    EXPECT_TRUE(Device().mainThreadCalls.empty());
}

TEST_F(PassTest, ANonThreadableDeviceGetsTheSubProgramsThemselves)
{
    PassPtr pass = DrawablePass();
    Device().SetThreadable(false);
    Device().ClearCalls();
    pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(std::vector<std::string> { "-PP---" }, Device().mainThreadCalls);
    EXPECT_EQ(pass->GetState().m_Programs[kShaderFragment]->GetSubProgram(0), Device().lastMainThreadPrograms[2]);
    EXPECT_EQ(-1, IndexOfCall(Device().GetCalls(), "SetShadersThreadable"));
    EXPECT_NE(-1, IndexOfCall(Device().GetCalls(), "SetStencilState"));
}

TEST_F(PassTest, WithoutTheStencilFlagOnlyTheReferenceIsSet)
{
    PassPtr pass = DrawablePass();
    m_Context.setFullStencilState = 0;
    Device().ClearCalls();
    pass->ApplyPass(0, nullptr, m_Context, nullptr, 0);
    EXPECT_EQ(-1, IndexOfCall(Device().GetCalls(), "SetStencilState"));
    EXPECT_NE(-1, IndexOfCall(Device().GetCalls(), "SetRasterState"));
}

TEST_F(PassTest, UsePassesSetNothing)
{
    PassPtr pass = NewPass(Pass::kPassUse);
    Device().ClearCalls();
    EXPECT_EQ(nullptr, pass->ApplyPass(0, nullptr, m_Context, nullptr, 0));
    EXPECT_TRUE(Device().GetCalls().empty());
}

TEST_F(PassTest, TheValuesHashFollowsPassKeywordsAndValues)
{
    PassPtr first = DrawablePass();
    PassPtr second = DrawablePass();
    ShaderPropertySheet local(kMemShader);
    const ShaderKeywordSet none;
    const uint32_t hash = first->ComputePassValuesHash(none, &local, &m_Context.properties, nullptr);
    EXPECT_EQ(hash, first->ComputePassValuesHash(none, &local, &m_Context.properties, nullptr));
    EXPECT_NE(hash, second->ComputePassValuesHash(none, &local, &m_Context.properties, nullptr));
    EXPECT_NE(hash, first->ComputePassValuesHash(Keywords({ "A" }), &local, &m_Context.properties, nullptr));
    local.SetVector(RavidoDev::FastPropertyName("_Color"), Vector4f(1, 0, 0, 1));
    EXPECT_NE(hash, first->ComputePassValuesHash(none, &local, &m_Context.properties, nullptr));
}

TEST(TextureCombinerDescriptor, DecodesTwoAndThreeArgumentForms)
{
    struct Case
    {
        uint32_t descriptor;
        int operation, sources[3], operands[3], scale;
    };
    const Case cases[] = {
        { 0x01050203u, 2, { 1, 3, 0 }, { 1, 0, 0 }, 1 },
        { 0x00008D00u, 5, { 0, 0, 1 }, { 0, 0, 3 }, 0 },
        { 0x0000A000u, 8, { 0, 0, 0 }, { 0, 0, 1 }, 0 },
    };
    for (const Case& c : cases)
    {
        int operation = -1, scale = -1;
        int sources[3] = { -1, -1, -1 }, operands[3] = { -1, -1, -1 };
        RavidoDev::combiner::DecodeTextureCombinerDescriptor(c.descriptor, operation, sources, operands, scale);
        EXPECT_EQ(c.operation, operation) << std::hex << c.descriptor;
        EXPECT_EQ(c.scale, scale) << std::hex << c.descriptor;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(c.sources[i], sources[i]) << std::hex << c.descriptor << " source " << i;
            EXPECT_EQ(c.operands[i], operands[i]) << std::hex << c.descriptor << " operand " << i;
        }
    }
}
