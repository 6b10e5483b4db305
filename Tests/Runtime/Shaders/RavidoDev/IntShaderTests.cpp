#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/ParserShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"

#include <gtest/gtest.h>

using RavidoDev::IntShader;
using RavidoDev::Pass;
using RavidoDev::SubShader;

class IntShaderTest : public ShaderProgramTest
{
protected:
    void SetUp() override
    {
        ShaderProgramTest::SetUp();
        m_SavedName = RavidoDev::g_LastParsedShaderName;
        m_SavedLOD = RavidoDev::g_GlobalMaximumShaderLOD;
        RavidoDev::g_LastParsedShaderName = "Test/Shader";
    }
    void TearDown() override
    {
        RavidoDev::g_GlobalMaximumShaderLOD = m_SavedLOD;
        RavidoDev::g_LastParsedShaderName = m_SavedName;
        ShaderProgramTest::TearDown();
    }

    // A pass with the light mode tag (none for null); drawable unless told otherwise (then it has
    // no fragment program).
    Pass* MakePass(const char* lightMode, bool drawable = true)
    {
        Pass* pass = VELTO_NEW(Pass, kMemShader)(Pass::kPassNormal);
        if (lightMode != nullptr)
            pass->GetTags()[shadertag::kLightMode] = shadertag::GetShaderTagID(lightMode);
        RavidoDev::Program* vertex = MakeProgram({ { {}, "v" } });
        pass->GetState().SetProgram(kShaderVertex, vertex, nullptr);
        vertex->Release();
        if (drawable)
        {
            RavidoDev::Program* fragment = MakeProgram({ { {}, "f" } }, kShaderFragment);
            pass->GetState().SetProgram(kShaderFragment, fragment, nullptr);
            fragment->Release();
        }
        pass->GetState().BuildDeviceStates(0, &m_Sheet, &m_Sheet);
        pass->SetupPassOptions();
        return pass;
    }

    SubShader* MakeSubShader(const std::vector<const char*>& lightModes, int lod = 0)
    {
        SubShader* subShader = VELTO_NEW(SubShader, kMemShader)();
        for (const char* lightMode : lightModes)
            subShader->AddPass(MakePass(lightMode));
        subShader->SetLOD(lod);
        return subShader;
    }

    ShaderPropertySheet m_Sheet;

private:
    VeltoStr m_SavedName;
    int32_t m_SavedLOD = 0;
};

TEST_F(IntShaderTest, TheFirstSubShaderWithinTheLODIsActive)
{
    IntShader shader;
    shader.AddSubShader(MakeSubShader({ "ForwardBase" }, 600));
    shader.AddSubShader(MakeSubShader({ "ForwardBase", "Vertex" }, 300));
    RavidoDev::g_GlobalMaximumShaderLOD = 400;
    shader.PostLoad();
    EXPECT_EQ(1, shader.GetActiveSubShaderIndex());
    EXPECT_EQ(1, shader.GetSubShaderIndexForPath(RavidoDev::kRenderPathForward));
    EXPECT_EQ(1, shader.GetSubShaderIndexForPath(RavidoDev::kRenderPathVertexLit));
    shader.SetMaximumShaderLOD(1000);
    EXPECT_EQ(0, shader.GetActiveSubShaderIndex());
}

TEST_F(IntShaderTest, APathIsServedOnlyAsWellAsTheEarlierPaths)
{
    IntShader forwardFirst;
    forwardFirst.AddSubShader(MakeSubShader({ "ForwardBase" }));
    forwardFirst.AddSubShader(MakeSubShader({ "Vertex" }));
    forwardFirst.PostLoad();
    EXPECT_EQ(0, forwardFirst.GetSubShaderIndexForPath(RavidoDev::kRenderPathForward));
    EXPECT_EQ(1, forwardFirst.GetSubShaderIndexForPath(RavidoDev::kRenderPathVertexLit));

    IntShader vertexFirst;
    vertexFirst.AddSubShader(MakeSubShader({ "Vertex" }));
    vertexFirst.AddSubShader(MakeSubShader({ "ForwardBase" }));
    vertexFirst.PostLoad();
    EXPECT_EQ(0, vertexFirst.GetSubShaderIndexForPath(RavidoDev::kRenderPathVertexLit));
    EXPECT_EQ(-1, vertexFirst.GetSubShaderIndexForPath(RavidoDev::kRenderPathForward));
}

TEST_F(IntShaderTest, AnAlwaysPassServesVertexLitAndForward)
{
    std::unique_ptr<SubShader> subShader(MakeSubShader({ nullptr }));
    subShader->PostLoad();
    EXPECT_EQ(5, subShader->GetPathMask());
}

TEST_F(IntShaderTest, TheActiveSubShadersQueueTagGivesTheShadersQueue)
{
    IntShader shader;
    SubShader* subShader = MakeSubShader({ "ForwardBase", "ShadowCaster" });
    subShader->GetTags()[shadertag::kQueue] = shadertag::GetShaderTagID("Transparent-1");
    shader.AddSubShader(subShader);
    shader.PostLoad();
    EXPECT_EQ(2999, shader.GetRenderQueue());
    EXPECT_EQ(2999, shader.GetRenderQueue(0));
    EXPECT_EQ(1, subShader->GetShadowCasterPassIndex());

    subShader->GetTags()[shadertag::kQueue] = shadertag::GetShaderTagID("Sideways");
    ConsoleCapture console;
    shader.PostLoad();
    EXPECT_EQ(2000, shader.GetRenderQueue());
    EXPECT_EQ(-1, subShader->GetRenderQueue());
    EXPECT_TRUE(console.Contains("Undefined Queue: 'Sideways'"));
}

TEST_F(IntShaderTest, AnUnsupportedVertexLitPassDropsTheWholeSubShader)
{
    std::unique_ptr<SubShader> subShader(MakeSubShader({ "ForwardBase" }));
    subShader->AddPass(MakePass("Vertex", false));
    ConsoleCapture console;
    EXPECT_FALSE(subShader->IsSubShaderSupported());
    EXPECT_EQ(2, subShader->GetPassCount());
}

TEST_F(IntShaderTest, AnUnsupportedForwardPassTakesItsWholePath)
{
    std::unique_ptr<SubShader> subShader(MakeSubShader({ "ForwardBase", "ShadowCaster", "Vertex" }));
    subShader->AddPass(MakePass("ForwardAdd", false));
    ConsoleCapture console;
    EXPECT_TRUE(subShader->IsSubShaderSupported());
    ASSERT_EQ(2, subShader->GetPassCount());
    EXPECT_EQ(RavidoDev::kPassShadowCaster, subShader->GetPass(0)->GetLightMode());
    EXPECT_EQ(RavidoDev::kPassVertex, subShader->GetPass(1)->GetLightMode());

    std::unique_ptr<SubShader> forwardOnly(MakeSubShader({ "ForwardBase" }));
    forwardOnly->AddPass(MakePass("ForwardAdd", false));
    RavidoDev::g_LastParsedShaderName = "Only/Forward";
    EXPECT_FALSE(forwardOnly->IsSubShaderSupported());
    EXPECT_TRUE(console.Contains("WARNING: Shader Unsupported: 'Only/Forward' - All passes removed\n"));
}

TEST_F(IntShaderTest, ACopiedSubShaderSharesItsPasses)
{
    std::unique_ptr<SubShader> original(MakeSubShader({ "ForwardBase" }));
    {
        std::unique_ptr<SubShader> copy(SubShader::CreateFromSubShader(*original));
        EXPECT_EQ(original->GetPass(0), copy->GetPass(0));
        EXPECT_EQ(2, original->GetPass(0)->GetRefCount());
        EXPECT_EQ(0, copy->GetPathMask());
    }
    EXPECT_EQ(1, original->GetPass(0)->GetRefCount());
}

namespace
{
IntShader* s_FoundRuntimeForTest = nullptr;
bool FindShaderForIntShaderTest(const std::string& name, std::vector<PPtr<Shader>>&, bool, IntShader*& runtime)
{
    runtime = s_FoundRuntimeForTest;
    return name == "Found";
}
} // namespace

TEST_F(IntShaderTest, FallbacksAppendCopiesOfTheFoundSubShaders)
{
    IntShader fallback;
    fallback.AddSubShader(MakeSubShader({ "Vertex" }));
    s_FoundRuntimeForTest = &fallback;
    RavidoDev::SetRavidoDevShaderFinder(&FindShaderForIntShaderTest);
    std::vector<PPtr<Shader>> dependencies;
    ShaderErrors errors;
    RavidoDev::ParserShader parsed;

    IntShader missing;
    missing.AddSubShader(MakeSubShader({ "ForwardBase" }));
    missing.SetFallbackName("Nowhere");
    {
        ConsoleCapture console;
        missing.ResolveFallback(parsed, nullptr, dependencies, false, errors);
        EXPECT_TRUE(console.Contains("Shader 'Test/Shader': fallback shader 'Nowhere' not found\n"));
    }
    EXPECT_EQ(1, missing.GetSubShaderCount());

    IntShader found;
    found.SetFallbackName("Found");
    found.ResolveFallback(parsed, nullptr, dependencies, false, errors);
    ASSERT_EQ(1, found.GetSubShaderCount());
    EXPECT_EQ(fallback.GetSubShader(0).GetPass(0), found.GetSubShader(0).GetPass(0));

    s_FoundRuntimeForTest = nullptr;
    IntShader empty;
    empty.SetFallbackName("Found");
    {
        ConsoleCapture console;
        empty.ResolveFallback(parsed, nullptr, dependencies, false, errors);
        EXPECT_TRUE(console.Contains("Shader 'Test/Shader': failed to set fallback shader 'Found'\n"));
    }
    RavidoDev::SetRavidoDevShaderFinder(nullptr);
}
