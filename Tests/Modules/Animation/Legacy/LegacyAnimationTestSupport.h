#pragma once

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationEventDelivery.h"
#include "Modules/Animation/Legacy/AnimationManager.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TimeManager;

// Legacy animation in a playing world: nodes of the test's own, clips, components on them, the
// animation manager, and a time manager whose current time the test sets. Events go to a recorder
// instead of scripts.
class LegacyAnimationTest : public ::testing::Test
{
public:
    struct FiredEvent
    {
        std::string function;
        float eventTime;
        float stateWrappedTime;
    };
    static std::vector<FiredEvent> s_Fired;
    // Run from inside the recorder, after recording.
    static std::function<void(AnimationEvent&, AnimationState&)> s_OnEvent;

protected:
    void SetUp() override;
    void TearDown() override;

    TestSceneNode MakeNode(const char* name, Velto::Transform* parent = nullptr);
    Animation& AttachAnimation(TestSceneNode& node);
    // A legacy clip named name, with its wrap mode.
    AnimationClip& MakeClip(const char* name, int wrapMode = kWrapDefault);
    // A straight position curve on path from (from, 0, 0) at 0 to (to, 0, 0) at length.
    static void AddLinearX(AnimationClip& clip, const char* path, float from, float to, float length);
    // A float curve on a component field from value a at 0 to b at length, straight.
    static void AddLinearFloat(
        AnimationClip& clip, const char* path, int classID, const char* attribute, float a, float b, float length);
    static void AddEvent(AnimationClip& clip, float time, const char* function);
    void SetNow(double time);
    // Advances the clock by dt and updates the component once with the new time.
    void Step(Animation& animation, double dt);

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Velto::Component*> m_Components;
    std::vector<AnimationClip*> m_Clips;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    bool m_WasPlaying = false;
    bool m_OwnsManager = false;
    double m_Now = 0.0;
};
