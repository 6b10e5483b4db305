#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// An Animator on "Root" whose controller plays a clip moving the child "Mover" one unit along x in
// one second, in a playing world driven frame by frame through the director's stages.
class AnimatorSceneTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        DirectorTest::SetUp();
        InitializeSceneTestEnvironment();
        PrepareSerialTestObjects();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        m_Nodes.reset(new SceneNodeFactory());
    }
    void TearDown() override
    {
        for (Animator* animator : m_Animators)
            DestroySingleObject(animator);
        m_Nodes.reset();
        for (Object* asset : m_Assets)
            DestroySingleObject(asset);
        SetIsWorldPlaying(m_WasPlaying);
        DirectorTest::TearDown();
    }

    TestSceneNode Node(const char* name, Velto::Transform* parent = nullptr)
    {
        TestSceneNode node = m_Nodes->Make(name, parent);
        node.gameObject->Activate();
        return node;
    }
    template<class T>
    T& Asset()
    {
        T* asset = MakeSerialTestObject<T>();
        m_Assets.push_back(asset);
        return *asset;
    }
    AnimatorController& MoveController(const char* path, int layers = 1)
    {
        AnimationClip& clip = Asset<AnimationClip>();
        AnimatorFixtures::FillMoveClip(clip, path, 1.0f);
        AnimatorController& controller = Asset<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip, layers);
        return controller;
    }
    // An Animator with its controller set before it joins the node.
    Animator& AttachAnimator(TestSceneNode& node, RuntimeAnimatorController* controller,
        Animator::UpdateMode mode = Animator::kUpdateModeNormal)
    {
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Animators.push_back(animator);
        animator->SetUpdateMode(mode);
        animator->SetRuntimeAnimatorController(controller);
        // Adding it to its active game object awakes it, which binds it.
        node.gameObject->AddComponentInternal(animator);
        return *animator;
    }
    // The clip's x at the state's current time (the clip clamps after its one second).
    static float ExpectedX(Animator& animator)
    {
        AnimatorStateInfo info;
        EXPECT_TRUE(animator.GetControllerPlayable()->GetAnimatorStateInfo(0, kCurrentState, info));
        return std::min(info.m_NormalizedTime, 1.0f);
    }
    // A frame of the player loop's director work up to the forward pass's stage.
    void FrameUpToForwardPass(double seconds)
    {
        g_ScriptedNow += seconds;
        m_Time->Update();
        CallSlot(kPlayerLoopDirectorAdvanceTime);
        while (m_Time->StepFixedTime())
        {
            CallSlot(kPlayerLoopDirectorFixedAdvanceTime);
            CallSlot(kPlayerLoopDirectorStage0);
            CallSlot(kPlayerLoopDirectorStage1);
        }
        CallSlot(kPlayerLoopDirectorStage2);
        CallSlot(kPlayerLoopDirectorStage3);
    }

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Animator*> m_Animators;
    std::vector<Object*> m_Assets;
    bool m_WasPlaying = false;
};

TEST_F(AnimatorSceneTest, AGenericClipMovesTheChildAsTheClipDoesEachFrame)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_NE(nullptr, animator.GetController()) << "an enabled Animator plays its controller";

    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(1.0 / 30.0);
        EXPECT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f) << "frame " << frame;
        EXPECT_EQ(0.0f, mover.transform->GetLocalPosition().y);
    }
    EXPECT_NEAR(1.0f, mover.transform->GetLocalPosition().x, 1e-4f) << "clamped at the clip's end";
    EXPECT_EQ(0.0f, root.transform->GetLocalPosition().x) << "the root has no curve and no root motion";
}

TEST_F(AnimatorSceneTest, TheForwardPassEvaluatesAndTheSecondStageWrites)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    const float before = mover.transform->GetLocalPosition().x;
    FrameUpToForwardPass(0.1);
    EXPECT_EQ(before, mover.transform->GetLocalPosition().x) << "stage 3 evaluates but writes nothing";
    CallSlot(kPlayerLoopDirectorStage4);
    EXPECT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f);
    EXPECT_GT(mover.transform->GetLocalPosition().x, before);
    CallSlot(kPlayerLoopDirectorStage5);
}

TEST_F(AnimatorSceneTest, AnimatePhysicsRunsBothPassesInTheFixedStep)
{
    TestSceneNode root = Node("Root");
    TestSceneNode mover = Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"), Animator::kUpdateModeAnimatePhysics);
    ASSERT_NE(nullptr, animator.GetController());
    EXPECT_EQ(kDirectorStageFixedUpdate, animator.GetController()->GetPrepareStage());
    for (int frame = 0; frame < 10; ++frame)
        Frame(0.05);
    const float before = mover.transform->GetLocalPosition().x;
    ASSERT_GT(before, 0.0f) << "the fixed steps moved it";

    // Without a fixed step in the frame neither pass runs.
    g_ScriptedNow += 0.001;
    m_Time->Update();
    CallSlot(kPlayerLoopDirectorAdvanceTime);
    ASSERT_FALSE(m_Time->StepFixedTime());
    CallSlot(kPlayerLoopDirectorStage2);
    CallSlot(kPlayerLoopDirectorStage3);
    CallSlot(kPlayerLoopDirectorStage4);
    CallSlot(kPlayerLoopDirectorStage5);
    EXPECT_EQ(before, mover.transform->GetLocalPosition().x);
    Frame(0.05);
    EXPECT_NEAR(ExpectedX(animator), mover.transform->GetLocalPosition().x, 1e-4f);
}

TEST_F(AnimatorSceneTest, StatsCountTheControllersClipsOnceBound)
{
    TestSceneNode root = Node("Root");
    Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    const VeltoStr stats = animator.GetStats();
    EXPECT_EQ(0u, stats.find("Clip Count: 1\n")) << stats.c_str();
    EXPECT_NE(VeltoStr::npos, stats.find("Curves Pos: 1 ")) << stats.c_str();

    TestSceneNode bare = Node("Bare");
    Animator& unbound = AttachAnimator(bare, nullptr);
    EXPECT_FALSE(unbound.IsInitialized());
    EXPECT_EQ(VeltoStr("Not initialized"), unbound.GetStats());
}

TEST_F(AnimatorSceneTest, ACurveWhosePathFindsNothingStaysUnboundAndADestroyedTargetIsSkipped)
{
    TestSceneNode root = Node("Root");
    TestSceneNode other = Node("Other", root.transform);
    TestSceneNode mover = Node("Mover", root.transform);
    Animator& animator = AttachAnimator(root, &MoveController("Mover"));
    ASSERT_TRUE(animator.IsInitialized());
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_GT(mover.transform->GetLocalPosition().x, 0.0f);
    // The bound transform's destruction clears its curve: later frames write nowhere.
    DestroyObjectHighLevel(mover.gameObject);
    for (int frame = 0; frame < 3; ++frame)
        Frame(0.1);
    EXPECT_TRUE(animator.IsInitialized());
    EXPECT_EQ(0.0f, other.transform->GetLocalPosition().x);
}
