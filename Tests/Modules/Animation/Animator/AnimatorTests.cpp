#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

namespace
{
// The Animator's stored fields that decide its update mode, as a file of the given version kept
// them: version 2 and older stored the fixed-step choice as a flag.
struct StoredAnimator
{
    int version = 3;
    int32_t updateMode = 0;
    bool animatePhysics = false;
    bool applyRootMotion = false;
    int32_t cullingMode = 1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(cullingMode, "m_CullingMode");
        transfer.Transfer(updateMode, "m_UpdateMode");
        transfer.Transfer(applyRootMotion, "m_ApplyRootMotion");
        bool linear = false;
        transfer.Transfer(linear, "m_LinearVelocityBlending");
        if (version <= 2)
            transfer.Transfer(animatePhysics, "m_AnimatePhysics");
        transfer.Align();
        bool hierarchy = false;
        transfer.Transfer(hierarchy, "m_HasTransformHierarchy");
        transfer.Align();
    }
};

class AnimatorComponentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Animator = MakeSerialTestObject<Animator>();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        DestroySingleObject(m_Animator);
    }
    template<class T>
    T* Make(const char* name)
    {
        T* object = MakeSerialTestObject<T>();
        object->SetName(name);
        m_Objects.push_back(object);
        return object;
    }

    Animator* m_Animator = nullptr;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(AnimatorComponentTest, StoredUpdateModeComesFromThePhysicsFlagOfOldFiles)
{
    struct Case
    {
        int version;
        int32_t updateMode;
        bool animatePhysics;
        Animator::UpdateMode expected;
    };
    const Case cases[] = {
        { 2, 0, true, Animator::kUpdateModeAnimatePhysics },
        { 2, 2, false, Animator::kUpdateModeNormal },
        { 1, 0, true, Animator::kUpdateModeAnimatePhysics },
        { 3, 2, true, Animator::kUpdateModeUnscaledTime },
        { 3, 1, false, Animator::kUpdateModeAnimatePhysics },
        { 3, 7, false, Animator::kUpdateModeNormal },
        { 3, -1, false, Animator::kUpdateModeNormal },
    };
    for (const Case& c : cases)
    {
        StoredAnimator stored;
        stored.version = c.version;
        stored.updateMode = c.updateMode;
        stored.animatePhysics = c.animatePhysics;
        stored.applyRootMotion = true;
        ReadThroughTypeTree(stored, *m_Animator);
        EXPECT_EQ(c.expected, m_Animator->GetUpdateMode()) << "version " << c.version << " mode " << c.updateMode;
        EXPECT_EQ(Animator::kCullingSkipWrites, m_Animator->GetCullingMode());
        EXPECT_TRUE(m_Animator->GetApplyRootMotion());
        EXPECT_FALSE(m_Animator->GetHasTransformHierarchy());
    }
}

// The culling mode is stored as a number: one outside the enumeration is an error and culls nothing.
TEST_F(AnimatorComponentTest, StoredCullingModesOutsideTheKnownOnesCullNothing)
{
    struct Case
    {
        int32_t stored;
        Animator::CullingMode expected;
        const char* error;
    };
    const Case cases[] = {
        { 0, Animator::kCullingNone, kNothingLogged },
        { 2, Animator::kCullingSkipAll, kNothingLogged },
        { 3, Animator::kCullingNone, "Animator culling mode 3 is out of range (0 to 2)" },
        { 256, Animator::kCullingNone, "Animator culling mode 256 is out of range" },
        { -1, Animator::kCullingNone, "Animator culling mode -1 is out of range" },
    };
    for (const Case& c : cases)
    {
        StoredAnimator stored;
        stored.cullingMode = c.stored;
        ConsoleCapture console;
        ReadThroughTypeTree(stored, *m_Animator);
        EXPECT_EQ(c.expected, m_Animator->GetCullingMode()) << c.stored;
        EXPECT_TRUE(console.Logged(c.error));
    }
}

TEST_F(AnimatorComponentTest, ResetRestoresTheStoredDefaults)
{
    EXPECT_TRUE(m_Animator->GetHasTransformHierarchy());
    EXPECT_TRUE(m_Animator->GetAllowConstantClipSamplingOptimization());
    EXPECT_EQ(1.0f, m_Animator->GetSpeed());
    m_Animator->SetCullingMode(Animator::kCullingSkipAll);
    m_Animator->SetApplyRootMotion(true);
    m_Animator->SetUpdateMode(Animator::kUpdateModeUnscaledTime);
    m_Animator->SetHasTransformHierarchy(false);
    m_Animator->Reset();
    EXPECT_EQ(Animator::kCullingNone, m_Animator->GetCullingMode());
    EXPECT_FALSE(m_Animator->GetApplyRootMotion());
    EXPECT_EQ(Animator::kUpdateModeNormal, m_Animator->GetUpdateMode());
    EXPECT_TRUE(m_Animator->GetHasTransformHierarchy());
}

TEST_F(AnimatorComponentTest, EachUpdateModeSelectsItsStagesAndClock)
{
    struct Case
    {
        Animator::UpdateMode mode;
        DirectorStage fk;
        DirectorStage ik;
        DirectorUpdateMode clock;
    };
    const Case cases[] = {
        { Animator::kUpdateModeNormal, kDirectorStageAnimation, kDirectorStagePostAnimation,
            kDirectorUpdateModeGameTime },
        { Animator::kUpdateModeAnimatePhysics, kDirectorStageFixedUpdate, kDirectorStageFixedUpdatePostPhysics,
            kDirectorUpdateModeGameTime },
        { Animator::kUpdateModeUnscaledTime, kDirectorStageAnimation, kDirectorStagePostAnimation,
            kDirectorUpdateModeUnscaledGameTime },
    };
    for (const Case& c : cases)
    {
        m_Animator->SetUpdateMode(c.mode);
        dynamic_array<StageDesc> stages(kMemTempAlloc);
        m_Animator->GetStages(stages);
        ASSERT_EQ(2u, stages.size());
        EXPECT_EQ(&Animator::BatchedFKPass, stages[0].callback);
        EXPECT_EQ(c.fk, stages[0].stage) << "mode " << c.mode;
        EXPECT_EQ(&Animator::BatchedIKPass, stages[1].callback);
        EXPECT_EQ(c.ik, stages[1].stage) << "mode " << c.mode;
        EXPECT_EQ(c.clock, m_Animator->GetTimeUpdateMode());
        EXPECT_EQ(nullptr, m_Animator->GetController()) << "not added to its managers: the mode is only stored";
    }
}

TEST_F(AnimatorComponentTest, PlayingPreparesTheStateMachinesInTheForwardPassStage)
{
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(false);
    for (Animator::UpdateMode mode : { Animator::kUpdateModeAnimatePhysics, Animator::kUpdateModeNormal })
    {
        m_Animator->SetUpdateMode(mode);
        ConsoleCapture console; // a player without a graph says so; its stages are what matter here
        m_Animator->Play(nullptr, nullptr);
        ASSERT_NE(nullptr, m_Animator->GetController());
        EXPECT_EQ(mode == Animator::kUpdateModeAnimatePhysics ? kDirectorStageFixedUpdate : kDirectorStageAnimation,
            m_Animator->GetController()->GetPrepareStage());
        m_Animator->Stop();
    }
    SetIsWorldPlaying(wasPlaying);
}

TEST_F(AnimatorComponentTest, AnOverrideControllerWithoutControllerIsRefused)
{
    AnimatorController* base = Make<AnimatorController>("Base");
    m_Animator->SetRuntimeAnimatorController(base);
    ASSERT_EQ(base, m_Animator->GetRuntimeAnimatorController());

    AnimatorOverrideController* empty = Make<AnimatorOverrideController>("Empty");
    ConsoleCapture console;
    m_Animator->SetRuntimeAnimatorController(empty);
    EXPECT_TRUE(console.Contains("Could not set Runtime Animator Controller. The controller Empty is an "
                                 "AnimatorOverrideController with no AnimatorController to override."))
        << console.Get();
    EXPECT_EQ(base, m_Animator->GetRuntimeAnimatorController()) << "the previous controller stays";
    EXPECT_EQ(base, m_Animator->GetAnimatorController());
    EXPECT_EQ(nullptr, m_Animator->GetAnimatorOverrideController());

    m_Animator->SetRuntimeAnimatorController(nullptr);
    EXPECT_EQ(nullptr, m_Animator->GetRuntimeAnimatorController());
}

TEST_F(AnimatorComponentTest, WithoutAvatarAndControllerItStaysUnbound)
{
    EXPECT_FALSE(m_Animator->Prepare());
    EXPECT_EQ(VeltoStr("Not initialized"), m_Animator->GetStats());
}
