// The reflection probe's internal calls, called from C# on a listed probe of the test's own.
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A probe at (10, 0, 0), listed with a probe manager made for the test when the program has none.
class ReflectionProbeBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_OwnsManager = GetReflectionProbesPtr() == nullptr;
        if (m_OwnsManager)
            ReflectionProbes::InitializeClass();
        Velto::GameObject* gameObject = MakeGameObject("probe");
        AddTransform(*gameObject)->SetPosition(Vector3f(10, 0, 0));
        m_Probe = &AttachComponentMadeInPlace<ReflectionProbe>(*gameObject);
        if (!GetReflectionProbes().IsActiveProbe(m_Probe))
            m_Probe->AddToManager();
    }
    void TearDown() override
    {
        if (GetReflectionProbes().IsActiveProbe(m_Probe))
            m_Probe->RemoveFromManager();
        m_Assets.reset();
        ScriptComponentTest::TearDown();
        GetReflectionProbes().UpdateSampleData();
        if (m_OwnsManager)
            ReflectionProbes::CleanupClass();
    }
    std::string Call(const char* method, void* second = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(m_Probe), second };
        return CallTestScriptForString("ReflectionProbeBindings", method, arguments);
    }

    ReflectionProbe* m_Probe = nullptr;
    std::unique_ptr<TestObjects> m_Assets { new TestObjects() };
    bool m_OwnsManager = false;
};
} // namespace

TEST(ReflectionProbeBinding, EveryReflectionProbeCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "ReflectionProbe", 45 } };
    ExpectClassesBound(classes);
}

TEST_F(ReflectionProbeBindingTest, SettingsAreStoredAndTheBoundsFollowTheGameObject)
{
    ASSERT_TRUE(MonoStarted());
    Texture2D* texture = m_Assets->Make<Texture2D>();
    EXPECT_EQ("True,4,1,64,5,SolidColor,0.25,3,7,Custom,True,True|11,3",
        Call("Settings", Scripting::ScriptingWrapperFor(texture)));
    EXPECT_EQ(Vector3f(2, 4, 6), m_Probe->GetBoxSize());
    EXPECT_EQ(5u, m_Probe->GetCullingMask());
    EXPECT_EQ(texture, m_Probe->GetCustomBakedTexture());
    EXPECT_EQ("3", Call("SameBlendDistance"));
}

TEST_F(ReflectionProbeBindingTest, ARenderRunsInTheProbesTimeSlicingAndItsIdIsFinishedOnceRendered)
{
    ASSERT_TRUE(MonoStarted());
    const int before = GetReflectionProbes().GetPendingJobCount();
    const std::string rendered = Call("Render");
    const int id = std::stoi(rendered);
    EXPECT_EQ(std::to_string(id) + ",False", rendered);
    // Six single faces, the blur and the present.
    EXPECT_EQ(before + ReflectionProbe::GetTimeSlicedJobCountPerProbe(), GetReflectionProbes().GetPendingJobCount());
    EXPECT_EQ("False", Call("Finished", const_cast<int*>(&id)));
    m_Probe->FinishRender();
    EXPECT_EQ("True", Call("Finished", const_cast<int*>(&id)));
}

// A render into a script's texture is queued like any other; a blend without a GPU blend shader
// (this program has no device) answers false and draws nothing.
TEST_F(ReflectionProbeBindingTest, ARenderIntoATargetIsQueuedAndABlendWithoutItsShaderAnswersFalse)
{
    ASSERT_TRUE(MonoStarted());
    RenderTexture* target = m_Assets->Make<RenderTexture>();
    const int before = GetReflectionProbes().GetPendingJobCount();
    ConsoleCapture console;
    const std::string result = Call("RenderInto", Scripting::ScriptingWrapperFor(target));
    EXPECT_NE(std::string::npos, result.find(",False")) << result;
    EXPECT_LT(before, GetReflectionProbes().GetPendingJobCount());
    EXPECT_EQ(0, console.Count("not available in this player yet"));
}
