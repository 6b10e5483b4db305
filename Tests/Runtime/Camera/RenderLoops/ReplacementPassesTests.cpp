#include "Runtime/Camera/RenderLoops/ReplacementPasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class ReplacementPassesTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        GetRenderManager().SetCurrentCamera(m_Camera);
    }
    void TearDown() override
    {
        GetRenderManager().SetCurrentCamera(nullptr);
        RenderLoopTest::TearDown();
    }

    std::vector<std::string> SortedLog() const
    {
        std::vector<std::string> sorted = m_Log;
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    }
};
} // namespace

TEST_F(ReplacementPassesTest, TheDepthPassDrawsEachOpaqueSlotsCasterOnceFromOneNodePerRenderer)
{
    Shader* caster = MakeLoopShader(LoopTestPass("") + LoopTestPass("ShadowCaster"));
    Shader* plain = MakeLoopShader(LoopTestPass(""));
    LoopTestRenderer& two = MakeRenderer("two", { MakeLoopMaterial(caster), MakeLoopMaterial(caster) });
    LoopTestRenderer& late = MakeRenderer("late", { MakeLoopMaterial(caster, 2600) });
    LoopTestRenderer& noCaster = MakeRenderer("noCaster", { MakeLoopMaterial(plain) });
    AddVisible(two, Vector3f(0, 0, 5));
    AddVisible(late, Vector3f(0, 0, 5));
    AddVisible(noCaster, Vector3f(0, 0, 5));
    RenderSceneDepthPass(m_Results.nodes, ShaderReplaceData(), m_PassContext);
    EXPECT_EQ(std::vector<std::string>({ "two:0", "two:1" }), SortedLog());
    EXPECT_EQ(1, two.nodesMade) << "two materials, one render node";
    EXPECT_EQ(0, late.nodesMade) << "queue 2600 is not opaque, whatever list its shader puts it in";
    EXPECT_EQ(0, noCaster.nodesMade);
}

TEST_F(ReplacementPassesTest, EveryPassOfTheMatchingReplacementSubshaderDrawsEachObjectBeforeTheNext)
{
    Shader* replacement = MakeLoopShader(LoopTestPass("") + LoopTestPass(""), "Tags { \"RenderType\"=\"Opaque\" }");
    Shader* tagged = MakeLoopShader(LoopTestPass(""), "Tags { \"RenderType\"=\"Opaque\" }");
    Shader* untagged = MakeLoopShader(LoopTestPass(""));
    AddVisible(MakeRenderer("near", { MakeLoopMaterial(tagged) }), Vector3f(0, 0, 3));
    AddVisible(MakeRenderer("far", { MakeLoopMaterial(tagged) }), Vector3f(0, 0, 30));
    LoopTestRenderer& skipped = MakeRenderer("untagged", { MakeLoopMaterial(untagged) });
    AddVisible(skipped, Vector3f(0, 0, 4));
    RenderSceneShaderReplacement(m_Results.nodes, replacement, "RenderType", m_PassContext);
    ASSERT_EQ(4u, m_Log.size());
    EXPECT_EQ(m_Log[0], m_Log[1]);
    EXPECT_EQ(m_Log[2], m_Log[3]);
    EXPECT_NE(m_Log[0], m_Log[2]);
    EXPECT_EQ(0, skipped.nodesMade) << "no value for the tag: no subshader, no node";
}
