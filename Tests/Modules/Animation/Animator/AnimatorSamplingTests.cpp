#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Modules/Animation/Legacy/AnimationState.h"
#include "Tests/Modules/Animation/Animator/AnimatorSceneTestSupport.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

namespace
{
// What the Animator class installs: one-shot sampling asks the game object's Animator first.
bool AnimatorSamplingSeam(Object& animator, AnimationClip& clip, float time)
{
    return static_cast<Animator&>(animator).Sample(clip, time);
}
} // namespace

// An Animator on "Root" playing the one-state controller, and clips moving "Mover" one unit in one
// second, sampled onto the root's game object with the Animator's seam installed.
class AnimatorSamplingTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        m_PreviousSeam = GetAnimatorSampleFunction();
        SetAnimatorSampleFunction(&AnimatorSamplingSeam);
        m_Root = Node("Root");
        m_Mover = Node("Mover", m_Root.transform);
    }
    void TearDown() override
    {
        SetAnimatorSampleFunction(m_PreviousSeam);
        AnimatorSceneTest::TearDown();
    }
    AnimationClip& MoveClip(bool loopTime, int wrapMode)
    {
        AnimationClip& clip = Asset<AnimationClip>();
        AnimatorFixtures::FillMoveClip(clip, "Mover", 1.0f, 1.0f, loopTime);
        clip.ClearCachedRange();
        clip.SetWrapMode(wrapMode);
        return clip;
    }
    // Samples with the mover put elsewhere first; answers where the sampling left it.
    float SampledX(AnimationClip& clip, float time)
    {
        m_Mover.transform->SetLocalPosition(Vector3f(9.0f, 0.0f, 0.0f));
        SampleAnimation(*m_Root.gameObject, clip, time, clip.GetWrapMode());
        return m_Mover.transform->GetLocalPosition().x;
    }

    AnimatorSampleFunction m_PreviousSeam = nullptr;
    TestSceneNode m_Root {};
    TestSceneNode m_Mover {};
};

// The Animator samples as its clip playable would: a looping clip wraps whatever the legacy wrap
// mode says, any other clamps. The clip's own curves, with wrap mode once, would say 1.
TEST_F(AnimatorSamplingTest, AnAnimatorPosesTheClipAtItsOwnLoopedTime)
{
    Animator& animator = AttachAnimator(m_Root, &MoveController("Mover"));
    ASSERT_TRUE(animator.IsInitialized());
    struct Row
    {
        bool loopTime;
        float time;
        float expectedX;
    };
    const Row rows[] = {
        { true, 2.25f, 0.25f },
        { true, 0.6f, 0.6f },
        { true, -0.25f, 0.75f },
        { false, 2.25f, 1.0f },
        { false, 0.5f, 0.5f },
        { false, -1.0f, 0.0f },
    };
    for (const Row& row : rows)
    {
        AnimationClip& clip = MoveClip(row.loopTime, kWrapOnce);
        EXPECT_TRUE(animator.Sample(clip, row.time));
        EXPECT_NEAR(row.expectedX, m_Mover.transform->GetLocalPosition().x, 1e-5f) << row.loopTime << " " << row.time;
        EXPECT_NEAR(row.expectedX, SampledX(clip, row.time), 1e-5f) << row.loopTime << " " << row.time;
    }
    // The Animator's own playback is left as it was.
    Frame(0.25);
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_NEAR(ExpectedX(animator), m_Mover.transform->GetLocalPosition().x, 1e-4f);
}

TEST_F(AnimatorSamplingTest, LegacyClipsAndControllerlessAnimatorsLeaveItToTheCurves)
{
    AnimationClip& legacy = MoveClip(true, kWrapLoop);
    legacy.SetLegacy(true);
    Animator& animator = AttachAnimator(m_Root, &MoveController("Mover"));
    EXPECT_FALSE(animator.Sample(legacy, 2.25f));
    EXPECT_NEAR(0.25f, SampledX(legacy, 2.25f), 1e-5f) << "the curves wrap it by the wrap mode";

    // A loop clip with wrap mode once: the curves clamp it where the Animator would wrap it.
    AnimationClip& clip = MoveClip(true, kWrapOnce);
    animator.SetRuntimeAnimatorController(nullptr);
    EXPECT_FALSE(animator.Sample(clip, 2.25f));
    EXPECT_NEAR(1.0f, SampledX(clip, 2.25f), 1e-5f);

    // A clip without run-time data has nothing for the Animator to sample.
    AnimationClip& empty = Asset<AnimationClip>();
    animator.SetRuntimeAnimatorController(&MoveController("Mover"));
    EXPECT_FALSE(animator.Sample(empty, 0.5f));
}
