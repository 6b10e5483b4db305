// Behaviours with OnRenderImage as image effects of the camera on their game object.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraScriptImageEffects.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The camera layer's hooks installed for the test only.
class ScriptImageEffectTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        InstallScriptImageEffects();
    }
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        UninstallScriptImageEffects();
    }

    Camera& AddCamera(Velto::GameObject& gameObject)
    {
        Camera* camera = VELTO_NEW(Camera, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(camera);
        camera->Reset();
        gameObject.AddComponentInternal(camera);
        return *camera;
    }

    static void RunAll(const std::vector<ImageFilter>& filters)
    {
        for (const ImageFilter& filter : filters)
            filter.renderFunction(filter.userData, nullptr, nullptr);
    }
};
} // namespace

TEST_F(ScriptImageEffectTest, EffectsRunInComponentOrderWhateverOrderTheyWereEnabledIn)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* gameObject = MakeGameObject("Main");
    AddTransform(*gameObject);
    Camera& camera = AddCamera(*gameObject);
    MonoBehaviour* first = AddScript(*gameObject, TestScriptClass("FirstEffect"), false);
    AddScript(*gameObject, TestScriptClass("SecondEffect"));
    first->SetEnabled(true);
    Recorded();

    const ImageFilters& filters = camera.GetImageFilters();
    ASSERT_EQ(2u, filters.GetFinalFilters().size());
    EXPECT_TRUE(filters.GetOpaqueFilters().empty());
    RunAll(filters.GetFinalFilters());
    // Start runs before the first OnRenderImage; the screen's texture reaches the script as null.
    EXPECT_EQ("First:TrueTrue,SecondStart,Second", Recorded());

    first->SetEnabled(false);
    ASSERT_EQ(1u, filters.GetFinalFilters().size());
    RunAll(filters.GetFinalFilters());
    EXPECT_EQ("Second", Recorded());
}

TEST_F(ScriptImageEffectTest, TheAttributesOfOnRenderImageMarkAnOpaqueEffectThatTurnsTheImageToLDR)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* gameObject = MakeGameObject("Main");
    AddTransform(*gameObject);
    Camera& camera = AddCamera(*gameObject);
    AddScript(*gameObject, TestScriptClass("OpaqueEffect"));
    const ImageFilters& filters = camera.GetImageFilters();
    ASSERT_EQ(1u, filters.GetOpaqueFilters().size());
    EXPECT_TRUE(filters.GetOpaqueFilters()[0].transformsToLDR);
    EXPECT_TRUE(filters.GetFinalFilters().empty());

    // Without a camera on its game object a script effect joins nothing.
    Velto::GameObject* bare = MakeGameObject("Bare");
    AddTransform(*bare);
    AddScript(*bare, TestScriptClass("FirstEffect"));
    EXPECT_EQ(1u, filters.GetOpaqueFilters().size());
    Recorded();
}
