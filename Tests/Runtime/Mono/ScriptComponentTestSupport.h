#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Objects/DelayedCallTestSupport.h"

#include <string>
#include <vector>

class MonoBehaviour;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// A class of the test scripts in any namespace ("" for the global one), or null.
MonoClass* TestScriptClassIn(const char* nameSpace, const char* name);

// Script components on game objects made at run time, a delayed-call manager on a manual clock,
// and the frame passes of the player loop driven by hand.
class ScriptComponentTest : public DelayedCallFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    Velto::GameObject* MakeGameObject(const char* name, bool active = true);
    Velto::Transform* AddTransform(Velto::GameObject& gameObject);
    // A behaviour of the class joined to the game object; loaded (AwakeFromLoad) unless told not to.
    MonoBehaviour* AddScript(Velto::GameObject& gameObject, MonoClass* klass, bool enabled = true, bool load = true);
    // What the test scripts recorded since the last call, as "a,b,c".
    std::string Recorded();
    // Destroys the script objects without a game object that the scripts made (a GUI skin, say),
    // which later cases would otherwise count among the behaviours alive.
    static void DestroyBehavioursWithoutGameObjects();

    // One frame: Update, the per-frame delayed calls, LateUpdate, the per-frame delayed calls.
    void Frame();
    // One fixed step: FixedUpdate, then the fixed-step delayed calls.
    void FixedStep();
    // The start-up delayed-call pass before the fixed steps.
    void StartupPass();

    std::vector<int> m_GameObjects;
};
