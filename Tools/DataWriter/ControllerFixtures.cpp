#include "Tools/DataWriter/ControllerFixtures.h"

#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Math/Vector2.h"

using namespace kelvora;

namespace ControllerFixtures
{
namespace
{
uint32_t Named(AnimatorController& controller, const char* name)
{
    const uint32_t id = ProcessString(name);
    controller.GetTOS()[id] = name;
    return id;
}

animation::BlendTreeConstant* Blend1d(uint32_t parameter, memory::Allocator& arena)
{
    const uint32_t children[] = { 1, 2 };
    const float thresholds[] = { 0.0f, 1.0f };
    animation::BlendTreeNodeConstant* nodes[] = {
        animation::CreateBlendTreeNodeConstant(parameter, 2, children, thresholds, arena),
        animation::CreateBlendTreeNodeConstant(0, 1.0f, false, 0.0f, arena),
        animation::CreateBlendTreeNodeConstant(1, 1.0f, true, 0.25f, arena),
    };
    return animation::CreateBlendTreeConstant(nodes, 3, arena);
}

animation::BlendTreeConstant* Freeform(uint32_t x, uint32_t y, memory::Allocator& arena)
{
    const Vector2f positions[]
        = { Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(-1.0f, 0.0f) };
    const uint32_t children[] = { 1, 2, 3, 4 };
    animation::BlendTreeNodeConstant* nodes[5];
    nodes[0] = animation::CreateBlendTreeNodeConstant(
        x, y, animation::kBlendFreeformCartesian2d, 4, children, positions, arena);
    for (uint32_t leaf = 0; leaf < 4; ++leaf)
        nodes[1 + leaf] = animation::CreateBlendTreeNodeConstant(leaf % 2, 1.0f, false, 0.0f, arena);
    return animation::CreateBlendTreeConstant(nodes, 5, arena);
}
} // namespace

void FillStoredController(AnimatorController& controller, AnimationClip* first, AnimationClip* second)
{
    memory::Allocator& arena = controller.GetAllocator();
    const uint32_t speed = Named(controller, "Speed");
    const uint32_t turn = Named(controller, "Turn");
    const uint32_t jump = Named(controller, "Jump");
    const uint32_t count = Named(controller, "Count");
    const uint32_t types[] = { kFloatType, kFloatType, kTriggerType, kInt32Type };
    ValueArrayConstant* values = CreateValueArrayConstant(types, 4, arena);
    const uint32_t ids[] = { speed, turn, jump, count };
    for (uint32_t i = 0; i < 4; ++i)
        values->m_ValueArray[i].m_ID = ids[i];
    ValueArray* defaults = CreateValueArray(values, arena);

    using namespace statemachine;
    ConditionConstant* fast = CreateConditionConstant(kConditionModeGreater, speed, 0.5f, arena);
    ConditionConstant* jumped = CreateConditionConstant(kConditionModeIf, jump, 0.0f, arena);
    ConditionConstant* three = CreateConditionConstant(kConditionModeEquals, count, 3.0f, arena);
    TransitionConstant* toRun = CreateTransitionConstant(&fast, 1, 1, 0.25f, 0.0f, 0.75f, true, false,
        kInterruptionSourceSourceThenDestination, true, false, Named(controller, "Idle -> Run"), 0, 0, arena);
    TransitionConstant* toIdle = CreateTransitionConstant(&three, 1, kSelectorStateEncoding, 0.3f, 0.1f, 0.9f, false,
        true, kInterruptionSourceDestination, false, true, 0, 0, 0, arena);
    TransitionConstant* anyJump = CreateTransitionConstant(
        &jumped, 1, 2, 0.0f, 0.0f, 0.9f, false, false, kInterruptionSourceNone, true, false, 0, 0, 0, arena);
    animation::BlendTreeConstant* idleTree = Blend1d(speed, arena);
    animation::BlendTreeConstant* runTree = Freeform(speed, turn, arena);
    StateConstant* states[] = {
        CreateStateConstant(&toRun, 1, 1.0f, 0, true, true, false, 0, 0.0f, 0, &idleTree, 1, Named(controller, "Idle"),
            Named(controller, "Base.Idle"), Named(controller, "Base.Idle"), 0, true, arena),
        CreateStateConstant(&toIdle, 1, 1.5f, speed, true, false, false, 0, 0.2f, 0, &runTree, 1,
            Named(controller, "Run"), Named(controller, "Base.Run"), Named(controller, "Base.Run"), 0, true, arena),
        CreateStateConstant(nullptr, 0, 1.0f, 0, false, true, true, 0, 0.0f, 0, &idleTree, 1, Named(controller, "Air"),
            Named(controller, "Base.Air"), Named(controller, "Base.Air"), 0, false, arena),
    };
    SelectorTransitionConstant* entry = CreateSelectorTransitionConstant(nullptr, 0, 0, arena);
    SelectorStateConstant* selector
        = CreateSelectorStateConstant(&entry, 1, Named(controller, "Base.Sub"), true, arena);
    StateMachineConstant* base = CreateStateMachineConstant(states, 3, 0, &anyJump, 1, &selector, 1, 1, arena);

    animation::BlendTreeConstant* upperTree = animation::CreateBlendTreeConstant(1, arena);
    StateConstant* upper = CreateStateConstant(nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &upperTree, 1,
        Named(controller, "Wave"), Named(controller, "Upper.Wave"), Named(controller, "Upper.Wave"), 0, true, arena);
    StateMachineConstant* upperMachine = CreateStateMachineConstant(&upper, 1, 0, nullptr, 0, nullptr, 0, 1, arena);

    StateMachineConstant* machines[] = { base, upperMachine };
    animation::LayerConstant* layers[]
        = { animation::CreateLayerConstant(0, 0, arena), animation::CreateLayerConstant(1, 0, arena) };
    layers[0]->m_Binding = Named(controller, "Base");
    layers[1]->m_Binding = Named(controller, "Upper");
    layers[1]->m_DefaultWeight = 0.5f;
    layers[1]->m_LayerBlendingMode = animation::kLayerBlendingModeAdditive;
    AnimationClipVector clips(kMemAnimation);
    clips.push_back(PPtr<AnimationClip>(first));
    clips.push_back(PPtr<AnimationClip>(second));
    controller.SetAnimationClips(clips);
    controller.SetController(
        animation::CreateControllerConstant(2, layers, 2, machines, values, defaults, 0, arena), 4096);
}
} // namespace ControllerFixtures
