// State machine behaviours written in C#, on a controller an Animator plays: the callbacks of its
// passes reach them, and each controller playable gets its own clones of them.
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/StateMachineBehaviourMethods.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Animation/Avatar/HumanoidRigSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"
#include "Tools/DataWriter/AnimationFixtures.h"
#include "Tools/DataWriter/AnimatorFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kBehaviourScripts = "TestScripts.Behaviours";

class AnimatorStateBehaviourTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_WasRegistered = GetScriptMethodName(kFirstAnimatorSlot) != nullptr;
        RegisterStateMachineBehaviourMethods();
        m_Nodes.reset(new SceneNodeFactory());
        // The scene nodes build a message table of their own, without scripts; back to the
        // scripts-only table the managed test runtime starts with, so they hear "OnAnimatorIK".
        Velto::GameObject::InitializeMessageIdentifiers();
        Velto::GameObject::RegisterAllMessagesHandler(
            kClassIDMonoBehaviour, &MonoBehaviour::HandleNotifications, &MonoBehaviour::CanHandleNotifications);
        Velto::GameObject::InitializeMessageHandlers();
    }
    void TearDown() override
    {
        for (auto it = m_Components.rbegin(); it != m_Components.rend(); ++it)
        {
            if (Velto::Component* component = dynamic_cast<Velto::Component*>(Object::IDToPointer(*it)))
            {
                if (component->GetGameObjectPtr() != nullptr)
                    Velto::RemoveComponentFromGameObjectInternal(*component);
                DestroySingleObject(component);
            }
        }
        m_Nodes.reset();
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::IDToPointer(*it))
                DestroySingleObject(object);
        if (!m_WasRegistered)
            UnregisterStateMachineBehaviourMethods();
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& Make()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        m_Objects.push_back(object->GetInstanceID());
        return *object;
    }
    // A script object of a behaviour class of the test scripts, without a game object.
    MonoBehaviour& MakeBehaviour(const char* className)
    {
        MonoClass* klass = TestScriptClassIn(kBehaviourScripts, className);
        EXPECT_NE(nullptr, klass) << className;
        MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(behaviour);
        behaviour->SetClass(klass);
        behaviour->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Objects.push_back(behaviour->GetInstanceID());
        return *behaviour;
    }
    // layerCount layers over the one state "Base.Move" playing a clip that moves "path"; the
    // behaviours listed sit on that state of layer 0.
    AnimatorController& Controller(
        const char* path, int layerCount, std::initializer_list<MonoBehaviour*> behaviours, bool motionCurves = false)
    {
        AnimationClip& clip = Make<AnimationClip>();
        AnimatorFixtures::FillMoveClip(clip, path, 1.0f, 1.0f, true, motionCurves);
        AnimatorController& controller = Make<AnimatorController>();
        AnimatorFixtures::FillOneStateController(controller, &clip, layerCount);
        dynamic_array<PPtr<MonoBehaviour>> listed(kMemAnimation);
        StateMachineBehaviourVectorDescription description;
        StateKey key;
        key.m_StateID = kelvora::ProcessString("Base.Move");
        key.m_LayerIndex = 0;
        StateRange range;
        range.m_Count = uint32_t(behaviours.size());
        description.m_StateMachineBehaviourRanges[key] = range;
        for (MonoBehaviour* behaviour : behaviours)
        {
            description.m_StateMachineBehaviourIndices.push_back(uint32_t(listed.size()));
            listed.push_back(PPtr<MonoBehaviour>(behaviour));
        }
        controller.SetBehaviours(listed, description);
        return controller;
    }
    // Joined last to its active game object, which binds it.
    Animator& AttachAnimator(Velto::GameObject& gameObject, Avatar* avatar, AnimatorController& controller)
    {
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Components.push_back(animator->GetInstanceID());
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(&controller);
        gameObject.AddComponentInternal(animator);
        return *animator;
    }
    MonoBehaviour* AddListener(Velto::GameObject& gameObject, const char* className)
    {
        MonoBehaviour* listener = AddScript(gameObject, TestScriptClassIn(kBehaviourScripts, className));
        m_Components.push_back(listener->GetInstanceID());
        gameObject.GetSupportedMessagesRecalculate();
        return listener;
    }

    bool m_WasRegistered = false;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<int> m_Components;
    std::vector<int> m_Objects;
    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
};
} // namespace

// Each IK layer delivers the script's OnAnimatorIK and then the IK callback of the state's
// behaviours: the behaviour on layer 0's state hears it once for each IK layer.
TEST_F(AnimatorStateBehaviourTest, AHumanoidsTwoIKLayersCallOnAnimatorIKInOrderAndOnStateIKEachTime)
{
    ASSERT_TRUE(MonoStarted());
    HumanoidTPose pose(m_Allocator);
    HumanoidRig rig(*m_Nodes, pose);
    for (int node = 0; node < rig.NodeCount(); ++node)
        rig.Node(node).GetGameObject().Activate();
    Avatar& avatar = Make<Avatar>();
    const VeltoStr built
        = AvatarBuilder::BuildAvatar(avatar, rig.Top(), rig.Description(), { kAvatarHuman, true, false });
    ASSERT_TRUE(built.empty()) << built.c_str();
    m_Nodes->Make("Prop", rig.Top().QueryComponentTransform()).gameObject->Activate();
    AddListener(rig.Top(), "AnimatorIKListener");
    Animator& animator
        = AttachAnimator(rig.Top(), &avatar, Controller("Prop", 2, { &MakeBehaviour("StateIKListener") }));
    ASSERT_TRUE(animator.IsInitialized());
    ASSERT_TRUE(animator.IsHuman());

    animator.UpdateWithDelta(0.1f);
    EXPECT_EQ("StateMove0,AnimatorIK0,StateIK0,AnimatorIK1,StateIK0", Recorded());
    animator.UpdateWithDelta(0.1f);
    EXPECT_EQ("StateMove0,AnimatorIK0,StateIK0,AnimatorIK1,StateIK0", Recorded()) << "every frame alike";
}

// A state behaviour that implements OnStateMove takes the move: the built-in root motion leaves
// the root where it is, while the clip still yields the motion. A behaviour without it leaves the
// move to the Animator.
TEST_F(AnimatorStateBehaviourTest, OnStateMoveReachesTheBehaviourAndTakesTheRootMotion)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        const char* behaviour;
        const char* heard;
        bool rootMoves;
    };
    const Case cases[] = {
        { "StateIKListener", "StateMove0", false },
        { "StateEnterCounter", "", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.behaviour);
        TestSceneNode root = m_Nodes->Make("Root");
        TestSceneNode hips = m_Nodes->Make("Hips", root.transform);
        m_Nodes->Make("Spine", hips.transform);
        for (Velto::Transform* transform : { root.transform, hips.transform, &hips.transform->GetChild(0) })
            transform->GetGameObject().Activate();
        Avatar& avatar = Make<Avatar>();
        AnimationFixtures::FillGenericAvatar(avatar);
        AnimatorController& controller = Controller("Hips/Spine", 1, { &MakeBehaviour(c.behaviour) }, true);
        Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(animator);
        m_Components.push_back(animator->GetInstanceID());
        animator->SetApplyRootMotion(true);
        animator->SetAvatar(&avatar);
        animator->SetRuntimeAnimatorController(&controller);
        root.gameObject->AddComponentInternal(animator);
        ASSERT_TRUE(animator->IsInitialized());

        animator->UpdateWithDelta(0.1f);
        Recorded(); // the state's entry
        for (int frame = 1; frame < 3; ++frame)
        {
            animator->UpdateWithDelta(0.1f);
            EXPECT_EQ(c.heard, Recorded()) << "frame " << frame << ": a generic Animator has no IK pass";
            EXPECT_GT(animator->GetDeltaPosition().x, 0.0f) << "the clip moves the root";
        }
        EXPECT_EQ(c.rootMoves, root.transform->GetPosition().x > 0.0f);
    }
}

namespace
{
// The behaviours of one controller playable, as objects.
std::vector<MonoBehaviour*> BehavioursOf(const AnimatorControllerPlayable& playable)
{
    std::vector<MonoBehaviour*> behaviours;
    for (const PPtr<MonoBehaviour>& behaviour : playable.GetStateMachineBehaviours())
        behaviours.push_back(dynamic_pptr_cast<MonoBehaviour>(Object::IDToPointer(behaviour.GetInstanceID())));
    return behaviours;
}
} // namespace

// A behaviour class without the shared attribute is cloned for each controller playable (hidden,
// hide flags 61) and the clones go with the playable; a shared class is one object for all. A
// four-parameter OnStateEnter gets the playable's script instance, or null when it has none.
TEST_F(AnimatorStateBehaviourTest, EachPlayableClonesItsBehavioursUnlessSharedAndPassesItsScriptInstance)
{
    ASSERT_TRUE(MonoStarted());
    MonoBehaviour& own = MakeBehaviour("StateEnterCounter");
    MonoBehaviour& shared = MakeBehaviour("SharedStateEnterCounter");
    AnimatorController& controller = Controller("Mover", 1, { &own, &shared });
    Animator& animator = Make<Animator>();

    AnimatorControllerPlayable* native = VELTO_NEW(AnimatorControllerPlayable, kMemDirector)();
    native->SetAnimatorController(&controller);
    void* arguments[] = { Scripting::ScriptingWrapperFor(&controller) };
    MonoObject* scripted = CallTestScript("AnimatorBehaviourProbe", "MakePlayable", arguments);
    AnimatorControllerPlayable* fromScript
        = ScriptingObjectWithIntPtrField<AnimatorControllerPlayable>(scripted).GetPtr();
    ASSERT_NE(nullptr, fromScript);
    ASSERT_EQ(scripted, fromScript->GetScriptInstance());

    native->SetupStateMachineBehaviours(&animator);
    fromScript->SetupStateMachineBehaviours(&animator);
    const std::vector<MonoBehaviour*> first = BehavioursOf(*native);
    const std::vector<MonoBehaviour*> second = BehavioursOf(*fromScript);
    ASSERT_EQ(2u, first.size());
    ASSERT_EQ(2u, second.size());
    for (MonoBehaviour* clone : { first[0], second[0] })
    {
        ASSERT_NE(nullptr, clone);
        EXPECT_NE(&own, clone);
        EXPECT_EQ(own.GetClass(), clone->GetClass());
        EXPECT_EQ(61u, uint32_t(clone->GetHideFlags()));
    }
    EXPECT_NE(first[0], second[0]) << "one clone per controller playable";
    EXPECT_EQ(&shared, first[1]);
    EXPECT_EQ(&shared, second[1]);

    AnimatorStateInfo info;
    info.m_FullPathHash = kelvora::ProcessString("Base.Move");
    const uint32_t enter = kelvora::statemachine::kStateMachineMessageStateEnter;
    EXPECT_TRUE(native->GetBehaviourPlayer().FireStateBehaviour(info, 0, enter));
    EXPECT_EQ("Enter0null,Enter0null", Recorded()) << "a playable made natively has no script instance";
    EXPECT_TRUE(fromScript->GetBehaviourPlayer().FireStateBehaviour(info, 0, enter));
    EXPECT_EQ("Enter0playable,Enter0playable", Recorded());
    void* check[] = { scripted };
    EXPECT_EQ("True", CallTestScriptForString("AnimatorBehaviourProbe", "LastPlayableIs", check));

    const int firstClone = first[0]->GetInstanceID();
    native->CleanupStateMachineBehaviours();
    EXPECT_EQ(nullptr, Object::IDToPointer(firstClone)) << "the clone goes with its playable";
    EXPECT_NE(nullptr, Object::IDToPointer(second[0]->GetInstanceID()));
    EXPECT_EQ(&shared, Object::IDToPointer(shared.GetInstanceID())) << "a shared behaviour stays";
    fromScript->CleanupStateMachineBehaviours();

    native->SetAnimatorController(nullptr);
    VELTO_DELETE(native, kMemDirector);
    CallTestScript("AnimatorBehaviourProbe", "Dispose", check);
}
