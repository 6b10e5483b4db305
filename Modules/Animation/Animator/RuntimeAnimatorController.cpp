#include "Modules/Animation/Animator/RuntimeAnimatorController.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ControllerConstantBuilders.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController)

using namespace kelvora;

void RegisterClass_RuntimeAnimatorController()
{
    RuntimeAnimatorController::RegisterClass();
}

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_ObjectUsers(this, kMemAnimation)
    , m_Dependencies(this, kMemAnimation)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::RegisterAnimationClips()
{
    const AnimationClipVector clips = GetAnimationClipsToRegister();
    m_Dependencies.Clear();
    m_Dependencies.Reserve(int(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (reference.GetInstanceID() == 0)
            continue;
        AnimationClip* clip = reference;
        if (clip == nullptr)
            clip = dynamic_cast<AnimationClip*>(ReadObjectFromPersistentManager(reference.GetInstanceID()));
        if (clip != nullptr)
            clip->GetUserList().AddUser(m_Dependencies);
    }
}

void RuntimeAnimatorController::MainThreadCleanup()
{
    NotifyObjectUsers(kDidModifyAnimatorController);
    m_Dependencies.Clear();
    m_ObjectUsers.Clear();
    Super::MainThreadCleanup();
}

animation::ControllerConstant* RuntimeAnimatorController::BuildCustomController(
    AnimationClip& clip, const animation::ControllerConstant& constant, memory::Allocator& allocator)
{
    const uint32_t id = ProcessString(clip.GetName());

    const ValueArrayConstant* sourceValues = constant.m_Values.IsNull() ? nullptr : constant.m_Values.Get();
    ValueArrayConstant* values
        = CreateValueArrayConstantCopy(sourceValues, sourceValues != nullptr ? sourceValues->m_Count : 0, allocator);
    ValueArray* defaults = values != nullptr ? CreateValueArray(values, allocator) : nullptr;
    if (defaults != nullptr && !constant.m_DefaultValues.IsNull())
        ValueArrayCopy(constant.m_DefaultValues.Get(), defaults);

    animation::BlendTreeConstant* tree = animation::CreateBlendTreeConstant(0, allocator);
    statemachine::StateConstant* state = tree == nullptr
        ? nullptr
        : statemachine::CreateStateConstant(
            nullptr, 0, 1.0f, 0, true, true, false, 0, 0.0f, 0, &tree, 1, id, id, id, 0, true, allocator);
    statemachine::StateMachineConstant* machine = state == nullptr
        ? nullptr
        : statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, nullptr, 0, 1, allocator);
    animation::LayerConstant* layer = machine == nullptr ? nullptr : animation::CreateLayerConstant(0, 0, allocator);
    animation::ControllerConstant* controller = nullptr;
    if (layer != nullptr && defaults != nullptr)
    {
        layer->m_BodyMask = human::FullBodyMask();
        controller = animation::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, 0, allocator);
    }
    if (controller != nullptr)
        return controller;
    // Out of memory part of the way: free what was made, from the leaves up.
    animation::DestroyLayerConstant(layer, allocator);
    statemachine::DestroyStateMachineConstant(machine, allocator);
    statemachine::DestroyStateConstant(state, allocator);
    animation::DestroyBlendTreeConstant(tree, allocator);
    DestroyValueArray(defaults, allocator);
    DestroyValueArrayConstant(values, allocator);
    return nullptr;
}

void RuntimeAnimatorController::DestroyCustomController(
    animation::ControllerConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    statemachine::StateMachineConstant* machine = constant->m_StateMachineArray[0].Get();
    statemachine::StateConstant* state = machine->m_StateConstantArray[0].Get();
    animation::DestroyBlendTreeConstant(state->m_BlendTreeConstantArray[0].Get(), allocator);
    statemachine::DestroyStateConstant(state, allocator);
    statemachine::DestroyStateMachineConstant(machine, allocator);
    animation::DestroyLayerConstant(constant->m_LayerArray[0].Get(), allocator);
    DestroyValueArray(constant->m_DefaultValues.Get(), allocator);
    DestroyValueArrayConstant(constant->m_Values.Get(), allocator);
    animation::DestroyControllerConstant(constant, allocator);
}
