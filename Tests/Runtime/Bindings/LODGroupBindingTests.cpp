// The LOD group calls, made from scripts on a group of the test's own.
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

TEST(LODGroupBinding, LevelsAreClampedCheckedForOrderAndCutToEight)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "LODGroup", 17 } };
    EXPECT_EQ(17, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));

    // The group is made directly: this process may hold a stand-in for its class id.
    Velto::GameObject& owner = Velto::CreateGameObject("Levels", "Transform", nullptr);
    LODGroup* group = &AttachComponentMadeInPlace<LODGroup>(owner);
    ConsoleCapture console;
    void* arguments[] = { Scripting::ScriptingWrapperFor(group) };
    EXPECT_EQ("clamped 1/0/1 0.5/0/0 0/0/0;unordered 3;nine 8;settings 3 2;"
              "System.ArgumentException|Duration must be positive.;duration 0.25",
        CallTestScriptForString("LODGroupCalls", "Levels", arguments));
    EXPECT_EQ(1,
        console.Count("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                      "higher detail LOD level."));
    EXPECT_EQ(1, console.Count("SetLODs: Attempting to set more then the maximum number of LODS (8) clamping"));
    Velto::DestroyObjectHighLevel(&owner);
}

// ForceLOD and RecalculateBounds are functions taking the group, written from the description: they
// reach the group with the script's level, and a destroyed group raises for each, reaching nothing.
TEST(LODGroupBinding, ForcingALevelReachesTheGroupAndADestroyedGroupRaises)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& owner = Velto::CreateGameObject("Forced", "Transform", nullptr);
    LODGroup* group = &AttachComponentMadeInPlace<LODGroup>(owner);
    void* arguments[] = { Scripting::ScriptingWrapperFor(group) };
    {
        ConsoleCapture console;
        EXPECT_EQ("ok", CallTestScriptForString("LODGroupCalls", "Force", arguments));
        EXPECT_EQ(1, console.Count("SetLODs: Attempting to force a LOD outside the number available LODs"));
    }
    Velto::DestroyObjectHighLevel(&owner);
    ConsoleCapture console;
    EXPECT_EQ("NullReferenceException;NullReferenceException",
        CallTestScriptForString("LODGroupCalls", "ForceOfAGoneGroup", arguments));
    EXPECT_EQ(0, console.Count("SetLODs: Attempting to force a LOD outside the number available LODs"));
}
