#include "Runtime/Shaders/RavidoDev/ShaderState.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Shaders/RavidoDev/ShaderProgramTestSupport.h"

#include <gtest/gtest.h>

using RavidoDev::Program;
using RavidoDev::ShaderSnippetResult;
using RavidoDev::SubProgram;

namespace
{
typedef std::vector<std::pair<std::vector<std::string>, std::string>> VariantList;

struct KeywordScoreCase
{
    const char* what;
    VariantList variants;
    std::vector<std::string> wanted;
    int expectedIndex;
};
} // namespace

TEST_F(ShaderProgramTest, TheBestScoringVariantWinsAndTiesKeepTheFirst)
{
    const KeywordScoreCase cases[] = {
        { "one shared beats none", { { {}, "a" }, { { "FOG_LINEAR" }, "b" } }, { "FOG_LINEAR", "SHADOWS_SCREEN" }, 1 },
        { "equal penalties keep the first", { { { "A" }, "a" }, { { "B" }, "b" } }, {}, 0 },
        { "an extra keyword costs more than a match gains", { { { "A", "B" }, "a" }, { {}, "b" } }, { "A" }, 1 },
    };
    for (const KeywordScoreCase& c : cases)
    {
        ProgramPtr program(MakeProgram(c.variants));
        ShaderKeywordSet used;
        ShaderSnippetResult result = RavidoDev::kShaderSnippetOk;
        SubProgram* chosen = program->GetMatchingSubProgram(nullptr, nullptr, Keywords(c.wanted), used, result);
        EXPECT_EQ(program->GetSubProgram(c.expectedIndex), chosen) << c.what;
        EXPECT_EQ(RavidoDev::kShaderSnippetOk, result) << c.what;
        EXPECT_TRUE(used == chosen->GetKeywords()) << c.what;
    }
    EXPECT_EQ(1 - 16, RavidoDev::ComputeKeywordMatch(Keywords({ "A" }), Keywords({ "A", "B" })));
}

TEST_F(ShaderProgramTest, ASecondAskIsAnsweredFromTheCacheAndCompilesOnce)
{
    ProgramPtr program(MakeProgram({ { {}, "a" }, { { "A" }, "b" } }));
    EXPECT_EQ(0, s_CompileCount);
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    SubProgram* first = program->GetMatchingSubProgram(nullptr, nullptr, Keywords({ "A" }), used, result);
    ASSERT_EQ(program->GetSubProgram(1), first);
    EXPECT_EQ(1, s_CompileCount);
    EXPECT_NE(nullptr, first->GetGpuProgram());
    EXPECT_EQ(0u, first->GetCodeSize()) << "code is dropped once compiled";
    // Excluding the variant now does not touch the cached answer.
    program->MarkVariantAsUnsupported(Keywords({ "A" }));
    EXPECT_EQ(first, program->GetMatchingSubProgram(nullptr, nullptr, Keywords({ "A" }), used, result));
    EXPECT_EQ(1, s_CompileCount);
}

// The map reserves keywords 0 to 63 on as its empty marker; a draw with exactly those keywords
// is answered and cached like any other.
TEST_F(ShaderProgramTest, TheCachesEmptyMarkerIsAnOrdinaryWantedSet)
{
    ProgramPtr program(MakeProgram({ { {}, "a" }, { { "FOG_LINEAR" }, "b" } }));
    const ShaderKeywordSet marker = RavidoDev::GetVariantCacheEmptyMarker();
    ASSERT_EQ(64, marker.CountEnabled());
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    SubProgram* chosen = program->GetMatchingSubProgram(nullptr, nullptr, marker, used, result);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(chosen, program->GetMatchingSubProgram(nullptr, nullptr, marker, used, result));
    EXPECT_EQ(program->GetSubProgram(0), program->GetMatchingSubProgram(nullptr, nullptr, Keywords({}), used, result));
    program->RemoveVariants(dynamic_array<ShaderKeywordSet>(kMemShader));
    EXPECT_EQ(chosen, program->GetMatchingSubProgram(nullptr, nullptr, marker, used, result));
}

TEST_F(ShaderProgramTest, AnUnusableVariantIsMarkedAndTheNextBestChosen)
{
    ProgramPtr program(MakeProgram({ { {}, "a" }, { { "A" }, "unsupported" } }));
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    program->GetMatchingSubProgram(nullptr, nullptr, Keywords({ "A" }), used, result);
    EXPECT_EQ(RavidoDev::kShaderSnippetNotSupported, result);
    ASSERT_EQ(1u, program->GetUnsupportedVariants().size());
    EXPECT_TRUE(program->GetUnsupportedVariants()[0] == Keywords({ "A" }));
    EXPECT_EQ(
        program->GetSubProgram(0), program->GetMatchingSubProgram(nullptr, nullptr, Keywords({ "A" }), used, result));
    EXPECT_EQ(RavidoDev::kShaderSnippetOk, result);
}

TEST_F(ShaderProgramTest, TheNullDeviceMarksNothing)
{
    Device().SetRenderer(kGfxRendererNull);
    ProgramPtr program(MakeProgram({ { { "A" }, "fail" } }));
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    EXPECT_EQ(
        program->GetSubProgram(0), program->GetMatchingSubProgram(nullptr, nullptr, Keywords({ "A" }), used, result));
    EXPECT_EQ(RavidoDev::kShaderSnippetOk, result);
    EXPECT_TRUE(program->GetUnsupportedVariants().empty());
}

TEST_F(ShaderProgramTest, RemovingEveryVariantLeavesTheProgramUnsupported)
{
    ProgramPtr program(MakeProgram({ { { "A" }, "a" }, { { "SHADOWS_SCREEN" }, "b" } }));
    program->ComputeSupportsShadows();
    EXPECT_TRUE(program->HasShadowVariants());
    EXPECT_TRUE(program->IsSupported());
    dynamic_array<ShaderKeywordSet> variants(kMemShader);
    variants.push_back(Keywords({ "A" }));
    variants.push_back(Keywords({ "SHADOWS_SCREEN" }));
    program->RemoveVariants(variants);
    EXPECT_EQ(0, program->GetSubProgramCount());
    EXPECT_FALSE(program->IsSupported());
    EXPECT_EQ(2, Device().CountCalls("DestroySubProgram"));
}

namespace
{
RavidoDev::ShaderState* s_ErrorShaderStateForTest = nullptr;
std::vector<std::string> s_ReportedShaders;

const RavidoDev::ShaderState* ErrorShaderStateForTest()
{
    return s_ErrorShaderStateForTest;
}
void MarkStateNotSupportedForTest(const Shader*)
{
    s_ReportedShaders.push_back("state not supported");
}
void MarkHasErrorsForTest(const Shader*)
{
    s_ReportedShaders.push_back("has errors");
}
const RavidoDev::ShaderErrorFallback kTestErrorFallback
    = { &ErrorShaderStateForTest, &MarkStateNotSupportedForTest, &MarkHasErrorsForTest };
} // namespace

class ShaderVariantFallbackTest : public ShaderProgramTest
{
protected:
    void SetUp() override
    {
        ShaderProgramTest::SetUp();
        s_ReportedShaders.clear();
        s_ErrorShaderStateForTest = nullptr;
        RavidoDev::SetShaderErrorFallback(&kTestErrorFallback);
    }
    void TearDown() override
    {
        RavidoDev::SetShaderErrorFallback(nullptr);
        s_ErrorShaderStateForTest = nullptr;
        ShaderProgramTest::TearDown();
    }

    // Hands the program to the state, which keeps its own reference.
    static void Give(RavidoDev::ShaderState& state, ShaderType stage, Program* program)
    {
        state.SetProgram(stage, program, nullptr);
        program->Release();
    }

    static void ChooseWithKeywordA(RavidoDev::ShaderState& state, SubProgram* chosen[6])
    {
        ShaderPassContext context;
        context.keywords = Keywords({ "A" });
        state.FindSubProgramsToUse(nullptr, nullptr, chosen, context);
    }
};

TEST_F(ShaderVariantFallbackTest, AnUnusableVariantIsRetriedAcrossStages)
{
    RavidoDev::ShaderState state;
    Give(state, kShaderVertex, MakeProgram({ { {}, "v" }, { { "A" }, "unsupported" } }));
    Give(state, kShaderFragment, MakeProgram({ { {}, "f" } }, kShaderFragment));
    SubProgram* chosen[6] = {};
    ChooseWithKeywordA(state, chosen);
    ASSERT_NE(nullptr, chosen[kShaderVertex]);
    EXPECT_TRUE(chosen[kShaderVertex]->GetKeywords() == Keywords({}));
    EXPECT_NE(nullptr, chosen[kShaderFragment]);
    EXPECT_EQ(1, state.m_Programs[kShaderVertex]->GetSubProgramCount()) << "the unusable variant is removed";
    EXPECT_TRUE(s_ReportedShaders.empty());
}

TEST_F(ShaderVariantFallbackTest, NothingUsableDrawsWithTheErrorShader)
{
    RavidoDev::ShaderState errorState;
    Give(errorState, kShaderVertex, MakeProgram({ { {}, "magenta" } }));
    s_ErrorShaderStateForTest = &errorState;

    RavidoDev::ShaderState state;
    Give(state, kShaderVertex, MakeProgram({ { { "A" }, "unsupported" } }));
    SubProgram* chosen[6] = {};
    ChooseWithKeywordA(state, chosen);
    EXPECT_EQ(errorState.m_Programs[kShaderVertex]->GetSubProgram(0), chosen[kShaderVertex]);
    EXPECT_TRUE(state.m_HasUnsupportedProgram);
    EXPECT_EQ(std::vector<std::string> { "state not supported" }, s_ReportedShaders);
}

// Without the error shader in the built-in resources the fallback has nothing to draw with; it
// sets no programs, and the shader is still reported for repair.
TEST_F(ShaderVariantFallbackTest, WithoutAnErrorShaderTheFallbackSetsNothingAndStillReports)
{
    RavidoDev::ShaderState state;
    Give(state, kShaderVertex, MakeProgram({ { { "A" }, "unsupported" } }));
    SubProgram* chosen[6] = {};
    ChooseWithKeywordA(state, chosen);
    for (SubProgram* subProgram : chosen)
        EXPECT_EQ(nullptr, subProgram);
    EXPECT_EQ(std::vector<std::string> { "state not supported" }, s_ReportedShaders);
}

TEST_F(ShaderVariantFallbackTest, AnUnsupportedProgramOnlyMarksTheState)
{
    RavidoDev::ShaderState state;
    Program* empty = MakeProgram({});
    state.SetProgram(kShaderVertex, empty, nullptr);
    EXPECT_TRUE(state.m_HasUnsupportedProgram);
    EXPECT_EQ(nullptr, state.m_Programs[kShaderVertex]);
    EXPECT_EQ(1, empty->GetRefCount());
    empty->Release();
}
