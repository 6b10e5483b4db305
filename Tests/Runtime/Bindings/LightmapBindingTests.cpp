// The lightmap-settings and light-probe calls, called from C# with lightmap settings of the test's
// own in the context, and without any.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tools/DataWriter/LightProbeFixtures.h"

#include <gtest/gtest.h>

namespace
{
// Lightmap settings in the context slot while the test runs, and the objects it makes; the slot's
// former manager is back after.
class LightmapBindingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Previous = GetManagerPtrFromContext(kLightmapSettings);
        m_Settings = m_Objects.Make<LightmapSettings>();
        m_Settings->Reset();
        SetManagerPtrInContext(kLightmapSettings, m_Settings);
    }
    void TearDown() override { SetManagerPtrInContext(kLightmapSettings, m_Previous); }

    // The fixture's five probes in two cells and an outer one, probe i baked with i + 1.
    LightProbes* MakeProbes(const LightProbeData& data = LightProbeFixtures::MakeTwoTetrahedraWithOuterCell())
    {
        LightProbes* probes = m_Objects.Make<LightProbes>();
        probes->SetLightProbeData(data);
        SphericalHarmonicsL2 baked[5];
        for (int i = 0; i < 5; ++i)
        {
            baked[i].SetZero();
            baked[i].sh[0] = static_cast<float>(i + 1);
        }
        probes->SetBakedCoefficients(baked, 5);
        return probes;
    }

    TestObjects m_Objects;
    Object* m_Previous = nullptr;
    LightmapSettings* m_Settings = nullptr;
};
} // namespace

TEST(LightmapBinding, EveryLightmapAndLightProbeCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "LightmapSettings", 9 }, { "VeltoEngine", "LightProbes", 6 } };
    ExpectClassesBound(classes);
}

TEST_F(LightmapBindingTest, ModesOutsideTheThreeRaiseAndChangeNothingAndTheOthersAreStored)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("ArgumentException:Invalid value for lightmaps mode|ArgumentException:Invalid value for lightmaps "
              "mode|ok|ok|SeparateDirectional|Single",
        CallTestScriptForString("LightmapBindings", "Modes"));
    EXPECT_EQ(2, m_Settings->GetLightmapsMode());
}

TEST_F(LightmapBindingTest, LightmapsTravelAsNewEntriesAndANullOneIsNamedAndChangesNothing)
{
    ASSERT_TRUE(MonoStarted());
    Texture2D* light = m_Objects.Make<Texture2D>();
    Texture2D* dir = m_Objects.Make<Texture2D>();
    void* arguments[] = { Scripting::ScriptingWrapperFor(light), Scripting::ScriptingWrapperFor(dir) };
    EXPECT_EQ("2,True,True,True,True,True|NullReferenceException:Element 1 is null,2",
        CallTestScriptForString("LightmapBindings", "Lightmaps", arguments));
    ASSERT_EQ(2u, m_Settings->GetLightmaps().size());
    EXPECT_EQ(light, m_Settings->GetLightmaps()[0].m_Lightmap.Resolve());
    EXPECT_EQ(dir, m_Settings->GetLightmaps()[0].m_IndirectLightmap.Resolve());
    EXPECT_EQ(0, m_Settings->GetLightmaps()[1].m_Lightmap.GetInstanceID());
    // A null array is an empty list.
    EXPECT_EQ("0", CallTestScriptForString("LightmapBindings", "ClearLightmaps"));
    EXPECT_TRUE(m_Settings->GetLightmaps().empty());
}

TEST_F(LightmapBindingTest, TheProbesAnswerTheirDataAndBakedProbesOfAnotherCountAreRefused)
{
    ASSERT_TRUE(MonoStarted());
    LightProbes* probes = MakeProbes();
    void* arguments[] = { Scripting::ScriptingWrapperFor(probes) };
    // Before the asset is set the interpolated probe stays as the managed side made it; at probe
    // 1's position it is probe 1's.
    EXPECT_EQ("True,0|True,5,3,5,1,5,5,2"
              "|ArgumentException:Coefficients array must have the same amount of elements as the probe count."
              "|ArgumentException:Coefficients array must have the same amount of elements as the probe count.|9",
        CallTestScriptForString("LightmapBindings", "Probes", arguments));
    EXPECT_EQ(probes, m_Settings->GetLightProbes());
    ASSERT_EQ(5u, probes->GetBakedCoefficients().size());
    EXPECT_EQ(9.0f, probes->GetBakedCoefficients()[0].sh[0]);
    EXPECT_EQ(2.0f, probes->GetBakedCoefficients()[1].sh[0]);
}

// Cell 0 leads back to itself across the face towards cell 1, so only a walk that starts in cell
// 1 finds it. A renderer last lit from there looks up cell 1's blend (a quarter of probes 1 to 4,
// 3.5); a look-up of its own near cell 0's corner walks into cell 0 (1.75) without moving where
// the next one starts, so cell 1 is found again. Without a renderer the walk stays in cell 0 and
// extrapolates (4).
TEST_F(LightmapBindingTest, ARenderersLookUpsStartFromTheCellItWasLastLitFromAndLeaveIt)
{
    ASSERT_TRUE(MonoStarted());
    LightProbeData data = LightProbeFixtures::MakeTwoTetrahedraWithOuterCell();
    data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[0] = 0;
    LightProbes* probes = MakeProbes(data);
    MeshRenderer* renderer = m_Objects.Make<MeshRenderer>();
    renderer->Reset();
    renderer->SetLightProbeIndex(1);
    void* arguments[] = { Scripting::ScriptingWrapperFor(probes), Scripting::ScriptingWrapperFor(renderer) };
    EXPECT_EQ("3.5,1.75,3.5,4", CallTestScriptForString("LightmapBindings", "RendererProbe", arguments));
    EXPECT_EQ(1, renderer->GetLightProbeIndex());
}

TEST_F(LightmapBindingTest, AnAssetWithoutProbesTakesNoCoefficients)
{
    ASSERT_TRUE(MonoStarted());
    LightProbes* probes = m_Objects.Make<LightProbes>();
    void* arguments[] = { Scripting::ScriptingWrapperFor(probes) };
    EXPECT_EQ("ok,0,0", CallTestScriptForString("LightmapBindings", "EmptyProbes", arguments));
}

// Without lightmap settings the reads are empty and the changes are dropped; the checks hold.
TEST(LightmapBinding, WithoutLightmapSettingsReadsAreEmptyAndTheChecksHold)
{
    ASSERT_TRUE(MonoStarted());
    Object* previous = GetManagerPtrFromContext(kLightmapSettings);
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    ConsoleCapture console;
    EXPECT_EQ("ArgumentException:Invalid value for lightmaps mode|ArgumentException:Invalid value for lightmaps "
              "mode|ok|ok|NonDirectional|Single",
        CallTestScriptForString("LightmapBindings", "Modes"));
    EXPECT_EQ("0", CallTestScriptForString("LightmapBindings", "ClearLightmaps"));
    EXPECT_TRUE(console.Get().empty()) << console.Get();
    SetManagerPtrInContext(kLightmapSettings, previous);
}
