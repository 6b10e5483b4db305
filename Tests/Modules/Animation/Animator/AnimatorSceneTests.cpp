#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Modules/Animation/Animator/AnimatorSceneTestSupport.h"
#include "Tests/Modules/Animation/Avatar/HumanoidRigSupport.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/AnimationFixtures.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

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

// Two copies of a three-bone hierarchy play one clip; destroying the first bone of one copy must
// leave its other bones on their own curves, as the untouched copy shows: a cleared binding keeps
// the value slots of the bindings after it.
TEST_F(AnimatorSceneTest, ADestroyedTargetLeavesTheOtherBonesOnTheirOwnValues)
{
    const char* paths[] = { "A", "B", "C" };
    AnimationClip& clip = Asset<AnimationClip>();
    AnimatorFixtures::FillPathsClip(clip, paths, 3);
    AnimatorController& controller = Asset<AnimatorController>();
    AnimatorFixtures::FillOneStateController(controller, &clip);
    std::vector<TestSceneNode> copies[2];
    for (std::vector<TestSceneNode>& copy : copies)
    {
        copy.push_back(Node("Root"));
        for (const char* path : paths)
            copy.push_back(Node(path, copy[0].transform));
        ASSERT_TRUE(AttachAnimator(copy[0], &controller).IsInitialized());
    }
    Frame(0.1);
    DestroyObjectHighLevel(copies[0][1].gameObject);
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame(0.1);
        for (size_t bone = 2; bone < copies[0].size(); ++bone)
        {
            EXPECT_EQ(copies[1][bone].transform->GetLocalPosition(), copies[0][bone].transform->GetLocalPosition())
                << paths[bone - 1] << ", frame " << frame;
            EXPECT_EQ(copies[1][bone].transform->GetLocalRotation(), copies[0][bone].transform->GetLocalRotation())
                << paths[bone - 1] << ", frame " << frame;
        }
    }
}

namespace
{
// Stands for a script implementing "OnAnimatorMove" and "OnAnimatorIK": it claims the supported-
// message bits scripts set for them and records each call. It shares the class id of the scene
// kit's transform recorder, whose handlers do not overlap.
class AnimatorCallbackReceiver : public Velto::Component
{
public:
    AnimatorCallbackReceiver(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return TransformMessageRecorder::kRecorderClassID; }
    int CalculateSupportedMessages() override { return 64 | 128; }

    static void RegisterHandlers()
    {
        const int classID = TransformMessageRecorder::kRecorderClassID;
        if (Velto::GameObject::HasMessageHandler())
        {
            const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
            if (kAnimatorMove.messageID >= 0 && kAnimatorMove.messageID < handler.GetMessageCount()
                && kAnimatorIK.messageID < handler.GetMessageCount() && classID < handler.GetClassCount()
                && handler.HasMessageCallback(classID, kAnimatorMove.messageID))
                return;
        }
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::RegisterMessageHandler(classID, kAnimatorMove, &OnMove, 0);
        Velto::GameObject::RegisterMessageHandler(classID, kAnimatorIK, &OnIK, MessageIdentifier::kIntParameter);
        Velto::GameObject::InitializeMessageHandlers();
    }

    int m_Moves = 0;
    std::vector<int> m_IKLayers;
    // Run inside "OnAnimatorMove".
    Animator* m_ApplyBuiltinFrom = nullptr;
    // Run inside "OnAnimatorIK" with the layer.
    std::function<void(int)> m_DuringIK;

private:
    static void OnMove(void* receiver, int, MessageData&)
    {
        AnimatorCallbackReceiver& self = *static_cast<AnimatorCallbackReceiver*>(receiver);
        ++self.m_Moves;
        if (self.m_ApplyBuiltinFrom != nullptr)
            self.m_ApplyBuiltinFrom->ApplyBuiltinRootMotion();
    }
    static void OnIK(void* receiver, int, MessageData& data)
    {
        AnimatorCallbackReceiver& self = *static_cast<AnimatorCallbackReceiver*>(receiver);
        self.m_IKLayers.push_back(data.GetData<int>());
        if (self.m_DuringIK)
            self.m_DuringIK(data.GetData<int>());
    }
};
} // namespace

// A generic avatar whose chain "Hips/Spine" carries root motion, under an Animator applying it, and
// a clip moving that bone one unit along x in one second.
class AnimatorRootMotionTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        AnimatorCallbackReceiver::RegisterHandlers();
        m_Root = Node("Root");
        m_Hips = Node("Hips", m_Root.transform);
        m_Spine = Node("Spine", m_Hips.transform);
        m_Avatar = &Asset<Avatar>();
        AnimationFixtures::FillGenericAvatar(*m_Avatar);
    }
    void TearDown() override
    {
        for (AnimatorCallbackReceiver* receiver : m_Receivers)
            DestroySingleObject(receiver);
        AnimatorSceneTest::TearDown();
    }
    Animator& Attach(bool withAvatar = true)
    {
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Animators.push_back(animator);
        animator->SetApplyRootMotion(true);
        if (withAvatar)
            animator->SetAvatar(m_Avatar);
        animator->SetRuntimeAnimatorController(&MoveController("Hips/Spine", 1, withAvatar));
        m_Root.gameObject->AddComponentInternal(animator);
        return *animator;
    }
    AnimatorCallbackReceiver& AttachReceiver()
    {
        AnimatorCallbackReceiver* receiver
            = VELTO_NEW(AnimatorCallbackReceiver, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(receiver);
        m_Receivers.push_back(receiver);
        m_Root.gameObject->AddComponentInternal(receiver);
        m_Root.gameObject->GetSupportedMessagesRecalculate();
        return *receiver;
    }

    TestSceneNode m_Root {}, m_Hips {}, m_Spine {};
    Avatar* m_Avatar = nullptr;
    std::vector<AnimatorCallbackReceiver*> m_Receivers;
};

TEST_F(AnimatorRootMotionTest, WithoutAScriptTheRootMovesByTheClipsMotion)
{
    Animator& animator = Attach();
    ASSERT_TRUE(animator.IsInitialized());
    float previousX = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
    {
        Frame(0.025);
        const float clipX = ExpectedX(animator);
        EXPECT_NEAR(clipX, m_Root.transform->GetPosition().x, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(clipX - previousX, animator.GetDeltaPosition().x, 1e-4f) << "frame " << frame;
        previousX = clipX;
    }
    EXPECT_NEAR(1.0f, animator.GetVelocity().x, 1e-3f) << "one unit a second";
    EXPECT_GT(m_Root.transform->GetPosition().x, 0.4f);
}

TEST_F(AnimatorRootMotionTest, AScriptsOnAnimatorMoveTakesTheMoveAndApplyBuiltinRootMotionAppliesItThereOnly)
{
    Animator& animator = Attach();
    AnimatorCallbackReceiver& receiver = AttachReceiver();
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.05);
    EXPECT_EQ(5, receiver.m_Moves);
    EXPECT_EQ(0.0f, m_Root.transform->GetPosition().x) << "the script took the move";
    EXPECT_GT(animator.GetDeltaPosition().x, 0.0f) << "the motion is still there for the script";

    animator.ApplyBuiltinRootMotion();
    EXPECT_EQ(0.0f, m_Root.transform->GetPosition().x) << "outside OnAnimatorMove it does nothing";

    receiver.m_ApplyBuiltinFrom = &animator;
    const float before = ExpectedX(animator);
    Frame(0.05);
    EXPECT_NEAR(ExpectedX(animator) - before, m_Root.transform->GetPosition().x, 1e-4f)
        << "called from OnAnimatorMove it applies the frame's motion";
}

TEST_F(AnimatorRootMotionTest, AGenericAnimatorWithoutRootMotionNodeReportsNoMotion)
{
    Animator& animator = Attach(false);
    ASSERT_TRUE(animator.IsInitialized());
    for (int frame = 0; frame < 5; ++frame)
        Frame(0.05);
    EXPECT_EQ(Vector3f::zero, animator.GetVelocity());
    EXPECT_EQ(Vector3f::zero, animator.GetDeltaPosition());
    EXPECT_EQ(Vector3f::zero, animator.GetAngularVelocity());
    EXPECT_EQ(Quaternionf::identity(), animator.GetDeltaRotation());
    EXPECT_EQ(0.0f, m_Root.transform->GetPosition().x);
    EXPECT_NEAR(ExpectedX(animator), m_Spine.transform->GetLocalPosition().x, 1e-4f) << "the bone moves instead";
}

// The shared humanoid rig under an Animator whose controller has two layers with an IK pass.
class AnimatorHumanoidIKTest : public AnimatorSceneTest
{
protected:
    void SetUp() override
    {
        AnimatorSceneTest::SetUp();
        AnimatorCallbackReceiver::RegisterHandlers();
    }
    void TearDown() override
    {
        for (AnimatorCallbackReceiver* receiver : m_Receivers)
            DestroySingleObject(receiver);
        AnimatorSceneTest::TearDown();
    }

    // The shared humanoid rig with a receiver and an Animator on its top, whose clip moves the
    // top's child "Prop".
    Animator& AttachHumanoid(HumanoidRig& rig, AnimatorCallbackReceiver*& receiver, TestSceneNode* prop = nullptr)
    {
        for (int node = 0; node < rig.NodeCount(); ++node)
            rig.Node(node).GetGameObject().Activate();
        Avatar& avatar = Asset<Avatar>();
        const VeltoStr built
            = AvatarBuilder::BuildAvatar(avatar, rig.Top(), rig.Description(), { kAvatarHuman, true, false });
        EXPECT_TRUE(built.empty()) << built.c_str();
        const TestSceneNode propNode = Node("Prop", rig.Top().QueryComponentTransform());
        if (prop != nullptr)
            *prop = propNode;
        receiver = VELTO_NEW(AnimatorCallbackReceiver, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(receiver);
        m_Receivers.push_back(receiver);
        rig.Top().AddComponentInternal(receiver);
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Animators.push_back(animator);
        animator->SetAvatar(&avatar);
        animator->SetRuntimeAnimatorController(&MoveController("Prop", 2));
        rig.Top().AddComponentInternal(animator);
        rig.Top().GetSupportedMessagesRecalculate();
        return *animator;
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    std::vector<AnimatorCallbackReceiver*> m_Receivers;
};

TEST_F(AnimatorHumanoidIKTest, EachIKLayerGetsOnAnimatorIKInLayerOrder)
{
    HumanoidTPose pose(m_Allocator);
    HumanoidRig rig(*m_Nodes, pose);
    AnimatorCallbackReceiver* receiver = nullptr;
    TestSceneNode prop {};
    Animator* animator = &AttachHumanoid(rig, receiver, &prop);
    ASSERT_TRUE(animator->IsInitialized());
    ASSERT_TRUE(animator->IsHuman());

    Frame(0.1);
    EXPECT_EQ((std::vector<int> { 0, 1 }), receiver->m_IKLayers);
    EXPECT_FALSE(animator->IsInIKPass()) << "the IK phase ends with the pass";
    Frame(0.1);
    EXPECT_EQ((std::vector<int> { 0, 1, 0, 1 }), receiver->m_IKLayers);
    EXPECT_NEAR(ExpectedX(*animator), prop.transform->GetLocalPosition().x, 1e-4f) << "generic curves still write";
    EXPECT_EQ(2, receiver->m_Moves) << "a humanoid also delivers OnAnimatorMove";
}

TEST_F(AnimatorHumanoidIKTest, SetGoalPositionOutsideTheIKPassDoesNothingInsideItMovesTheGoal)
{
    HumanoidTPose pose(m_Allocator);
    HumanoidRig rig(*m_Nodes, pose);
    AnimatorCallbackReceiver* receiver = nullptr;
    Animator& animator = AttachHumanoid(rig, receiver);
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_TRUE(animator.IsHuman());
    Frame(0.1);
    const kelvora::human::HumanPose* output = animator.GetAvatarDataSet().m_AvatarOutput->m_HumanPoseOutput;
    ASSERT_NE(nullptr, output);
    const int goal = 0;
    const Vector3f target(0.25f, 0.5f, 0.75f);

    const Vector3f before = AvatarVector3(output->m_GoalArray[goal].m_X.t);
    const float weightBefore = output->m_GoalArray[goal].m_WeightT;
    ASSERT_FALSE(target == before);
    animator.SetGoalPosition(goal, target);
    animator.SetGoalWeightPosition(goal, 1.0f);
    EXPECT_EQ(before, AvatarVector3(output->m_GoalArray[goal].m_X.t)) << "outside the IK pass the goal stays";
    EXPECT_EQ(weightBefore, output->m_GoalArray[goal].m_WeightT);

    std::vector<Vector3f> seen;
    receiver->m_DuringIK = [&](int layer)
    {
        if (layer != 0)
            return;
        animator.SetGoalPosition(goal, target);
        animator.SetGoalWeightPosition(goal, 1.0f);
        seen.push_back(animator.GetGoalPosition(goal));
        seen.push_back(AvatarVector3(output->m_GoalArray[goal].m_X.t));
    };
    Frame(0.1);
    ASSERT_EQ(2u, seen.size()) << "OnAnimatorIK ran once for layer 0";
    EXPECT_EQ(target, seen[0]) << "the script reads back the goal it set";
    EXPECT_EQ(target, seen[1]) << "the pose the IK solve reads holds it";
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f), animator.GetGoalPosition(goal)) << "outside the pass goals read neutral";
}
