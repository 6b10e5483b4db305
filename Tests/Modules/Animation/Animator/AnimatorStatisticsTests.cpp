#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Modules/Animation/Animator/AnimatorSceneTestSupport.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class AnimatorStatisticsTest : public AnimatorSceneTest
{
protected:
    // An Animator on a new root with children "Bone00" to "Bone<count-1>" and a controller playing
    // the clip moving and turning them all.
    Animator& BonesAnimator(int boneCount, AnimationClip*& clip)
    {
        TestSceneNode root = Node("Root");
        for (int bone = 0; bone < boneCount; ++bone)
        {
            char name[16];
            std::snprintf(name, sizeof(name), "Bone%02d", bone);
            Node(name, root.transform);
        }
        clip = &Asset<AnimationClip>();
        AnimatorFixtures::FillBonesClip(*clip, boneCount);
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, clip);
        return AttachAnimator(root, &controller);
    }
};

TEST_F(AnimatorStatisticsTest, PerformanceHintsTellTheRuntimeMemoryOnceBound)
{
    TestSceneNode bare = Node("Bare");
    Animator& unbound = AttachAnimator(bare, nullptr);
    EXPECT_EQ(VeltoStr("Not initialized"), unbound.GetPerformanceHints());

    AnimationClip* clip = nullptr;
    Animator& small = BonesAnimator(1, clip);
    Animator& large = BonesAnimator(30, clip);
    ASSERT_TRUE(small.IsInitialized());
    ASSERT_TRUE(large.IsInitialized());
    ASSERT_GT(small.GetRuntimeMemorySize(), 0u);
    EXPECT_GT(large.GetRuntimeMemorySize(), small.GetRuntimeMemorySize()) << "thirty bones take more records";
    for (Animator* animator : { &small, &large })
    {
        const std::string expected
            = "Instance memory: " + std::string(FormatBytes(int64_t(animator->GetRuntimeMemorySize())).c_str());
        EXPECT_EQ(expected, animator->GetPerformanceHints().c_str());
    }

    // Unbinding frees the records it counted; binding again counts them anew.
    const size_t bound = large.GetRuntimeMemorySize();
    large.ClearObject();
    EXPECT_EQ(VeltoStr("Not initialized"), large.GetPerformanceHints());
    EXPECT_LT(large.GetRuntimeMemorySize(), bound);
    ASSERT_TRUE(large.Prepare());
    // Counted in whole blocks: a record may now get a block a little larger or smaller than the
    // one it had, as the heap or this thread's cache of freed blocks hands them out.
    EXPECT_NEAR(double(bound), double(large.GetRuntimeMemorySize()), 0.05 * double(bound));
}

TEST_F(AnimatorStatisticsTest, ClipStatsSumTheBoundClipsAndAreZeroUnbound)
{
    TestSceneNode bare = Node("Bare");
    const AnimationClipStats none = AttachAnimator(bare, nullptr).GetClipStats();
    EXPECT_EQ(0, none.size);
    EXPECT_EQ(0, none.totalCurves);

    AnimationClip* clip = nullptr;
    Animator& animator = BonesAnimator(4, clip);
    AnimationClipStats own;
    clip->GetStats(own);
    const AnimationClipStats stats = animator.GetClipStats();
    EXPECT_EQ(4, stats.positionCurves);
    EXPECT_EQ(4, stats.rotationCurves);
    EXPECT_EQ(own.size, stats.size);
    EXPECT_EQ(own.totalCurves, stats.totalCurves);
    EXPECT_EQ(own.denseCurves + own.streamedCurves + own.constantCurves,
        stats.denseCurves + stats.streamedCurves + stats.constantCurves);
}

TEST_F(AnimatorStatisticsTest, AReloadedDomainClearsEveryAnimatorsBindingsAndTheyBindAgain)
{
    AnimationClip* clip = nullptr;
    Animator& first = BonesAnimator(2, clip);
    Animator& second = BonesAnimator(3, clip);
    Frame(0.1);
    ASSERT_TRUE(first.IsInitialized());
    ASSERT_TRUE(second.IsInitialized());
    Animator::ClearBindingsOnDomainReload();
    EXPECT_FALSE(first.IsInitialized());
    EXPECT_FALSE(second.IsInitialized());
    Frame(0.1);
    EXPECT_TRUE(first.IsInitialized()) << "the next evaluation binds again";
    EXPECT_TRUE(second.IsInitialized());
}

namespace
{
// The class start-up in a fresh process: the reload list holds the Animator's callback, a reload
// reaches every Animator, and the class clean-up takes the callback out again.
int AnimatorDomainReloadRegistrationFailures(Animator& animator)
{
    CallbackArray& reloaded = GlobalCallbacks::Get().managedDomainReloaded;
    const uint32_t before = reloaded.GetCount();
    Velto::GameObject::InitializeMessageIdentifiers();
    Animator::InitializeClass();
    int failures = 0;
    if (!reloaded.IsRegistered(&Animator::ClearBindingsOnDomainReload) || reloaded.GetCount() != before + 1)
    {
        std::fprintf(stderr, "the class start-up did not register the reload callback\n");
        ++failures;
    }
    reloaded.Invoke();
    if (animator.IsInitialized())
    {
        std::fprintf(stderr, "a reload left the Animator bound\n");
        ++failures;
    }
    Animator::CleanupClass();
    if (reloaded.IsRegistered(&Animator::ClearBindingsOnDomainReload) || reloaded.GetCount() != before)
    {
        std::fprintf(stderr, "the class clean-up left the reload callback\n");
        ++failures;
    }
    return failures;
}
} // namespace

TEST_F(AnimatorStatisticsTest, TheClassRegistersItsReloadCallbackAndRemovesIt)
{
    EXPECT_EXIT(
        {
            AnimationClip* clip = nullptr;
            Animator& animator = BonesAnimator(2, clip);
            const bool passed = animator.IsInitialized() && AnimatorDomainReloadRegistrationFailures(animator) == 0;
            std::fflush(stderr);
            // A quick exit: what the fixture would free is left to the end of the process.
            std::_Exit(passed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
