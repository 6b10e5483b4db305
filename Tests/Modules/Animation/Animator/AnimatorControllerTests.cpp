#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace MeshTestSupport;
using namespace kelvora;

namespace
{
std::vector<Object*> s_ControllerMessageReceivers;

void ReceiveControllerMessage(void* receiver, int, MessageData&)
{
    s_ControllerMessageReceivers.push_back(static_cast<Object*>(receiver));
}
} // namespace

// Controllers whose constant (one layer, one machine of two states playing clip 0) is built in
// their own arena, with names for their ids.
class AnimatorControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Start = memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        EXPECT_EQ(m_Start, memory::KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "left allocated";
    }

    AnimatorController& Make()
    {
        AnimatorController* controller = MakeSerialTestObject<AnimatorController>();
        m_Objects.push_back(controller);
        return *controller;
    }

    AnimatorController& MakeBuilt(uint32_t layerMachine = 0)
    {
        AnimatorController& controller = Make();
        memory::Allocator& arena = controller.GetAllocator();
        const uint32_t types[] = { kFloatType };
        ValueArrayConstant* values = CreateValueArrayConstant(types, 1, arena);
        values->m_ValueArray[0].m_ID = ProcessString("Speed");
        statemachine::StateConstant* states[2];
        for (int s = 0; s < 2; ++s)
        {
            animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0, arena);
            states[s] = statemachine::CreateStateConstant(
                nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, 10 + s, 10 + s, 10 + s, 0, true, arena);
        }
        statemachine::StateMachineConstant* machine
            = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, nullptr, 0, 1, arena);
        animation::LayerConstant* layer = animation::CreateLayerConstant(layerMachine, 0, arena);
        layer->m_Binding = ProcessString("Base");
        controller.SetController(animation::CreateControllerConstant(
                                     1, &layer, 1, &machine, values, CreateValueArray(values, arena), 0, arena),
            512);
        controller.GetTOS()[ProcessString("Base")] = "Base";
        controller.GetTOS()[ProcessString("Speed")] = "Speed";
        AnimationClipVector clips(kMemAnimation);
        clips.push_back(PPtr<AnimationClip>(&MakeClip("Walk")));
        controller.SetAnimationClips(clips);
        return controller;
    }

    AnimationClip& MakeClip(const char* name)
    {
        AnimationClip* clip = MakeSerialTestObject<AnimationClip>();
        clip->SetName(name);
        m_Objects.insert(m_Objects.begin(), clip);
        return *clip;
    }

    std::vector<Object*> m_Objects;
    size_t m_Start = 0;
};

TEST_F(AnimatorControllerTest, TheStoredFormComesBackFromEveryReader)
{
    AnimatorController& controller = MakeBuilt();
    const dynamic_array<uint8_t> stored = WriteStream<false>(controller);
    AnimatorController& little = Make();
    ASSERT_TRUE(ReadStream<false>(little, stored));
    AnimatorController& big = Make();
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(controller)));
    AnimatorController& safe = Make();
    ReadObjectSafe(controller, stored, safe);
    for (AnimatorController* read : { &little, &big, &safe })
    {
        EXPECT_TRUE(SameBytes(stored, WriteStream<false>(*read)));
        ASSERT_NE(nullptr, read->GetAsset());
        EXPECT_EQ(1u, read->GetAsset()->m_LayerCount);
        EXPECT_EQ(2u, read->GetAsset()->m_StateMachineArray[0]->m_StateConstantCount);
        EXPECT_STREQ("Base", read->StringFromID(ProcessString("Base")).c_str());
        EXPECT_STREQ("", read->StringFromID(0).c_str());
        EXPECT_EQ(1u, read->GetAnimationClips().size());
    }
}

TEST_F(AnimatorControllerTest, AStoredSizeReservesNoMoreThanTheDataHolds)
{
    AnimatorController& controller = MakeBuilt();
    controller.SetController(controller.GetAsset(), 0x7FFFFFF0u);
    const dynamic_array<uint8_t> stored = WriteStream<false>(controller);
    const size_t before = memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
    AnimatorController& read = Make();
    ASSERT_TRUE(ReadStream<false>(read, stored));
    EXPECT_LT(memory::KelvoraArena::GetAllocatedBytes(kMemAnimation) - before, size_t(1) << 20);
    ASSERT_NE(nullptr, read.GetAsset());
    EXPECT_EQ(1u, read.GetAsset()->m_LayerCount);
}

TEST_F(AnimatorControllerTest, AwakeningBuildsTheBindingsOnce)
{
    AnimatorController& controller = MakeBuilt();
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    VeltoEngine::Animation::AnimationSetBindings* bindings = controller.GetAnimationSetBindings();
    ASSERT_NE(nullptr, bindings);
    ASSERT_NE(nullptr, bindings->animationSet);
    EXPECT_EQ(1u, bindings->animationSet->m_LayerCount);
    EXPECT_EQ(1u, bindings->animationSet->m_ControllerValueIndexCount);
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(bindings, controller.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, AConstantWithAnIndexOutsideItsArraysIsRefusedWhole)
{
    AnimatorController& controller = MakeBuilt(7);
    controller.SetName("Broken");
    ConsoleCapture console;
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(console.Contains("The animator controller 'Broken'"));
    EXPECT_EQ(nullptr, controller.GetAsset());
    EXPECT_EQ(nullptr, controller.GetAnimationSetBindings());
}

TEST_F(AnimatorControllerTest, ClearingTellsEachUserOnceAfterTheConstantIsGone)
{
    RegisterClassTableForTests();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(
        kClassIDAnimator, kDidModifyAnimatorController, &ReceiveControllerMessage, 0);
    Velto::GameObject::InitializeMessageHandlers();
    s_ControllerMessageReceivers.clear();
    Object* first = ProduceTableObject(kClassIDAnimator);
    Object* second = ProduceTableObject(kClassIDAnimator);
    {
        UserList firstUsers(first);
        UserList secondUsers(second);
        AnimatorController& controller = MakeBuilt();
        controller.AwakeFromLoad(kDefaultAwakeFromLoad);
        controller.GetObjectUsers().AddUser(firstUsers);
        controller.GetObjectUsers().AddUser(secondUsers);
        controller.MainThreadCleanup();
        EXPECT_EQ(2u, s_ControllerMessageReceivers.size());
        EXPECT_EQ(1, std::count(s_ControllerMessageReceivers.begin(), s_ControllerMessageReceivers.end(), first));
        EXPECT_EQ(1, std::count(s_ControllerMessageReceivers.begin(), s_ControllerMessageReceivers.end(), second));
        EXPECT_EQ(nullptr, controller.GetAsset());
        EXPECT_EQ(0, controller.GetObjectUsers().GetSize());
    }
    Velto::GameObject::CleanupMessageHandlers();
    DestroySingleObject(first);
    DestroySingleObject(second);
}

TEST_F(AnimatorControllerTest, TheOneClipControllerNamesItsStateByTheClipsName)
{
    AnimatorController& controller = MakeBuilt();
    memory::KelvoraAllocator allocator(kMemAnimation);
    const size_t before = memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
    animation::ControllerConstant* single
        = RuntimeAnimatorController::BuildCustomController(MakeClip("Run Cycle"), *controller.GetAsset(), allocator);
    ASSERT_NE(nullptr, single);
    const statemachine::StateConstant& state = *single->m_StateMachineArray[0]->m_StateConstantArray[0];
    const uint32_t id = ProcessString("Run Cycle");
    EXPECT_EQ(id, state.m_NameID);
    EXPECT_EQ(id, state.m_PathID);
    EXPECT_EQ(id, state.m_FullPathID);
    EXPECT_TRUE(state.m_Loop);
    EXPECT_EQ(1u, single->m_Values->m_Count);
    EXPECT_EQ(0u, single->m_LayerArray[0]->m_StateMachineIndex);
    EXPECT_EQ(0.0f, single->m_LayerArray[0]->m_DefaultWeight);
    RuntimeAnimatorController::DestroyCustomController(single, allocator);
    EXPECT_EQ(before, memory::KelvoraArena::GetAllocatedBytes(kMemAnimation));
}

class AnimatorOverrideControllerTest : public AnimatorControllerTest
{
protected:
    AnimatorOverrideController& MakeOverride(RuntimeAnimatorController* base)
    {
        AnimatorOverrideController* controller = MakeSerialTestObject<AnimatorOverrideController>();
        m_Objects.insert(m_Objects.begin(), controller);
        controller->SetAnimatorController(base);
        return *controller;
    }
    static std::vector<int> Ids(const AnimationClipVector& clips)
    {
        std::vector<int> ids;
        for (const PPtr<AnimationClip>& clip : clips)
            ids.push_back(clip.GetInstanceID());
        return ids;
    }
};

TEST_F(AnimatorOverrideControllerTest, AnEntryReplacesEveryPlaceOfItsClip)
{
    AnimatorController& base = MakeBuilt();
    AnimationClip& a = MakeClip("A");
    AnimationClip& b = MakeClip("B");
    AnimationClip& c = MakeClip("C");
    AnimationClipVector clips(kMemAnimation);
    for (AnimationClip* clip : { &a, &b, &a })
        clips.push_back(PPtr<AnimationClip>(clip));
    base.SetAnimationClips(clips);
    base.AwakeFromLoad(kDefaultAwakeFromLoad);
    AnimatorOverrideController& controller = MakeOverride(&base);
    controller.SetClip("A", PPtr<AnimationClip>(&c), true);

    const std::vector<int> expected { c.GetInstanceID(), b.GetInstanceID(), c.GetInstanceID() };
    EXPECT_EQ(expected, Ids(controller.GetAnimationClips()));
    EXPECT_EQ(expected, Ids(controller.GetOverrideClips()));
    EXPECT_EQ(expected, Ids(controller.GetAnimationClipsToRegister()));
    EXPECT_EQ(base.GetAsset(), controller.GetAsset());
    EXPECT_STREQ("Base", controller.StringFromID(ProcessString("Base")).c_str());
    ASSERT_NE(nullptr, controller.GetAnimationSetBindings());
    EXPECT_EQ(3u, controller.GetAnimationSetBindings()->animationSet->m_ClipCount);
    EXPECT_EQ(&c, controller.GetAnimationSetBindings()->animationSet->m_ClipEntries[2].m_Clip);
    EXPECT_EQ(c.GetInstanceID(), controller.GetClip("A", true).GetInstanceID());
    EXPECT_EQ(0, controller.GetClip("Nowhere", true).GetInstanceID());
}

TEST_F(AnimatorOverrideControllerTest, BuildingWithoutABaseKeepsTheReplacements)
{
    AnimatorController& base = MakeBuilt();
    AnimationClip& run = MakeClip("Run");
    AnimatorOverrideController& controller = MakeOverride(&base);
    controller.SetClip("Walk", PPtr<AnimationClip>(&run), true);
    ASSERT_EQ(1u, controller.GetClips().size());

    controller.SetAnimatorController(nullptr);
    EXPECT_EQ(nullptr, controller.GetAnimationSetBindings());
    EXPECT_EQ(1u, controller.GetClips().size()) << "the base may come back";
    controller.SetAnimatorController(&base);
    base.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, controller.GetAnimationSetBindings());
    EXPECT_EQ(&run, controller.GetAnimationSetBindings()->animationSet->m_ClipEntries[0].m_Clip);
}

TEST_F(AnimatorOverrideControllerTest, TheEffectiveControllerIsTheFirstPlainOneDownTheChain)
{
    AnimatorController& plain = MakeBuilt();
    AnimatorOverrideController& c = MakeOverride(&plain);
    AnimatorOverrideController& b = MakeOverride(&c);
    AnimatorOverrideController& a = MakeOverride(&b);
    EXPECT_EQ(&plain, AnimatorOverrideController::GetEffectiveController(&a));
    EXPECT_EQ(&plain, AnimatorOverrideController::GetEffectiveController(&plain));
    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(nullptr));
    c.SetAnimatorController(nullptr);
    EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(&a));
}

// A overrides a plain controller and B overrides A; a cycle has A override itself or B.
class OverrideCycleTest : public AnimatorOverrideControllerTest
{
protected:
    struct Cycle
    {
        const char* what;
        bool throughSecond;
        const char* refusal;
    };
    static constexpr Cycle kCycles[] = {
        { "its own base", false, "The AnimatorOverrideController 'A' cannot override 'A'" },
        { "two overriding each other", true, "The AnimatorOverrideController 'A' cannot override 'B'" },
    };

    void MakeChain()
    {
        m_Plain = &MakeBuilt();
        m_A = &MakeOverride(m_Plain);
        m_A->SetName("A");
        m_B = &MakeOverride(m_A);
        m_B->SetName("B");
    }
    AnimatorOverrideController* CycleBase(const Cycle& cycle) const { return cycle.throughSecond ? m_B : m_A; }

    AnimatorController* m_Plain = nullptr;
    AnimatorOverrideController* m_A = nullptr;
    AnimatorOverrideController* m_B = nullptr;
};

TEST_F(OverrideCycleTest, ABaseThatComesBackIsRefusedBySetting)
{
    for (const Cycle& cycle : kCycles)
    {
        MakeChain();
        ConsoleCapture console;
        m_A->SetAnimatorController(CycleBase(cycle));
        EXPECT_TRUE(console.Contains(cycle.refusal)) << cycle.what;
        EXPECT_EQ(m_Plain, m_A->GetAnimatorController()) << cycle.what;
        EXPECT_EQ(m_Plain->GetAsset(), m_B->GetAsset()) << cycle.what;
        EXPECT_EQ(m_Plain, AnimatorOverrideController::GetEffectiveController(m_B)) << cycle.what;
    }
}

TEST_F(OverrideCycleTest, ABaseThatComesBackIsRefusedOnLoad)
{
    for (const Cycle& cycle : kCycles)
    {
        MakeChain();
        // The stored form of a controller that names the base of the cycle, read into A.
        AnimatorOverrideController& stored = MakeOverride(CycleBase(cycle));
        stored.SetName("A");
        ASSERT_TRUE(ReadStream<false>(*m_A, WriteStream<false>(stored)));
        ConsoleCapture console;
        m_A->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(console.Contains(cycle.refusal)) << cycle.what;
        EXPECT_EQ(nullptr, m_A->GetAnimatorController()) << cycle.what;
        // Nothing that goes through the bases goes round.
        for (AnimatorOverrideController* controller : { m_A, m_B })
        {
            EXPECT_EQ(nullptr, controller->GetAsset()) << cycle.what;
            EXPECT_STREQ("", controller->StringFromID(ProcessString("Base")).c_str()) << cycle.what;
            EXPECT_TRUE(controller->GetOriginalClips().empty()) << cycle.what;
            EXPECT_EQ(nullptr, controller->GetAnimationSetBindings()) << cycle.what;
            EXPECT_EQ(nullptr, AnimatorOverrideController::GetEffectiveController(controller)) << cycle.what;
        }
    }
}
