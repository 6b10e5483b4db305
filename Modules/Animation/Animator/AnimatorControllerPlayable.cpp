#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"

#include "Modules/Animation/Animator/AnimationLayerMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorControllerParameter.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/StateMachineEvaluation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Objects/SceneGraph/CloneObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

using namespace kelvora;

namespace
{
const size_t kLayerNameLength = 127;

bool AcceptsFloat(uint32_t type)
{
    return type == kFloatType;
}
bool AcceptsInt(uint32_t type)
{
    return type == kInt32Type;
}
bool AcceptsBool(uint32_t type)
{
    return type == kBoolType || type == kTriggerType;
}

template<typename T>
T* TypedSlot(ValueArray& values, const ValueConstant& value);
template<>
float* TypedSlot<float>(ValueArray& values, const ValueConstant& value)
{
    return value.m_Index < values.m_FloatCount ? &values.m_FloatValues[value.m_Index] : nullptr;
}
template<>
int32_t* TypedSlot<int32_t>(ValueArray& values, const ValueConstant& value)
{
    return value.m_Index < values.m_IntCount ? &values.m_IntValues[value.m_Index] : nullptr;
}

bool ReadSlot(ValueArray& values, const ValueConstant& value, float& out)
{
    const float* slot = TypedSlot<float>(values, value);
    out = slot != nullptr ? *slot : 0.0f;
    return slot != nullptr;
}
bool ReadSlot(ValueArray& values, const ValueConstant& value, int& out)
{
    const int32_t* slot = TypedSlot<int32_t>(values, value);
    out = slot != nullptr ? *slot : 0;
    return slot != nullptr;
}
bool ReadSlot(ValueArray& values, const ValueConstant& value, bool& out)
{
    const bool inRange = value.m_Index < values.m_BoolCount;
    out = inRange && values.m_BoolValues[value.m_Index] != 0;
    return inRange;
}
bool WriteSlot(ValueArray& values, const ValueConstant& value, float in)
{
    float* slot = TypedSlot<float>(values, value);
    if (slot != nullptr)
        *slot = in;
    return slot != nullptr;
}
bool WriteSlot(ValueArray& values, const ValueConstant& value, int in)
{
    int32_t* slot = TypedSlot<int32_t>(values, value);
    if (slot != nullptr)
        *slot = in;
    return slot != nullptr;
}
bool WriteSlot(ValueArray& values, const ValueConstant& value, bool in)
{
    if (value.m_Index >= values.m_BoolCount)
        return false;
    values.m_BoolValues[value.m_Index] = in ? 1 : 0;
    return true;
}

const animation::LayerConstant* LayerAt(const animation::ControllerConstant* constant, int layer)
{
    if (constant == nullptr || layer < 0 || uint32_t(layer) >= constant->m_LayerCount
        || constant->m_LayerArray.IsNull())
        return nullptr;
    return constant->m_LayerArray[uint32_t(layer)].Get();
}

const statemachine::StateMachineConstant* MachineAt(const animation::ControllerConstant* constant, uint32_t index)
{
    if (constant == nullptr || index >= constant->m_StateMachineCount || constant->m_StateMachineArray.IsNull())
        return nullptr;
    return constant->m_StateMachineArray[index].Get();
}
} // namespace

bool GetLayerAndStateIndex(const animation::ControllerConstant* constant, uint32_t stateID, int* layer, int* stateIndex)
{
    for (uint32_t l = 0; constant != nullptr && l < constant->m_LayerCount; ++l)
    {
        const animation::LayerConstant* entry = LayerAt(constant, int(l));
        if (entry == nullptr || entry->m_StateMachineMotionSetIndex != 0)
            continue;
        const int32_t state = statemachine::GetStateIndex(MachineAt(constant, entry->m_StateMachineIndex), stateID);
        if (state != -1)
        {
            *layer = int(l);
            *stateIndex = state;
            return true;
        }
    }
    return false;
}

AnimatorControllerPlayable::AnimatorControllerPlayable()
    : m_StateMachineBehaviourPlayer(this)
{
}

AnimatorControllerPlayable::~AnimatorControllerPlayable()
{
    // The generated playables are freed by the graph's own destruction; only the records remain.
    ClearMemory();
}

// --- Controller and graph -------------------------------------------------------------------------

void AnimatorControllerPlayable::SetAnimatorController(RuntimeAnimatorController* controller)
{
    if (controller == m_AnimatorController)
        return;
    m_AnimatorController = controller;
    RebuildMemory();
}

void AnimatorControllerPlayable::SetOverrideController(RuntimeAnimatorController* controller)
{
    m_AnimatorController = controller;
    GenerateGraph();
}

void AnimatorControllerPlayable::SyncControllerConstant()
{
    if (m_AnimatorController != nullptr && m_AnimatorController->GetAsset() != m_Memory.m_ControllerConstant)
        RebuildMemory();
}

void AnimatorControllerPlayable::RebuildMemory()
{
    ClearMemory();
    if (m_AnimatorController != nullptr)
    {
        m_Memory.m_ControllerConstant = m_AnimatorController->GetAsset();
        if (const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant)
        {
            m_Memory.m_ControllerInput = animation::CreateControllerInput(constant, m_Allocator);
            m_Memory.m_ControllerMemory = animation::CreateControllerMemory(constant, m_Allocator);
            m_Memory.m_ControllerWorkspace = animation::CreateControllerWorkspace(constant, m_Allocator);
            m_Memory.m_ControllerMemorySize = 0;
            if (m_Memory.m_ControllerInput == nullptr || m_Memory.m_ControllerMemory == nullptr
                || m_Memory.m_ControllerWorkspace == nullptr)
            {
                ErrorString("The controller's run-time records could not be allocated");
                ClearMemory();
            }
        }
    }
    GenerateGraph();
}

void AnimatorControllerPlayable::ClearMemory()
{
    animation::DestroyControllerInput(m_Memory.m_ControllerInput, m_Allocator);
    if (m_Memory.m_ControllerMemorySize != 0)
        m_Allocator.Deallocate(m_Memory.m_ControllerMemory);
    else
        animation::DestroyControllerMemory(m_Memory.m_ControllerMemory, m_Allocator);
    animation::DestroyControllerWorkspace(m_Memory.m_ControllerWorkspace, m_Allocator);
    m_Memory.m_ControllerConstant = nullptr;
    m_Memory.m_ControllerInput = nullptr;
    m_Memory.m_ControllerMemory = nullptr;
    m_Memory.m_ControllerWorkspace = nullptr;
    m_Memory.m_ControllerMemorySize = 0;
    FreeMotionSetMixers();
}

void AnimatorControllerPlayable::FreeMotionSetMixers()
{
    for (uint32_t i = 0; m_MotionSetMixers != nullptr && i < m_MotionSetMixerCount; ++i)
        m_Allocator.Deallocate(m_MotionSetMixers[i].m_Mixers);
    m_Allocator.Deallocate(m_MotionSetMixers);
    m_MotionSetMixers = nullptr;
    m_MotionSetMixerCount = 0;
}

void AnimatorControllerPlayable::GenerateGraph()
{
    for (int port = GetInputCount() - 1; port >= 0; --port)
        if (AnimationPlayable* input = GetAnimationInput(port))
        {
            DisconnectNoTopologyChange(this, port);
            input->DeallocateResourcesRecursive();
            input->DestroyRecursive(m_Allocator);
        }
    // The records belong to the constant they were built for.
    const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (m_AnimatorController == nullptr || m_AnimatorController->GetAsset() == nullptr || constant == nullptr
        || m_Memory.m_ControllerMemory == nullptr)
        return;

    AnimationLayerMixerPlayable* layerMixer = m_Allocator.Construct<AnimationLayerMixerPlayable>();
    if (layerMixer == nullptr)
        return;
    ConnectNoTopologyChange(layerMixer, this, -1, GetInputCount() == 0 ? -1 : 0);

    const uint32_t machines = constant->m_StateMachineArray.IsNull() ? 0 : constant->m_StateMachineCount;
    if (m_MotionSetMixers == nullptr && machines != 0)
        m_MotionSetMixers = m_Allocator.ConstructArray<MotionSetMixers>(machines, MotionSetMixers());
    m_MotionSetMixerCount = m_MotionSetMixers != nullptr ? machines : 0;
    for (uint32_t i = 0; i < m_MotionSetMixerCount; ++i)
    {
        MotionSetMixers& entry = m_MotionSetMixers[i];
        m_Allocator.Deallocate(entry.m_Mixers);
        const statemachine::StateMachineConstant* machine = MachineAt(constant, i);
        const uint32_t count = machine != nullptr ? machine->m_MotionSetCount : 0;
        entry.m_Mixers = m_Allocator.ConstructArray<Playable*>(count, nullptr);
        entry.m_Count = entry.m_Mixers != nullptr ? count : 0;
    }

    for (uint32_t l = 0; l < constant->m_LayerCount; ++l)
    {
        const animation::LayerConstant* layer = LayerAt(constant, int(l));
        if (layer == nullptr || layer->m_StateMachineIndex >= m_MotionSetMixerCount)
            continue;
        AnimationMixerPlayable* mixer = m_Allocator.Construct<AnimationMixerPlayable>();
        if (mixer == nullptr)
            continue;
        ConnectNoTopologyChange(mixer, layerMixer, -1, -1);
        ConnectNoTopologyChange(nullptr, mixer, -1, -1);
        ConnectNoTopologyChange(nullptr, mixer, -1, -1);
        // The machine hangs its state mixers below one mixer per motion set, and a state mixer has
        // a single output: a later layer reusing an earlier layer's machine and motion set must not
        // take that slot, or the earlier layer (the base layer first) is left with nothing to play.
        MotionSetMixers& entry = m_MotionSetMixers[layer->m_StateMachineIndex];
        if (layer->m_StateMachineMotionSetIndex < entry.m_Count
            && entry.m_Mixers[layer->m_StateMachineMotionSetIndex] == nullptr)
            entry.m_Mixers[layer->m_StateMachineMotionSetIndex] = mixer;
    }
}

bool AnimatorControllerPlayable::IsInitialized() const
{
    return m_Memory.m_ControllerMemory != nullptr;
}

AnimationLayerMixerPlayable* AnimatorControllerPlayable::GetLayerMixer() const
{
    return GetInputCount() > 0 ? dynamic_cast<AnimationLayerMixerPlayable*>(GetAnimationInput(0)) : nullptr;
}

Playable* AnimatorControllerPlayable::GetStateMachineMixer(int layer) const
{
    const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, layer);
    if (entry == nullptr || entry->m_StateMachineIndex >= m_MotionSetMixerCount)
        return nullptr;
    const MotionSetMixers& mixers = m_MotionSetMixers[entry->m_StateMachineIndex];
    return entry->m_StateMachineMotionSetIndex < mixers.m_Count ? mixers.m_Mixers[entry->m_StateMachineMotionSetIndex]
                                                                : nullptr;
}

const statemachine::StateMachineConstant* AnimatorControllerPlayable::GetStateMachineConstant(int layer) const
{
    const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, layer);
    return entry != nullptr ? MachineAt(m_Memory.m_ControllerConstant, entry->m_StateMachineIndex) : nullptr;
}

statemachine::StateMachineMemory* AnimatorControllerPlayable::GetStateMachineMemory(int layer) const
{
    const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, layer);
    const animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    if (entry == nullptr || memory == nullptr || entry->m_StateMachineIndex >= memory->m_StateMachineCount)
        return nullptr;
    return memory->m_StateMachineMemory[entry->m_StateMachineIndex].Get();
}

// --- Frame ---------------------------------------------------------------------------------------

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frameData, Playable* parent)
{
    PrepareFrame(frameData, parent, false);
}

void AnimatorControllerPlayable::PrepareFrame(const FrameData& frameData, Playable* parent, bool force)
{
    AnimationPlayable::PrepareFrame(frameData, parent);
    if (m_AnimatorController == nullptr || GetInputCount() == 0 || !IsRealPlayable(GetInput(0).playable)
        || m_Memory.m_ControllerMemory == nullptr)
        return;
    SyncControllerConstant();
    animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    if (memory == nullptr || (!force && memory->m_InPlayback))
        return;
    const float deltaTime = static_cast<float>(frameData.m_CurrentTime.time - frameData.m_LastTime.time);
    if (memory->m_FirstEval == animation::kControllerNotEvaluated && deltaTime != 0.0f)
        memory->m_FirstEval = animation::kControllerInFirstEvaluation;
    UpdateGraph(deltaTime);
}

void AnimatorControllerPlayable::UpdateGraph(float deltaTime)
{
    if (m_AnimatorController == nullptr || m_AnimatorController->GetAsset() == nullptr)
        return;
    const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    animation::ControllerWorkspace* workspace = m_Memory.m_ControllerWorkspace;
    animation::ControllerInput* controllerInput = m_Memory.m_ControllerInput;
    if (constant == nullptr || memory == nullptr || workspace == nullptr || controllerInput == nullptr)
        return;

    if (workspace->m_TriggerResets != nullptr)
        std::memset(workspace->m_TriggerResets, 0, workspace->m_TriggerResetCount);
    workspace->m_IKOnFeet = false;
    const VeltoEngine::Animation::AnimationSetBindings* bindings = m_AnimatorController->GetAnimationSetBindings();
    ValueArray* values = memory->m_Values.IsNull() ? nullptr : memory->m_Values.Get();

    const uint32_t machines
        = std::min(std::min(m_MotionSetMixerCount, memory->m_StateMachineCount), workspace->m_StateMachineCount);
    for (uint32_t i = 0; i < machines; ++i)
    {
        const statemachine::StateMachineConstant* machine = MachineAt(constant, i);
        statemachine::StateMachineMemory* machineMemory = memory->m_StateMachineMemory[i].Get();
        statemachine::StateMachineWorkspace* machineWorkspace = workspace->m_StateMachineWorkspaces[i];
        statemachine::StateMachineOutput* machineOutput = workspace->m_StateMachineOutputs[i];
        if (machine == nullptr || machineMemory == nullptr || machineWorkspace == nullptr || machineOutput == nullptr)
            continue;

        statemachine::StateMachineInput input;
        input.m_DeltaTime = deltaTime;
        input.m_AnimatorSpeed = controllerInput->m_AnimatorSpeed;
        input.m_MotionSetWeights = workspace->m_MotionSetWeights;
        input.m_ClipOverrides = m_AnimatorController->GetAnimationClipOverrideVector();
        input.m_AnimationSet = bindings != nullptr ? bindings->animationSet : nullptr;
        input.m_Values = values;
        input.m_FirstEval = memory->m_FirstEval;
        input.m_BehaviourPlayer = &m_StateMachineBehaviourPlayer;
        input.m_Allocator = &m_Allocator;
        for (uint32_t k = 0; k < workspace->m_MotionSetCount; ++k)
            workspace->m_MotionSetWeights[k] = 0.0f;
        for (uint32_t l = 0; l < constant->m_LayerCount; ++l)
        {
            const animation::LayerConstant* layer = LayerAt(constant, int(l));
            if (layer == nullptr || layer->m_StateMachineIndex != i)
                continue;
            const uint32_t k = layer->m_StateMachineMotionSetIndex;
            if (k < workspace->m_MotionSetCount)
                workspace->m_MotionSetWeights[k] = k == 0                           ? 1.0f
                    : layer->m_SyncedLayerAffectsTiming && l < memory->m_LayerCount ? memory->m_LayerWeights[l]
                                                                                    : 0.0f;
            if (k == 0 && l < controllerInput->m_LayerCount)
            {
                input.m_LayerIndex = int32_t(l);
                input.m_GotoState = &controllerInput->m_GotoStates[l];
            }
        }
        machineWorkspace->m_ValuesConstant = constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get();
        machineWorkspace->m_TriggerResets = workspace->m_TriggerResets;
        machineWorkspace->m_TriggerResetCount = workspace->m_TriggerResetCount;
        machineOutput->m_MotionSetPlayables
            = m_MotionSetMixers[i].m_Count >= machine->m_MotionSetCount ? m_MotionSetMixers[i].m_Mixers : nullptr;

        statemachine::EvaluateStateMachine(*machine, input, *machineOutput, *machineMemory, *machineWorkspace);
        // A behaviour stopped the Animator: nothing more this frame, no trigger is consumed.
        if (statemachine::IsDisabled(&input))
            return;
        workspace->m_IKOnFeet = workspace->m_IKOnFeet || machineOutput->m_IKOnFeet;
    }

    for (uint32_t slot = 0; values != nullptr && slot < std::min(workspace->m_TriggerResetCount, values->m_BoolCount);
         ++slot)
        if (workspace->m_TriggerResets[slot] != 0)
            values->m_BoolValues[slot] = 0;

    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    for (uint32_t l = 0; layerMixer != nullptr && l < constant->m_LayerCount && int(l) < layerMixer->GetInputCount();
         ++l)
    {
        const animation::LayerConstant* layer = LayerAt(constant, int(l));
        if (layer == nullptr)
            continue;
        float weight = 1.0f;
        if (l != 0)
        {
            const statemachine::StateMachineMemory* machineMemory = GetStateMachineMemory(int(l));
            const uint32_t k = layer->m_StateMachineMotionSetIndex;
            const float autoWeight = machineMemory != nullptr && k < machineMemory->m_MotionSetCount
                ? machineMemory->m_MotionSetAutoWeightArray[k]
                : 0.0f;
            weight = (l < memory->m_LayerCount ? memory->m_LayerWeights[l] : 0.0f) * autoWeight;
        }
        layerMixer->SetInputWeight(int(l), weight);
        if (int(l) < layerMixer->GetParameterCount())
            layerMixer->GetParameters(int(l)).m_Additive
                = layer->m_LayerBlendingMode == animation::kLayerBlendingModeAdditive;
    }
}

void AnimatorControllerPlayable::ClearFirstEvaluationFlag()
{
    animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    if (m_AnimatorController != nullptr && memory != nullptr
        && memory->m_FirstEval == animation::kControllerInFirstEvaluation)
        memory->m_FirstEval = animation::kControllerEvaluated;
}

void AnimatorControllerPlayable::SetAnimatorSpeed(float speed)
{
    if (m_Memory.m_ControllerInput != nullptr)
        m_Memory.m_ControllerInput->m_AnimatorSpeed = speed;
}

void AnimatorControllerPlayable::PreProcessAnimation(
    const AnimationPlayableEvaluationConstant& constant, const animation::AnimationNodeState*)
{
    AnimationLayerMixerPlayable* layerMixer = GetLayerMixer();
    if (m_AnimatorController == nullptr || layerMixer == nullptr)
        return;
    ClearNeedsBindingRebuild();
    layerMixer->ClearNeedsBindingRebuild();
    for (int i = 0; i < layerMixer->GetInputCount(); ++i)
    {
        AnimationPlayable* layer = layerMixer->GetAnimationInput(i);
        if (layer == nullptr)
            continue;
        layer->PreProcessAnimation(constant, layerMixer->GetLayerState(i));
        const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, i);
        if (entry != nullptr && i < layerMixer->GetParameterCount())
            layerMixer->GetParameters(i).m_BodyMask = &entry->m_BodyMask;
    }
}

void AnimatorControllerPlayable::ProcessAnimation(const AnimationPlayableEvaluationConstant& constant,
    const AnimationPlayableEvaluationInput& input, AnimationPlayableEvaluationOutput& output)
{
    AnimationPlayable::ProcessAnimation(constant, input, output);
    const animation::ControllerConstant* controller = m_Memory.m_ControllerConstant;
    animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    const VeltoEngine::Animation::AnimationSetBindings* bindings
        = m_AnimatorController != nullptr ? m_AnimatorController->GetAnimationSetBindings() : nullptr;
    const animation::AnimationSet* set = bindings != nullptr ? bindings->animationSet : nullptr;
    if (controller == nullptr || memory == nullptr || set == nullptr || set->m_ControllerValueIndex == nullptr
        || controller->m_Values.IsNull() || output.m_NodeState == nullptr
        || set->m_ControllerValueIndexCount != controller->m_Values->m_Count)
        return;
    // Parameters an animation curve drives take the value this evaluation gave them.
    ValueArrayCopy(constant.m_ValuesConstant, output.m_NodeState->m_DynamicValues, controller->m_Values.Get(),
        memory->m_Values.Get(), set->m_ControllerValueIndex);
}

// --- Graph services ------------------------------------------------------------------------------

void AnimatorControllerPlayable::AnimationPlayableAllocate(const AnimationPlayableEvaluationConstant&)
{
    m_Allocated = true;
}

void AnimatorControllerPlayable::CollectAnimatorControllerPlayables(
    dynamic_array<AnimatorControllerPlayable*>& playables)
{
    playables.push_back(this);
    AnimationPlayable::CollectAnimatorControllerPlayables(playables);
}

void AnimatorControllerPlayable::AddObjectUser(UserList& users)
{
    if (m_AnimatorController != nullptr)
        m_AnimatorController->GetObjectUsers().AddUser(users);
    AnimationPlayable::AddObjectUser(users);
}

void AnimatorControllerPlayable::GetAnimationClips(dynamic_array<AnimationClip*>& clips)
{
    if (m_AnimatorController == nullptr || m_Memory.m_ControllerMemory == nullptr)
        return;
    for (const PPtr<AnimationClip>& clip : m_AnimatorController->GetAnimationClips())
        clips.push_back(clip);
}

void AnimatorControllerPlayable::ClearBindings()
{
    SyncControllerConstant();
    AnimationPlayable::ClearBindings();
}

Object* AnimatorControllerPlayable::GetAsset()
{
    return m_AnimatorController;
}

// --- Behaviours ----------------------------------------------------------------------------------

namespace
{
// Clones of a behaviour are the playable's own: hidden, not saved and not editable.
const int kBehaviourCloneHideFlags = 61;

MonoBehaviour* ResolveBehaviour(const PPtr<MonoBehaviour>& behaviour)
{
    return dynamic_pptr_cast<MonoBehaviour>(InstanceIDToObject(behaviour.GetInstanceID()));
}

// Shared behaviours and behaviours without a script class are used as listed, never cloned.
bool IsOwnedPerPlayable(const MonoBehaviour* behaviour)
{
    return behaviour != nullptr && behaviour->GetClass() != nullptr && !behaviour->IsSharedBetweenAnimators();
}

bool IsOfClass(const MonoBehaviour* behaviour, MonoClass* klass)
{
    MonoClass* own = behaviour != nullptr ? behaviour->GetClass() : nullptr;
    return own != nullptr && klass != nullptr && (own == klass || mono_class_is_subclass_of(own, klass, false));
}
} // namespace

AnimatorController* AnimatorControllerPlayable::GetEffectiveAnimatorController() const
{
    return dynamic_pptr_cast<AnimatorController>(
        AnimatorOverrideController::GetEffectiveController(m_AnimatorController));
}

const StateMachineBehaviourVectorDescription*
AnimatorControllerPlayable::GetStateMachineBehaviourVectorDescription() const
{
    const AnimatorController* controller = GetEffectiveAnimatorController();
    return controller != nullptr ? &controller->GetStateMachineBehaviourVectorDescription() : nullptr;
}

void AnimatorControllerPlayable::SetupStateMachineBehaviours(Object* animator)
{
    AnimatorController* controller = GetEffectiveAnimatorController();
    if (controller == nullptr || !m_Behaviours.empty() || m_AnimatorController->GetAsset() == nullptr)
        return;
    const dynamic_array<PPtr<MonoBehaviour>>& listed = controller->GetBehaviours();
    m_Behaviours.reserve(listed.size());
    m_StateMachineBehaviourPlayer.SetOwner(animator);
    m_StateMachineBehaviourPlayer.SetPlayable(this);
    for (const PPtr<MonoBehaviour>& entry : listed)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(entry);
        if (!IsOwnedPerPlayable(behaviour))
        {
            m_Behaviours.push_back(entry);
            continue;
        }
        MonoBehaviour* clone = dynamic_pptr_cast<MonoBehaviour>(&CloneObject(*behaviour));
        if (clone != nullptr)
            clone->SetHideFlags(kBehaviourCloneHideFlags);
        m_Behaviours.push_back(PPtr<MonoBehaviour>(clone));
    }
    AnimationPlayable::SetupStateMachineBehaviours(animator);
}

void AnimatorControllerPlayable::CleanupStateMachineBehaviours()
{
    for (const PPtr<MonoBehaviour>& entry : m_Behaviours)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(entry);
        if (IsOwnedPerPlayable(behaviour))
            DestroyObjectHighLevel(behaviour);
    }
    m_Behaviours.clear();
}

MonoBehaviour* AnimatorControllerPlayable::GetBehaviour(MonoClass* klass) const
{
    for (const PPtr<MonoBehaviour>& entry : m_Behaviours)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(entry);
        if (IsOfClass(behaviour, klass))
            return behaviour;
    }
    return nullptr;
}

dynamic_array<MonoBehaviour*> AnimatorControllerPlayable::GetBehaviours(MonoClass* klass) const
{
    dynamic_array<MonoBehaviour*> found(kMemDynamicArray);
    for (const PPtr<MonoBehaviour>& entry : m_Behaviours)
    {
        MonoBehaviour* behaviour = ResolveBehaviour(entry);
        if (IsOfClass(behaviour, klass))
            found.push_back(behaviour);
    }
    return found;
}

void AnimatorControllerPlayable::DeallocateResources()
{
    if (m_Allocated)
        SetAnimatorController(nullptr);
    AnimationPlayable::DeallocateResources();
}

void AnimatorControllerPlayable::Destroy(memory::Allocator& allocator)
{
    FreeMotionSetMixers();
    AnimationPlayable::Destroy(allocator);
}

// --- Parameters ----------------------------------------------------------------------------------

const ValueConstant* AnimatorControllerPlayable::FindParameter(uint32_t id, GetSetValueResult& result) const
{
    if (!IsInitialized())
    {
        result = kGetSetNotInitialized;
        return nullptr;
    }
    const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    const ValueArrayConstant* values = constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get();
    const int index = values != nullptr ? FindValueIndex(values, id) : -1;
    if (index < 0)
    {
        result = kGetSetParameterNotFound;
        return nullptr;
    }
    result = kGetSetSuccess;
    return &values->m_ValueArray[uint32_t(index)];
}

bool AnimatorControllerPlayable::IsCurveDriven(uint32_t id) const
{
    const VeltoEngine::Animation::AnimationSetBindings* bindings
        = m_AnimatorController != nullptr ? m_AnimatorController->GetAnimationSetBindings() : nullptr;
    const animation::AnimationSet* set = bindings != nullptr ? bindings->animationSet : nullptr;
    const ValueArrayConstant* values = m_Memory.m_ControllerConstant->m_Values.Get();
    const int index = FindValueIndex(values, id);
    return set != nullptr && set->m_ControllerValueIndex != nullptr && index >= 0
        && uint32_t(index) < set->m_ControllerValueIndexCount && set->m_ControllerValueIndex[index] != -1;
}

template<typename T>
GetSetValueResult AnimatorControllerPlayable::GetValue(uint32_t id, T& value, bool (*accepts)(uint32_t)) const
{
    value = T();
    GetSetValueResult result;
    const ValueConstant* parameter = FindParameter(id, result);
    if (parameter == nullptr)
        return result;
    if (!accepts(parameter->m_Type))
        return kGetSetTypeMismatch;
    ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    return values != nullptr && ReadSlot(*values, *parameter, value) ? kGetSetSuccess : kGetSetParameterNotFound;
}

template<typename T>
GetSetValueResult AnimatorControllerPlayable::SetValue(uint32_t id, const T& value, bool (*accepts)(uint32_t))
{
    GetSetValueResult result;
    const ValueConstant* parameter = FindParameter(id, result);
    if (parameter == nullptr)
        return result;
    if (IsCurveDriven(id))
        return kGetSetControlledByCurve;
    if (!accepts(parameter->m_Type))
        return kGetSetTypeMismatch;
    ValueArray* values = m_Memory.m_ControllerMemory->m_Values.Get();
    return values != nullptr && WriteSlot(*values, *parameter, value) ? kGetSetSuccess : kGetSetParameterNotFound;
}

GetSetValueResult AnimatorControllerPlayable::GetFloat(uint32_t id, float& value) const
{
    return GetValue(id, value, &AcceptsFloat);
}
GetSetValueResult AnimatorControllerPlayable::SetFloat(uint32_t id, const float& value)
{
    return SetValue(id, value, &AcceptsFloat);
}
GetSetValueResult AnimatorControllerPlayable::GetInteger(uint32_t id, int& value) const
{
    return GetValue(id, value, &AcceptsInt);
}
GetSetValueResult AnimatorControllerPlayable::SetInteger(uint32_t id, const int& value)
{
    return SetValue(id, value, &AcceptsInt);
}
GetSetValueResult AnimatorControllerPlayable::GetBool(uint32_t id, bool& value) const
{
    return GetValue(id, value, &AcceptsBool);
}
GetSetValueResult AnimatorControllerPlayable::SetBool(uint32_t id, const bool& value)
{
    return SetValue(id, value, &AcceptsBool);
}
GetSetValueResult AnimatorControllerPlayable::SetTrigger(uint32_t id)
{
    return SetBool(id, true);
}
GetSetValueResult AnimatorControllerPlayable::ResetTrigger(uint32_t id)
{
    return SetBool(id, false);
}

GetSetValueResult AnimatorControllerPlayable::ParameterControlledByCurve(uint32_t id) const
{
    GetSetValueResult result;
    if (FindParameter(id, result) == nullptr)
        return result;
    return IsCurveDriven(id) ? kGetSetControlledByCurve : kGetSetSuccess;
}

bool AnimatorControllerPlayable::HasParameter(uint32_t id) const
{
    GetSetValueResult result;
    return FindParameter(id, result) != nullptr;
}

int AnimatorControllerPlayable::InstanceIDForMessages() const
{
    return m_AnimatorController != nullptr ? m_AnimatorController->GetInstanceID() : 0;
}

void AnimatorControllerPlayable::ValidateParameterString(GetSetValueResult result, const char* name) const
{
    const int instanceID = InstanceIDForMessages();
    if ((result & kGetSetTypeMismatch) != 0)
        DebugStringToFileFormatted(
            kLogModeWarning, __FILE__, __LINE__, instanceID, "Parameter type '%s' does not match.", name);
    if ((result & kGetSetParameterNotFound) != 0)
        DebugStringToFileFormatted(
            kLogModeWarning, __FILE__, __LINE__, instanceID, "Parameter '%s' does not exist.", name);
    if ((result & kGetSetNotInitialized) != 0)
        DebugStringToFileFormatted(
            kLogModeWarning, __FILE__, __LINE__, instanceID, "Animator has not been initialized.");
    if ((result & kGetSetControlledByCurve) != 0)
        DebugStringToFileFormatted(
            kLogModeWarning, __FILE__, __LINE__, instanceID, "Parameter '%s' is controlled by a curve.", name);
}

void AnimatorControllerPlayable::ValidateParameterID(GetSetValueResult result, uint32_t id) const
{
    char name[32];
    std::snprintf(name, sizeof(name), "Hash %d", int(id));
    ValidateParameterString(result, name);
}

std::vector<AnimatorControllerParameter> AnimatorControllerPlayable::GetParameters() const
{
    std::vector<AnimatorControllerParameter> parameters;
    if (!IsInitialized())
        return parameters;
    const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    const ValueArrayConstant* values = constant->m_Values.IsNull() ? nullptr : constant->m_Values.Get();
    ValueArray* defaults = constant->m_DefaultValues.IsNull() ? nullptr : constant->m_DefaultValues.Get();
    for (uint32_t i = 0; values != nullptr && i < values->m_Count; ++i)
    {
        const ValueConstant& value = values->m_ValueArray[i];
        AnimatorControllerParameter parameter;
        parameter.m_Name = ResolveHash(value.m_ID);
        parameter.m_Type = AnimatorControllerParameterType(value.m_Type);
        if (defaults != nullptr)
        {
            if (value.m_Type == kFloatType)
                ReadSlot(*defaults, value, parameter.m_DefaultFloat);
            else if (value.m_Type == kInt32Type)
                ReadSlot(*defaults, value, parameter.m_DefaultInt);
            else if (value.m_Type == kBoolType)
                ReadSlot(*defaults, value, parameter.m_DefaultBool);
        }
        parameters.push_back(parameter);
    }
    return parameters;
}

VeltoStr AnimatorControllerPlayable::ResolveHash(uint32_t id) const
{
    return m_AnimatorController != nullptr ? m_AnimatorController->StringFromID(id) : VeltoStr();
}

// --- Layers and states ---------------------------------------------------------------------------

int AnimatorControllerPlayable::GetLayerCount() const
{
    return IsInitialized() ? int(m_Memory.m_ControllerConstant->m_LayerCount) : 0;
}

bool AnimatorControllerPlayable::ValidateLayerIndex(int layer) const
{
    if (!IsInitialized())
        return false;
    if (layer < 0 || layer >= GetLayerCount())
    {
        DebugStringToFileFormatted(
            kLogModeWarning, __FILE__, __LINE__, InstanceIDForMessages(), "Invalid Layer Index '%d'", layer);
        return false;
    }
    return true;
}

VeltoStr AnimatorControllerPlayable::GetLayerName(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return VeltoStr();
    const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, layer);
    return entry != nullptr ? ResolveHash(entry->m_Binding) : VeltoStr();
}

int AnimatorControllerPlayable::GetLayerIndex(const char* name) const
{
    const animation::ControllerConstant* constant = IsInitialized() ? m_Memory.m_ControllerConstant : nullptr;
    if (constant == nullptr || name == nullptr)
        return -1;
    crc32 hash;
    hash.process_block(name, name + std::min(std::strlen(name), kLayerNameLength));
    const uint32_t id = hash.checksum();
    for (uint32_t l = 0; l < constant->m_LayerCount; ++l)
    {
        const animation::LayerConstant* layer = LayerAt(constant, int(l));
        if (layer != nullptr && layer->m_Binding == id)
            return int(l);
    }
    return -1;
}

float AnimatorControllerPlayable::GetLayerWeight(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return layer == 0 ? 1.0f : 0.0f;
    const animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    return uint32_t(layer) < memory->m_LayerCount ? memory->m_LayerWeights[uint32_t(layer)] : 0.0f;
}

void AnimatorControllerPlayable::SetLayerWeight(int layer, float weight)
{
    if (!ValidateLayerIndex(layer))
        return;
    animation::ControllerMemory* memory = m_Memory.m_ControllerMemory;
    if (uint32_t(layer) < memory->m_LayerCount)
        memory->m_LayerWeights[uint32_t(layer)] = weight;
}

bool AnimatorControllerPlayable::IsInTransition(int layer) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    return memory != nullptr && memory->m_InTransition;
}

bool AnimatorControllerPlayable::HasState(int layer, uint32_t stateID) const
{
    return ValidateLayerIndex(layer) && statemachine::GetStateIndex(GetStateMachineConstant(layer), stateID) != -1;
}

bool AnimatorControllerPlayable::ValidateGoToState(int& layer, uint32_t& stateID) const
{
    if (!IsInitialized())
        return false;
    const animation::ControllerConstant* constant = m_Memory.m_ControllerConstant;
    if (layer == -1)
    {
        int stateIndex = -1;
        if (stateID == 0)
            layer = 0;
        else if (!GetLayerAndStateIndex(constant, stateID, &layer, &stateIndex))
            DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, InstanceIDForMessages(),
                "Animator.GotoState: State could not be found");
    }
    if (!ValidateLayerIndex(layer))
        return false;
    const animation::LayerConstant* entry = LayerAt(constant, layer);
    if (entry == nullptr || entry->m_StateMachineIndex == 0xFFFFFFFFu)
        return false;
    if (entry->m_StateMachineIndex >= constant->m_StateMachineCount)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, InstanceIDForMessages(),
            "Animator.GotoState: Cannot find statemachine");
        return false;
    }
    if (entry->m_StateMachineMotionSetIndex != 0)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, InstanceIDForMessages(),
            "Calling Animator.GotoState on Synchronize layer");
        return false;
    }
    return true;
}

void AnimatorControllerPlayable::GotoState(
    int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    animation::GotoStateRecord record;
    record.m_StateID = stateID;
    record.m_NormalizedTime = normalizedTime;
    record.m_TransitionDuration = transitionDuration;
    record.m_TransitionTime = transitionTime;
    RequestGoto(layer, record);
}

void AnimatorControllerPlayable::GotoStateInFixedTime(
    int layer, uint32_t stateID, float fixedTime, float transitionDuration, float transitionTime)
{
    animation::GotoStateRecord record;
    record.m_StateID = stateID;
    record.m_TransitionDuration = transitionDuration;
    record.m_TransitionTime = transitionTime;
    record.m_FixedTime = fixedTime < -std::numeric_limits<float>::max() ? 0.0f : fixedTime;
    record.m_FixedDuration = true;
    RequestGoto(layer, record);
}

void AnimatorControllerPlayable::RequestGoto(int layer, animation::GotoStateRecord record)
{
    if (!ValidateGoToState(layer, record.m_StateID))
        return;
    statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    animation::ControllerInput* input = m_Memory.m_ControllerInput;
    if (memory == nullptr || uint32_t(layer) >= input->m_LayerCount)
        return;
    if (!record.m_FixedDuration && record.m_NormalizedTime < -std::numeric_limits<float>::max())
    {
        // No time given: the state already playing keeps playing, another one starts at 0.
        const statemachine::StateMachineConstant* machine = GetStateMachineConstant(layer);
        const statemachine::StateConstant* current
            = machine != nullptr && memory->m_CurrentStateIndex < machine->m_StateConstantCount
            ? machine->m_StateConstantArray[memory->m_CurrentStateIndex].Get()
            : nullptr;
        const uint32_t id = record.m_StateID;
        if (current != nullptr && (id == current->m_NameID || id == current->m_PathID || id == current->m_FullPathID))
            return;
        record.m_NormalizedTime = 0.0f;
    }
    memory->m_ActiveGotoState = true;
    input->m_GotoStates[layer] = record;
}

bool AnimatorControllerPlayable::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (memory == nullptr)
        return false;
    uint32_t state = 0xFFFFFFFFu;
    if (which == kCurrentState)
        state = memory->m_CurrentStateIndex;
    else if (which == kNextState && memory->m_InTransition)
        state = memory->m_NextStateIndex;
    else if (which == kExitState)
        state = memory->m_ExitStateIndex;
    return GetAnimatorStateInfoFromStateIndex(layer, state, info);
}

bool AnimatorControllerPlayable::GetAnimatorStateInfoFromStateIndex(
    int layer, uint32_t stateIndex, AnimatorStateInfo& info) const
{
    const statemachine::StateMachineConstant* machine = GetStateMachineConstant(layer);
    const statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (machine == nullptr || memory == nullptr || stateIndex >= machine->m_StateConstantCount)
        return false;
    const statemachine::StateConstant* state = machine->m_StateConstantArray[stateIndex].Get();
    if (state == nullptr)
        return false;
    info.m_NameHash = state->m_NameID;
    info.m_PathHash = state->m_PathID;
    info.m_FullPathHash = state->m_FullPathID;
    if (stateIndex == memory->m_CurrentStateIndex)
    {
        info.m_NormalizedTime = memory->m_CurrentStatePreviousTime;
        info.m_Length = memory->m_CurrentStateDuration;
        info.m_SpeedMultiplier = memory->m_CurrentStateSpeedModifier;
    }
    else if (stateIndex == memory->m_NextStateIndex)
    {
        info.m_NormalizedTime = memory->m_NextStatePreviousTime;
        info.m_Length = memory->m_NextStateDuration;
        info.m_SpeedMultiplier = memory->m_NextStateSpeedModifier;
    }
    else
    {
        info.m_NormalizedTime = 1.0f;
        info.m_Length = memory->m_ExitStateDuration;
        info.m_SpeedMultiplier = memory->m_ExitStateSpeedModifier;
    }
    info.m_Speed = state->m_Speed;
    info.m_TagHash = state->m_TagID;
    info.m_Loop = state->m_Loop ? 1 : 0;
    return true;
}

VeltoStr AnimatorControllerPlayable::GetAnimatorStateName(int layer, bool current) const
{
    if (!ValidateLayerIndex(layer))
        return VeltoStr();
    const statemachine::StateMachineConstant* machine = GetStateMachineConstant(layer);
    const statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (machine == nullptr || memory == nullptr || (!current && !memory->m_InTransition))
        return VeltoStr();
    const uint32_t index = current ? memory->m_CurrentStateIndex : memory->m_NextStateIndex;
    if (index >= machine->m_StateConstantCount || machine->m_StateConstantArray[index].IsNull())
        return VeltoStr();
    return ResolveHash(machine->m_StateConstantArray[index]->m_PathID);
}

bool AnimatorControllerPlayable::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    const statemachine::StateMachineMemory* memory = GetStateMachineMemory(layer);
    if (memory == nullptr || !memory->m_InTransition)
        return false;
    if (const statemachine::TransitionConstant* transition
        = statemachine::GetTransitionConstant(GetStateMachineConstant(layer), memory))
    {
        info.m_FullPathHash = transition->m_FullPathID;
        info.m_UserNameHash = transition->m_UserID;
        info.m_NameHash = transition->m_ID;
        info.m_AnyState = statemachine::IsCurrentTransitionAnyState(memory) ? 1 : 0;
        info.m_TransitionType = int32_t(memory->m_TransitionType);
    }
    else
    {
        // Started by a goto request.
        info.m_FullPathHash = 0;
        info.m_UserNameHash = 0;
        info.m_NameHash = 0;
        info.m_AnyState = 1;
        info.m_TransitionType = 0;
    }
    info.m_NormalizedTime = memory->m_TransitionTime;
    return true;
}

bool AnimatorControllerPlayable::GetAnimatorClipInfo(
    int layer, bool current, dynamic_array<AnimatorClipInfo>& clips) const
{
    if (!ValidateLayerIndex(layer))
        return false;
    Playable* motionSetMixer = GetStateMachineMixer(layer);
    const animation::LayerConstant* entry = LayerAt(m_Memory.m_ControllerConstant, layer);
    const animation::ControllerWorkspace* workspace = m_Memory.m_ControllerWorkspace;
    if (motionSetMixer == nullptr || entry == nullptr || workspace == nullptr
        || entry->m_StateMachineIndex >= workspace->m_StateMachineCount)
        return false;
    const statemachine::StateMachineOutput* output = workspace->m_StateMachineOutputs[entry->m_StateMachineIndex];
    const float x = motionSetMixer->GetInputWeight(0);
    // While the current state is being left its clips are reported from the next side's share.
    const int side = !current
            || (output != nullptr && (output->m_CurrentMessage & statemachine::kStateMachineMessageStateExit) != 0)
        ? 1
        : 0;
    if (motionSetMixer->GetInputCount() <= side)
        return false;
    const AnimationPlayable* stateMixer = static_cast<AnimationPlayable*>(motionSetMixer)->GetAnimationInput(side);
    if (stateMixer == nullptr)
        return false;
    const float share = side == 1 ? 1.0f - x : 1.0f - (1.0f - x);
    clips.reserve(clips.size() + size_t(stateMixer->GetInputCount()));
    for (int port = 0; port < stateMixer->GetInputCount(); ++port)
    {
        AnimationPlayable* input = stateMixer->GetAnimationInput(port);
        AnimationClip* clip = input != nullptr ? dynamic_cast<AnimationClip*>(input->GetAsset()) : nullptr;
        const float weight = stateMixer->GetInputWeight(port);
        if (clip != nullptr && weight != 0.0f)
            clips.push_back(AnimatorClipInfo { clip->GetInstanceID(), share * weight });
    }
    return true;
}
