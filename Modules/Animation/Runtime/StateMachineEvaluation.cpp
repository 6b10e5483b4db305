#include "Modules/Animation/Runtime/StateMachineEvaluation.h"

#include "Modules/Animation/Animator/AnimationClipOverride.h"
#include "Modules/Animation/Animator/AnimationClipPlayable.h"
#include "Modules/Animation/Animator/AnimationMixerPlayable.h"
#include "Modules/Animation/Animator/AnimationPosePlayable.h"
#include "Modules/Animation/Animator/PlayableInputPorts.h"
#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Runtime/AnimationSet.h"
#include "Modules/Animation/Runtime/BlendTree.h"
#include "Modules/Animation/Runtime/ValueArray.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvora
{
namespace statemachine
{
namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
const uint32_t kEntrySelectorTransition = 2;
const uint32_t kExitSelectorTransition = 4;

const StateConstant* StateAt(const StateMachineConstant& constant, uint32_t index)
{
    if (index >= constant.m_StateConstantCount || constant.m_StateConstantArray.IsNull())
        return nullptr;
    return constant.m_StateConstantArray[index].Get();
}

// The motion-set mixer of motion set k, or null.
Playable* MotionSetMixer(const StateMachineOutput& output, uint32_t k)
{
    return output.m_MotionSetPlayables != nullptr ? output.m_MotionSetPlayables[k] : nullptr;
}

int SidePort(bool current)
{
    return current ? 0 : 1;
}

// The side's state mixer below a motion-set mixer, or null.
AnimationPlayable* SideMixer(Playable* motionSetMixer, bool current)
{
    if (motionSetMixer == nullptr)
        return nullptr;
    const dynamic_array<PortConnection>& ports = InputPortsOf(*motionSetMixer);
    return ports.size() > size_t(SidePort(current)) ? AnimationPlayableOf(ports[size_t(SidePort(current))]) : nullptr;
}

// The clip playable on a port when it plays a clip, or null.
AnimationClipPlayable* ClipInput(const PortConnection& port)
{
    AnimationPlayable* input = AnimationPlayableOf(port);
    AnimationClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr;
    return clip != nullptr && clip->GetClip() != nullptr ? clip : nullptr;
}

// The parameter's entry when the constant names it with one of the two types and its slot lies
// inside the values' array of that type.
const ValueConstant* FindTypedParameter(const ValueArrayConstant& constant, const ValueArray* values, uint32_t id,
    uint32_t type, uint32_t otherType, uint32_t slotCount)
{
    if (id == 0 || values == nullptr)
        return nullptr;
    const int entry = FindValueIndex(&constant, id);
    if (entry < 0)
        return nullptr;
    const ValueConstant& value = constant.m_ValueArray[uint32_t(entry)];
    return (value.m_Type == type || value.m_Type == otherType) && value.m_Index < slotCount ? &value : nullptr;
}

bool ReadFloat(const ValueArrayConstant& constant, const ValueArray* values, uint32_t id, float& out)
{
    if (id == 0)
        return false; // most states read no parameter: no call to look it up
    const ValueConstant* value = FindTypedParameter(
        constant, values, id, kFloatType, kFloatType, values != nullptr ? values->m_FloatCount : 0);
    if (value != nullptr)
        out = values->m_FloatValues[value->m_Index];
    return value != nullptr;
}

bool ReadBool(const ValueArrayConstant& constant, const ValueArray* values, uint32_t id, bool& out)
{
    if (id == 0)
        return false;
    const ValueConstant* value = FindTypedParameter(
        constant, values, id, kBoolType, kTriggerType, values != nullptr ? values->m_BoolCount : 0);
    if (value != nullptr)
        out = values->m_BoolValues[value->m_Index] != 0;
    return value != nullptr;
}

float MotionSetWeight(const StateMachineInput& input, uint32_t k)
{
    if (input.m_MotionSetWeights == nullptr)
        return k == 0 ? 1.0f : 0.0f;
    return input.m_MotionSetWeights[k];
}

uint32_t MotionSetCount(const StateMachineConstant& constant, const StateMachineOutput& output)
{
    return output.m_MotionSetPlayables != nullptr ? constant.m_MotionSetCount : 0;
}

// Puts source into the port of target, adding empty ports up to it.
void ConnectToPort(Playable* source, Playable* target, int port)
{
    while (target->GetInputCount() <= port)
        AnimationPlayable::ConnectNoTopologyChange(nullptr, target, -1, -1);
    AnimationPlayable::ConnectNoTopologyChange(source, target, -1, port);
}

void DestroyPort(Playable* target, int port, memory::Allocator& allocator)
{
    if (target->GetInputCount() <= port)
        return;
    Playable* source = target->GetInput(port).playable;
    if (!IsRealPlayable(source))
        return;
    AnimationPlayable::DisconnectNoTopologyChange(target, port);
    DestroyStateMixer(source, allocator);
}

// The settings a leaf of the state's tree gives the leaf's clip playable, with the state's own.
void WriteLeafSettings(AnimationClipPlayable& clip, const StateConstant& state, bool mirror, float cycleOffset,
    float leafTimeScale, bool leafMirror, float leafCycleOffset)
{
    AnimationClipPlayable::Memory& clipMemory = clip.GetMemory();
    clipMemory.m_Speed = leafTimeScale * state.m_Speed;
    clipMemory.m_Mirror = mirror != leafMirror;
    clipMemory.m_CycleOffset = cycleOffset + leafCycleOffset + GetMirrorOffset(mirror);
    clipMemory.m_NameHash = state.m_NameID;
    clipMemory.m_PathHash = state.m_PathID;
    clipMemory.m_FullPathHash = state.m_FullPathID;
    clipMemory.m_TagHash = state.m_TagID;
    clipMemory.m_Loop = state.m_Loop ? 1 : 0;
}

// Every leaf's settings on the clip playable of its port: the tree's leaves, in node order, are
// the ports of the state mixer made for it.
void WriteTreeLeafSettings(const dynamic_array<PortConnection>& ports, const animation::BlendTreeConstant& tree,
    const StateConstant& state, bool mirror, float cycleOffset)
{
    if (tree.m_NodeArray.IsNull())
        return;
    uint32_t leaf = 0;
    for (uint32_t n = 0; n < tree.m_NodeCount && leaf < ports.size(); ++n)
    {
        const animation::BlendTreeNodeConstant* node = tree.m_NodeArray[n].Get();
        if (node == nullptr || !node->IsLeaf())
            continue;
        AnimationPlayable* input = AnimationPlayableOf(ports[leaf++]);
        if (AnimationClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr)
            WriteLeafSettings(
                *clip, state, mirror, cycleOffset, node->LeafTimeScale(), node->m_Mirror, node->m_CycleOffset);
    }
}

// The record made over for the state, tree, mirror and cycle offset, every leaf's settings written
// to its clip: out of line, as every frame of a state mixer but its first finds the record made.
__attribute__((noinline)) void RemakeClipSettings(AnimationMixerPlayable& stateMixer,
    AnimationMixerPlayable::ClipSettingsRecord& record, const animation::BlendTreeConstant& tree,
    const StateConstant& state, bool mirror, float cycleOffset)
{
    record.m_State = &state;
    record.m_Tree = &tree;
    record.m_InputsVersion = stateMixer.GetInputsVersion();
    record.m_CycleOffset = cycleOffset;
    record.m_Mirror = mirror;
    const dynamic_array<PortConnection>& ports = InputPortsOf(stateMixer);
    // A mixer of more ports than the record packs leaves its clips to the walk over the ports.
    record.m_ClipPorts = ports.size() <= size_t(record.kPackedClips) ? uint32_t(ports.size()) : ~0u;
    for (uint32_t p = 0; p < ports.size() && p < uint32_t(record.kPackedClips); ++p)
    {
        AnimationPlayable* input = AnimationPlayableOf(ports[p]);
        record.m_Clips[p] = input != nullptr ? input->AsClipPlayable() : nullptr;
    }
    WriteTreeLeafSettings(ports, tree, state, mirror, cycleOffset);
}

// The record of the settings the mixer's clips hold, made over when the state, the tree, the
// mirror, the cycle offset or the ports (or what sits on them) differ from those it was made for;
// null when the node is no mixer.
__attribute__((always_inline)) inline AnimationMixerPlayable::ClipSettingsRecord* ClipSettings(AnimationPlayable& mixer,
    const animation::BlendTreeConstant& tree, const StateConstant& state, bool mirror, float cycleOffset)
{
    AnimationMixerPlayable* stateMixer = mixer.AsMixerPlayable();
    if (stateMixer == nullptr)
        return nullptr;
    AnimationMixerPlayable::ClipSettingsRecord& record = stateMixer->GetClipSettingsRecord();
    // A cycle offset that is not a number equals none: its clips are written every frame.
    // Every change of the ports, their count included, raises the mixer's inputs version.
    if (record.m_State != &state || record.m_Tree != &tree || record.m_InputsVersion != stateMixer->GetInputsVersion()
        || record.m_Mirror != mirror || !(record.m_CycleOffset == cycleOffset))
        RemakeClipSettings(*stateMixer, record, tree, state, mirror, cycleOffset);
    return &record;
}

// The tree's result on the side's state mixer: every input's weight, 0 for the leaves the tree
// left out and each entry's weight for the others (a negative one refused, as SetInputWeight
// refuses it). A state mixer's clips hold their leaves' settings from its record; on another node
// each entry's clip is given its settings every time. Returns the mixer's record, or null for
// another node.
__attribute__((always_inline)) inline AnimationMixerPlayable::ClipSettingsRecord* ApplyBlendTreeOutput(
    AnimationPlayable& mixer, const animation::BlendTreeConstant& tree, const animation::BlendTreeOutput& treeOutput,
    const StateConstant& state, bool mirror, float cycleOffset)
{
    dynamic_array<PortConnection>& ports = WritableInputPortsOf(mixer);
    const uint32_t portCount = uint32_t(ports.size());
    for (PortConnection& port : ports)
        port.weight = 0.0f;
    AnimationMixerPlayable::ClipSettingsRecord* record = ClipSettings(mixer, tree, state, mirror, cycleOffset);
    const animation::BlendTreeOutputEntry* const entries = treeOutput.m_Entries;
    const uint32_t entryCount = treeOutput.m_MaxEntries;
    PortConnection* const portData = ports.data();
    if (record != nullptr)
    {
        // The record's clips already hold their settings: only the weights are written.
        for (uint32_t e = 0; e < entryCount && entries[e].m_ClipID != animation::kBlendTreeNoID; ++e)
            if (entries[e].m_InputIndex < portCount && !(entries[e].m_Weight < 0.0f))
                portData[entries[e].m_InputIndex].weight = entries[e].m_Weight;
        return record;
    }
    for (uint32_t e = 0; e < entryCount; ++e)
    {
        const animation::BlendTreeOutputEntry& entry = entries[e];
        if (entry.m_ClipID == animation::kBlendTreeNoID)
            break;
        if (entry.m_InputIndex >= portCount)
            continue;
        PortConnection& port = portData[entry.m_InputIndex];
        if (!(entry.m_Weight < 0.0f))
            port.weight = entry.m_Weight;
        AnimationPlayable* leaf = AnimationPlayableOf(port);
        if (AnimationClipPlayable* clip = leaf != nullptr ? leaf->AsClipPlayable() : nullptr)
            WriteLeafSettings(
                *clip, state, mirror, cycleOffset, entry.m_TimeScale, entry.m_Mirror, entry.m_CycleOffset);
    }
    return record;
}

// A clip playable on the port reads no message; it is returned, or null for another node.
AnimationClipPlayable* RestartMessage(const PortConnection& port)
{
    AnimationPlayable* input = AnimationPlayableOf(port);
    AnimationClipPlayable* clip = input != nullptr ? input->AsClipPlayable() : nullptr;
    if (clip != nullptr)
        clip->GetMemory().m_Message = kNoStateMachineMessage;
    return clip;
}

Playable* CreateCapturingPose(memory::Allocator& allocator)
{
    AnimationPosePlayable* pose = allocator.Construct<AnimationPosePlayable>();
    if (pose != nullptr)
        pose->RequestCapture();
    return pose;
}

// A port's weight written in place, as SetInputWeight writes it (a missing port or a negative
// weight left alone): the machine sets its motion-set mixers' two weights every frame.
inline void SetPortWeight(Playable& mixer, int port, float weight)
{
    dynamic_array<PortConnection>& ports = WritableInputPortsOf(mixer);
    if (static_cast<size_t>(port) < ports.size() && !(weight < 0.0f))
        ports[size_t(port)].weight = weight;
}

// Asked after every callback a frame may run: inline, as the machine asks it several times a frame.
inline bool Disabled(const StateMachineInput* input)
{
    return input != nullptr && input->m_BehaviourPlayer != nullptr && !input->m_BehaviourPlayer->IsSenderEnabled();
}
} // namespace

bool IsDisabled(const StateMachineInput* input)
{
    return Disabled(input);
}

Playable* CreateStateMixer(const StateConstant* state, const StateMachineInput& input, uint32_t motionSet)
{
    memory::Allocator& allocator = *input.m_Allocator;
    AnimationMixerPlayable* mixer = allocator.Construct<AnimationMixerPlayable>();
    if (mixer == nullptr || state == nullptr)
        return mixer;
    const animation::BlendTreeConstant* tree = GetBlendTreeConstant(*state, motionSet);
    if (tree == nullptr || tree->m_NodeArray.IsNull())
        return mixer;
    const animation::AnimationSet* set = input.m_AnimationSet;
    for (uint32_t n = 0; n < tree->m_NodeCount; ++n)
    {
        const animation::BlendTreeNodeConstant* node = tree->m_NodeArray[n].Get();
        if (node == nullptr || !node->IsLeaf())
            continue;
        AnimationClip* clip
            = set != nullptr && node->m_ClipID < set->m_ClipCount ? set->m_ClipEntries[node->m_ClipID].m_Clip : nullptr;
        if (clip != nullptr && input.m_ClipOverrides != nullptr)
            for (const AnimationClipOverride& entry : *input.m_ClipOverrides)
                if (entry.m_OriginalClip.GetInstanceID() == clip->GetInstanceID())
                {
                    if (AnimationClip* replacement = entry.m_OverrideClip)
                        clip = replacement;
                    break;
                }
        AnimationClipPlayable* playable = allocator.Construct<AnimationClipPlayable>();
        if (playable == nullptr)
            break;
        playable->SetClip(clip);
        playable->SetPlayState(kPlayStatePaused);
        AnimationPlayable::ConnectNoTopologyChange(playable, mixer, -1, -1);
    }
    return mixer;
}

void DestroyStateMixer(Playable* mixer, memory::Allocator& allocator)
{
    AnimationPlayable* playable = IsRealPlayable(mixer) ? mixer->AsAnimationPlayable() : nullptr;
    if (playable == nullptr)
        return;
    playable->DeallocateResourcesRecursive();
    playable->DestroyRecursive(allocator);
}

void StartState(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory, bool current)
{
    const StateConstant* state = StateAt(constant, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    for (uint32_t k = 0; k < MotionSetCount(constant, output); ++k)
    {
        Playable* motionSetMixer = MotionSetMixer(output, k);
        if (motionSetMixer == nullptr)
            continue;
        DestroyPort(motionSetMixer, SidePort(current), *input.m_Allocator);
        if (Playable* mixer = CreateStateMixer(state, input, k))
            ConnectToPort(mixer, motionSetMixer, SidePort(current));
    }
}

void EndTransition(const StateMachineConstant& constant, const StateMachineInput& input, StateMachineOutput& output,
    StateMachineMemory& memory)
{
    for (uint32_t k = 0; k < MotionSetCount(constant, output); ++k)
    {
        Playable* motionSetMixer = MotionSetMixer(output, k);
        if (motionSetMixer == nullptr || motionSetMixer->GetInputCount() < 2)
            continue;
        DestroyPort(motionSetMixer, 0, *input.m_Allocator);
        Playable* next = motionSetMixer->GetInput(1).playable;
        if (IsRealPlayable(next))
        {
            AnimationPlayable::DisconnectNoTopologyChange(motionSetMixer, 1);
            AnimationPlayable::ConnectNoTopologyChange(next, motionSetMixer, -1, 0);
        }
        // The emptied port no longer takes part in the blend.
        motionSetMixer->SetInputWeight(1, 0.0f);
    }
    memory.m_EndTransitionPending = false;
}

namespace
{
// In place where a frame asks it every time (the next side outside a transition, which holds no
// state mixer): the call's set-up would cost more than the look at the side's port.
__attribute__((always_inline)) inline void SetSideMessages(
    uint32_t message, const StateMachineConstant& constant, StateMachineOutput& output, bool current)
{
    for (uint32_t k = 0; k < MotionSetCount(constant, output); ++k)
    {
        Playable* motionSetMixer = MotionSetMixer(output, k);
        if (motionSetMixer == nullptr || InputPortsOf(*motionSetMixer).size() <= size_t(SidePort(current)))
            return;
        AnimationPlayable* mixer = SideMixer(motionSetMixer, current);
        if (mixer == nullptr || mixer->AsMixerPlayable() == nullptr)
            continue;
        for (const PortConnection& port : InputPortsOf(*mixer))
            if (AnimationPlayable* child = AnimationPlayableOf(port))
                child->SetStateMachineMessage(port.weight > 0.0f ? message : kNoStateMachineMessage);
    }
}
} // namespace

void SetMessageOnChildStates(
    uint32_t message, const StateMachineConstant& constant, StateMachineOutput& output, bool current)
{
    SetSideMessages(message, constant, output, current);
}

namespace
{
// The side's inputs of non-zero weight in a motion set, counted up to enough.
inline uint32_t CountActiveChildren(const StateMachineOutput& output, const StateMachineMemory& memory,
    uint32_t motionSet, bool current, uint32_t enough)
{
    if (current && memory.m_InInterruptedTransition)
        return 1;
    AnimationPlayable* mixer = SideMixer(MotionSetMixer(output, motionSet), current);
    if (mixer == nullptr)
        return 0;
    uint32_t active = 0;
    for (const PortConnection& port : InputPortsOf(*mixer))
        if (port.weight != 0.0f && ++active == enough)
            break;
    return active;
}

// Whether the side plays anything in a motion set: the walk stops at the first weighted input.
inline bool HasActiveChild(
    const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet, bool current)
{
    return CountActiveChildren(output, memory, motionSet, current, 1) != 0;
}
} // namespace

uint32_t GetActiveChildCount(
    const StateMachineOutput& output, const StateMachineMemory& memory, uint32_t motionSet, bool current)
{
    return CountActiveChildren(output, memory, motionSet, current, std::numeric_limits<uint32_t>::max());
}

namespace
{
// How many of a state's trees its evaluation keeps from their look-up for the walk that writes
// their results (more motion sets look theirs up again).
const uint32_t kKeptTrees = 4;

// The state's trees, evaluated in place by the state's evaluation every frame: forced inline, as
// the call's set-up is a fair share of a one-tree state's own work. The first kKeptTrees trees
// looked up go to kept when it is given.
__attribute__((always_inline)) inline float EvaluateStateTrees(const StateConstant& state, StateWorkspace& workspace,
    const ValueArrayConstant& values, const StateMachineInput& input, const animation::BlendTreeConstant** kept)
{
    const uint32_t motionSets = std::min(state.m_BlendTreeCount, workspace.m_MotionSetCount);
    // Motion set k's tree evaluated into its output; its duration in seconds.
    const auto evaluate = [&](uint32_t k, const animation::BlendTreeConstant& tree)
    {
        animation::BlendTreeInput& treeInput = *workspace.m_BlendTreeInputs[k];
        animation::BlendTreeOutput& treeOutput = *workspace.m_BlendTreeOutputs[k];
        treeInput.m_ValuesConstant = &values;
        treeInput.m_Values = input.m_Values;
        animation::EvaluateBlendTree(
            tree, treeInput, treeOutput, *workspace.m_BlendTreeWorkspaces[k], input.m_AnimationSet);
        return treeOutput.m_TreeDuration;
    };
    float duration = 0.0f;
    if (motionSets == 1)
    {
        // Most states play one motion set, whose timing no later one hides.
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, 0);
        if (kept != nullptr)
            kept[0] = tree;
        if (tree != nullptr)
            duration += evaluate(0, *tree) * MotionSetWeight(input, 0);
        return duration;
    }
    for (uint32_t k = 0; k < motionSets; ++k)
    {
        const animation::BlendTreeConstant* tree = GetBlendTreeConstant(state, k);
        if (kept != nullptr && k < kKeptTrees)
            kept[k] = tree;
        if (tree == nullptr)
            continue;
        const float treeDuration = evaluate(k, *tree);

        // A later motion set of full weight hides this one's timing.
        float hidden = 1.0f;
        for (uint32_t j = k + 1; j < motionSets; ++j)
            if (GetBlendTreeConstant(state, j) != nullptr)
                hidden *= 1.0f - MotionSetWeight(input, j);
        duration += treeDuration * MotionSetWeight(input, k) * hidden;
    }
    return duration;
}
} // namespace

float DoBlendTreeEvaluation(const StateConstant& state, StateWorkspace& workspace, const ValueArrayConstant& values,
    const StateMachineInput& input)
{
    return EvaluateStateTrees(state, workspace, values, input, nullptr);
}

namespace
{
// One side's state, evaluated in place by the frame's evaluation for each side: forced inline, as
// the call's set-up and the spills of its many arguments are a fair share of a side's own work, and
// each side's copy folds the choice of its memory fields.
__attribute__((always_inline)) inline void EvaluateStateInPlace(const ValueArrayConstant& values,
    const StateConstant& state, const StateMachineInput& input, StateMachineMemory& memory, StateOutput& stateOutput,
    StateWorkspace& workspace, bool current, bool gotoStarted)
{
    float& sideTime = current ? memory.m_CurrentStatePreviousTime : memory.m_NextStatePreviousTime;
    float& sideDuration = current ? memory.m_CurrentStateDuration : memory.m_NextStateDuration;
    float& sideSpeed = current ? memory.m_CurrentStateSpeedModifier : memory.m_NextStateSpeedModifier;

    const animation::BlendTreeConstant* kept[kKeptTrees] = {};
    float treeDuration = EvaluateStateTrees(state, workspace, values, input, kept);
    if (treeDuration == 0.0f)
        treeDuration = 1.0f;
    float speed = 1.0f;
    ReadFloat(values, input.m_Values, state.m_SpeedParamID, speed);
    sideSpeed = speed;
    const float effectiveSpeed = std::fabs(state.m_Speed) * speed * input.m_AnimatorSpeed;
    const float duration = effectiveSpeed == 0.0f ? kInfinity : treeDuration / std::fabs(effectiveSpeed);
    sideDuration = duration;
    const float increment = effectiveSpeed * input.m_DeltaTime / treeDuration;

    animation::GotoStateRecord* request = input.m_GotoState;
    float previous = sideTime;
    float time;
    if (memory.m_ActiveGotoState && request != nullptr && request->m_StateID == 0)
    {
        // A transition fired this frame left its destination's start time here.
        time = request->m_FixedTime / duration + request->m_NormalizedTime;
        previous = time - increment;
        memory.m_ActiveGotoState = false;
        request->m_FixedTime = 0.0f;
    }
    else if (gotoStarted && request != nullptr)
    {
        time = request->m_FixedTime / duration + memory.m_NextStatePreviousTime;
        previous = time - increment;
        request->m_FixedTime = 0.0f;
    }
    else
        time = previous + increment;

    bool mirror = state.m_Mirror;
    ReadBool(values, input.m_Values, state.m_MirrorParamID, mirror);
    float cycleOffset = state.m_CycleOffset;
    ReadFloat(values, input.m_Values, state.m_CycleOffsetParamID, cycleOffset);
    cycleOffset = std::min(std::max(cycleOffset, 0.0f), 1.0f);

    // Each motion set's state mixer takes its tree's result, then every clip the side's time.
    const uint32_t frameMessage
        = input.m_FirstEval == animation::kControllerInFirstEvaluation ? kStateEnterMessages : kStateUpdateMessages;
    const uint32_t evaluated = std::min(state.m_BlendTreeCount, workspace.m_MotionSetCount);
    const auto writeMotionSet = [&](uint32_t k) __attribute__((always_inline))
    {
        AnimationPlayable* mixer = SideMixer(stateOutput.m_MotionSetPlayables[k], current);
        if (mixer == nullptr)
            return;
        const animation::BlendTreeConstant* tree
            = k < evaluated && k < kKeptTrees ? kept[k] : GetBlendTreeConstant(state, k);
        const bool hasTree = tree != nullptr;
        const AnimationMixerPlayable::ClipSettingsRecord* record = hasTree && k < evaluated
            ? ApplyBlendTreeOutput(*mixer, *tree, *workspace.m_BlendTreeOutputs[k], state, mirror, cycleOffset)
            : nullptr;
        const dynamic_array<PortConnection>& ports = InputPortsOf(*mixer);
        // The frame's messages start over here: the clips of a state mixer read none until the
        // walk gives the weighted ones the frame's message.
        const bool restart = mixer->AsMixerPlayable() != nullptr;
        if (restart && !hasTree)
            for (const PortConnection& port : ports)
                RestartMessage(port);
        const auto writeClip = [&](AnimationClipPlayable* clip, const PortConnection& port)
        {
            AnimationClipPlayable::Memory& clipMemory = clip->GetMemory();
            if ((clipMemory.m_Message & kNoStateMachineMessage) != 0 && port.weight > 0.0f)
                clipMemory.m_Message = frameMessage;
            const float clipDuration = clip->GetClip()->GetAverageDuration();
            clipMemory.m_Time = time * clipDuration;
            clipMemory.m_PreviousTime = previous * clipDuration;
            clipMemory.m_NormalizedTime = time;
            clipMemory.m_Duration = duration;
            clipMemory.m_StateMachineMemory = &memory;
            clipMemory.m_WriteDefaultValues = state.m_WriteDefaultValues;
            clipMemory.m_StateSpeed = state.m_Speed;
            clipMemory.m_SpeedMultiplier = speed;
        };
        if (record != nullptr && record->m_ClipPorts == ports.size())
        {
            // A state mixer's record holds its ports' clip playables. The count is read once: the
            // clips' writes would otherwise have it read again at every port.
            const uint32_t clipPorts = record->m_ClipPorts;
            AnimationClipPlayable* const* clips = record->m_Clips;
            for (uint32_t p = 0; p < clipPorts; ++p)
                if (AnimationClipPlayable* clip = clips[p])
                {
                    clip->GetMemory().m_Message = kNoStateMachineMessage;
                    if (clip->GetClip() != nullptr)
                        writeClip(clip, ports[p]);
                }
        }
        else if (hasTree)
            for (const PortConnection& port : ports)
            {
                AnimationClipPlayable* clip = restart ? RestartMessage(port) : ClipInput(port);
                if (clip != nullptr && clip->GetClip() != nullptr)
                    writeClip(clip, port);
            }
        // A state without motion that keeps its values holds the pose it was entered with.
        if (ports.empty() && !state.m_WriteDefaultValues)
            if (Playable* pose = CreateCapturingPose(*input.m_Allocator))
                AnimationPlayable::ConnectNoTopologyChange(pose, mixer, -1, -1);
    };
    // Most states play one motion set: its walk alone, without the loop's bookkeeping.
    if (stateOutput.m_MotionSetPlayables != nullptr && state.m_BlendTreeCount == 1)
        writeMotionSet(0);
    else
        for (uint32_t k = 0; k < state.m_BlendTreeCount && stateOutput.m_MotionSetPlayables != nullptr; ++k)
            writeMotionSet(k);
    if ((stateOutput.m_Message & kNoStateMachineMessage) != 0)
        stateOutput.m_Message = frameMessage;
    sideTime = time;
}
} // namespace

void EvaluateState(const ValueArrayConstant& values, const StateConstant& state, const StateMachineInput& input,
    StateMachineOutput&, StateMachineMemory& memory, StateOutput& stateOutput, StateWorkspace& workspace, bool current,
    bool gotoStarted)
{
    EvaluateStateInPlace(values, state, input, memory, stateOutput, workspace, current, gotoStarted);
}

uint32_t EvaluateSelectors(const StateMachineConstant* constant, const ValueArrayConstant* valuesConstant,
    ValueArray* values, uint32_t destination, const StateMachineInput* input, StateMachineMemory* memory,
    StateMachineWorkspace* workspace)
{
    // Every selector passed at most once: selectors that lead back to themselves end in state 0.
    for (uint32_t step = 0; step <= constant->m_SelectorStateConstantCount; ++step)
    {
        if (Disabled(input) || destination == kNoDestination)
            return 0;
        if (IsStateDestination(destination))
            return destination;
        const uint32_t index = SelectorIndexOfDestination(destination);
        if (index >= constant->m_SelectorStateConstantCount || constant->m_SelectorStateConstantArray.IsNull())
            return 0;
        const SelectorStateConstant* selector = constant->m_SelectorStateConstantArray[index].Get();
        if (selector == nullptr)
            return 0;
        memory->m_TransitionType |= selector->m_IsEntry ? kEntrySelectorTransition : kExitSelectorTransition;
        StateMachineBehaviourPlayer* player = input != nullptr ? input->m_BehaviourPlayer : nullptr;
        if (player != nullptr && player->SenderHasBehaviours())
            player->FireStateMachineBehaviour(selector->m_FullPathID, input->m_LayerIndex,
                selector->m_IsEntry ? kStateMachineMessageStateMachineEnter : kStateMachineMessageStateMachineExit);
        if (Disabled(input))
            return 0;
        const SelectorTransitionConstant* taken = nullptr;
        for (uint32_t t = 0; t < selector->m_TransitionConstantCount && !selector->m_TransitionConstantArray.IsNull();
             ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition != nullptr && EvaluateSelectorTransition(transition, valuesConstant, values))
            {
                taken = transition;
                break;
            }
        }
        if (taken == nullptr)
            return 0;
        ResetTriggerConditions(
            taken->m_ConditionConstantArray.IsNull() ? nullptr : taken->m_ConditionConstantArray.Get(),
            taken->m_ConditionConstantCount, valuesConstant, workspace);
        destination = taken->m_Destination;
    }
    return 0;
}

namespace
{
// A source's transitions, tested in place by the frame's evaluation: forced inline, as the call's
// set-up costs about what its one exit-time test does.
__attribute__((always_inline)) inline bool TestTransitions(const OffsetPtr<TransitionConstant>* transitions,
    uint32_t count, TransitionInput& input, TransitionOutput& output, TransitionMemory& transitionMemory,
    const StateMachineConstant* constant, const StateMachineInput* machineInput, StateMachineOutput* machineOutput,
    StateMachineMemory* memory, StateMachineWorkspace* workspace, int32_t sourceStateIndex)
{
    for (uint32_t i = 0; i < count && transitions != nullptr; ++i)
    {
        const TransitionConstant* transition = transitions[i].Get();
        if (transition == nullptr)
            continue;
        transitionMemory.m_InTransition = memory->m_InTransition;
        EvaluateTransition(transition, &input, &output, &transitionMemory, workspace);
        if (!output.m_Fired)
            continue;
        if (!transition->m_CanTransitionToSelf && !memory->m_InTransition
            && transition->m_DestinationState == memory->m_CurrentStateIndex)
        {
            output = TransitionOutput();
            continue;
        }

        ResetTriggerConditions(
            transition->m_ConditionConstantArray.IsNull() ? nullptr : transition->m_ConditionConstantArray.Get(),
            transition->m_ConditionConstantCount, transitionMemory.m_ValuesConstant, workspace);
        memory->m_InInterruptedTransition = memory->m_InTransition;
        memory->m_InTransition = true;
        memory->m_TransitionType = 1;
        memory->m_NextStateIndex = EvaluateSelectors(constant, transitionMemory.m_ValuesConstant,
            machineInput->m_Values, transition->m_DestinationState, machineInput, memory, workspace);
        if (Disabled(machineInput))
            return false;
        memory->m_TransitionSourceStateIndex = sourceStateIndex;
        memory->m_TransitionDuration = transition->m_TransitionDuration;
        memory->m_TransitionTime = 0.0f;
        memory->m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : input.m_CurrentTime;
        memory->m_FixedTransition = transition->m_HasFixedDuration;
        memory->m_TransitionOffset = transition->m_TransitionOffset;
        memory->m_TransitionIndex = int32_t(i);
        // The destination's start time, which its first evaluation this frame takes.
        memory->m_ActiveGotoState = true;
        if (animation::GotoStateRecord* marker = machineInput->m_GotoState)
        {
            marker->m_StateID = 0;
            marker->m_NormalizedTime = transition->m_TransitionOffset;
            marker->m_FixedTime = std::isinf(memory->m_CurrentStateDuration)
                ? 0.0f
                : output.m_Remainder * memory->m_CurrentStateDuration;
        }
        machineOutput->m_NextMessage = kStateEnterMessages;
        return true;
    }
    return false;
}
} // namespace

bool EvaluateTransitions(const OffsetPtr<TransitionConstant>* transitions, uint32_t count, TransitionInput& input,
    TransitionOutput& output, TransitionMemory& transitionMemory, const StateMachineConstant* constant,
    const StateMachineInput* machineInput, StateMachineOutput* machineOutput, StateMachineMemory* memory,
    StateMachineWorkspace* workspace, int32_t sourceStateIndex)
{
    return TestTransitions(transitions, count, input, output, transitionMemory, constant, machineInput, machineOutput,
        memory, workspace, sourceStateIndex);
}

namespace
{
// The side's message word and the motion-set mixers, for one EvaluateState call.
__attribute__((always_inline)) inline void EvaluateSide(const StateMachineConstant& constant,
    const StateMachineInput& input, StateMachineOutput& output, StateMachineMemory& memory,
    StateMachineWorkspace& workspace, bool current, bool gotoStarted)
{
    const StateConstant* state = StateAt(constant, current ? memory.m_CurrentStateIndex : memory.m_NextStateIndex);
    if (state == nullptr || workspace.m_StateWorkspace == nullptr || workspace.m_ValuesConstant == nullptr)
    {
        SetMessageOnChildStates(kNoStateMachineMessage, constant, output, current);
        return;
    }
    uint32_t& message = current ? output.m_CurrentMessage : output.m_NextMessage;
    StateOutput side;
    side.m_Message = message;
    side.m_MotionSetPlayables = output.m_MotionSetPlayables;
    EvaluateStateInPlace(
        *workspace.m_ValuesConstant, *state, input, memory, side, *workspace.m_StateWorkspace, current, gotoStarted);
    message = side.m_Message;
    output.m_IKOnFeet = current ? state->m_IKOnFeet : (output.m_IKOnFeet || state->m_IKOnFeet);
}

// Input 0 of every motion-set mixer becomes a pose that captures the blend reached so far.
void FreezeInterruptedBlend(const StateMachineConstant& constant, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory)
{
    for (uint32_t k = 0; k < MotionSetCount(constant, output); ++k)
    {
        Playable* motionSetMixer = MotionSetMixer(output, k);
        if (motionSetMixer == nullptr)
            continue;
        DestroyPort(motionSetMixer, 0, *input.m_Allocator);
        if (Playable* pose = CreateCapturingPose(*input.m_Allocator))
            ConnectToPort(pose, motionSetMixer, 0);
    }
    memory.m_InInterruptedTransition = true;
}

// Starts the transition a goto request names; false when its state is not (yet) found.
bool StartRequestedTransition(const StateMachineConstant& constant, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory, bool wasInTransition)
{
    const animation::GotoStateRecord* request = input.m_GotoState;
    if (!memory.m_ActiveGotoState || request == nullptr)
        return false;
    const int32_t index = GetStateIndex(&constant, request->m_StateID);
    if (index < 0)
        return false;
    memory.m_ActiveGotoState = false;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_InTransition = true;
    memory.m_InDynamicTransition = true;
    memory.m_TransitionDuration = request->m_TransitionDuration;
    memory.m_TransitionTime = request->m_TransitionTime;
    memory.m_FixedTransition = request->m_FixedDuration;
    memory.m_TransitionOffset = request->m_NormalizedTime;
    memory.m_NextStateIndex = uint32_t(index);
    memory.m_TransitionStartTime = memory.m_CurrentStatePreviousTime;
    memory.m_NextStatePreviousTime = request->m_NormalizedTime + memory.m_TransitionTime;
    output.m_Interrupted = wasInTransition;
    output.m_NextMessage = kStateEnterMessages;
    return true;
}

// Tests the sources the running transition allows (any state, then the current state when none
// runs); true when a transition started. Returns early, with disabled set, when a callback
// stopped the Animator.
bool TestTransitionSources(const StateMachineConstant& constant, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace,
    const TransitionConstant* running, bool wasInTransition, float currentPreviousTime,
    TransitionInput& transitionInput, TransitionOutput& transitionOutput, TransitionMemory& transitionMemory,
    bool& disabled)
{
    bool started = false;
    if (running == nullptr)
    {
        // No transition runs in most frames: the any-state transitions, then the current state's,
        // both tested against the current state's time window of the frame.
        transitionInput.m_CurrentTime = memory.m_CurrentStatePreviousTime;
        transitionInput.m_PreviousTime = currentPreviousTime;
        for (const int32_t kind : { kTransitionSourceAnyState, kTransitionSourceCurrentState })
        {
            if (memory.m_InDynamicTransition)
                break;
            const OffsetPtr<TransitionConstant>* transitions = nullptr;
            const uint32_t count = GetTransitions(kind, &constant, &memory, transitions);
            started = count != 0
                && TestTransitions(transitions, count, transitionInput, transitionOutput, transitionMemory, &constant,
                    &input, &output, &memory, &workspace, GetTransitionSourceStateIndex(kind, &memory));
            if (Disabled(&input))
            {
                disabled = true;
                return started;
            }
            output.m_Interrupted = started && wasInTransition;
            if (started)
                break;
        }
        return started;
    }
    const uint32_t sourceCount = GetTransitionInterruptionSourceCount(running->m_InterruptionSource);
    int32_t ownKind = kTransitionSourceNextState;
    if (memory.m_TransitionSourceStateIndex == -1)
        ownKind = kTransitionSourceAnyState;
    else if (uint32_t(memory.m_TransitionSourceStateIndex) == memory.m_CurrentStateIndex)
        ownKind = kTransitionSourceCurrentState;
    const int32_t ownPosition = GetTransitionSourceIndex(running->m_InterruptionSource, ownKind);

    for (uint32_t p = 0; !memory.m_InDynamicTransition && !started && p < sourceCount; ++p)
    {
        const int32_t kind = GetTransitionSource(running->m_InterruptionSource, p);
        const OffsetPtr<TransitionConstant>* transitions = nullptr;
        uint32_t count = GetTransitions(kind, &constant, &memory, transitions);
        if (wasInTransition && running->m_OrderedInterruption && ownPosition >= 0)
        {
            // Only transitions of higher priority than the running one may interrupt it.
            if (int32_t(p) > ownPosition)
                count = 0;
            else if (int32_t(p) == ownPosition && ownKind != kTransitionSourceNextState)
                count = std::min(count, uint32_t(memory.m_TransitionIndex));
        }
        if (kind == kTransitionSourceNextState)
        {
            transitionInput.m_CurrentTime = memory.m_NextStatePreviousTime;
            const float step = memory.m_NextStateDuration != 0.0f
                ? input.m_DeltaTime * input.m_AnimatorSpeed / memory.m_NextStateDuration
                : 0.0f;
            transitionInput.m_PreviousTime = memory.m_NextStatePreviousTime - step;
        }
        else
        {
            transitionInput.m_CurrentTime = memory.m_CurrentStatePreviousTime;
            transitionInput.m_PreviousTime = currentPreviousTime;
        }
        started = count != 0
            && TestTransitions(transitions, count, transitionInput, transitionOutput, transitionMemory, &constant,
                &input, &output, &memory, &workspace, GetTransitionSourceStateIndex(kind, &memory));
        if (Disabled(&input))
        {
            disabled = true;
            return started;
        }
        output.m_Interrupted = started && wasInTransition;
    }
    return started;
}
} // namespace

void EvaluateStateMachine(const StateMachineConstant& constant, const StateMachineInput& input,
    StateMachineOutput& output, StateMachineMemory& memory, StateMachineWorkspace& workspace)
{
    // 1.
    output.m_Interrupted = false;
    if (constant.m_StateConstantCount == 0 || constant.m_StateConstantArray.IsNull())
    {
        for (uint32_t k = 0; k < memory.m_MotionSetCount && !memory.m_MotionSetAutoWeightArray.IsNull(); ++k)
            memory.m_MotionSetAutoWeightArray[k] = 0.0f;
        return;
    }
    const uint32_t motionSets = MotionSetCount(constant, output);
    // 2. The children's messages start over in the walk that evaluates their side; a side that
    // no walk reaches this frame starts over where its walk is left out.
    output.m_CurrentMessage = kNoStateMachineMessage;
    output.m_NextMessage = kNoStateMachineMessage;
    // 3. and 4.: the graph catches up with the memory.
    if (memory.m_EndTransitionPending)
        EndTransition(constant, input, output, memory);
    Playable* firstMixer = motionSets != 0 ? MotionSetMixer(output, 0) : nullptr;
    if (firstMixer != nullptr
        && (InputPortsOf(*firstMixer).empty() || !IsRealPlayable(InputPortsOf(*firstMixer)[0].playable)))
        StartState(constant, input, output, memory, true);
    // 5.
    for (uint32_t k = 0; k < motionSets; ++k)
        if (Playable* mixer = MotionSetMixer(output, k))
            SetPortWeight(*mixer, 0, 1.0f);
    // 6.
    const float currentPreviousTime = memory.m_CurrentStatePreviousTime;
    if (!memory.m_InInterruptedTransition)
        EvaluateSide(constant, input, output, memory, workspace, true, false);
    else
    {
        SetMessageOnChildStates(kNoStateMachineMessage, constant, output, true);
        if (const StateConstant* current = StateAt(constant, memory.m_CurrentStateIndex))
            output.m_IKOnFeet = current->m_IKOnFeet;
    }

    // 7.
    TransitionInput transitionInput;
    transitionInput.m_Values = input.m_Values;
    TransitionOutput transitionOutput;
    TransitionMemory transitionMemory;
    transitionMemory.m_ValuesConstant = workspace.m_ValuesConstant;
    const bool wasInTransition = memory.m_InTransition;
    for (uint32_t k = 0; k < std::min(motionSets, memory.m_MotionSetCount); ++k)
        memory.m_MotionSetAutoWeightArray[k] = HasActiveChild(output, memory, k, true) ? 1.0f : 0.0f;

    // 8. to 11.
    bool started = StartRequestedTransition(constant, input, output, memory, wasInTransition);
    // No transition runs in most frames: no look-up then.
    const TransitionConstant* running
        = memory.m_TransitionIndex < 0 ? nullptr : GetTransitionConstant(&constant, &memory);
    bool disabled = false;
    if (!started)
        started = TestTransitionSources(constant, input, output, memory, workspace, running, wasInTransition,
            currentPreviousTime, transitionInput, transitionOutput, transitionMemory, disabled);
    if (disabled)
    {
        SetMessageOnChildStates(kNoStateMachineMessage, constant, output, false);
        return;
    }

    // 12.
    if (output.m_Interrupted)
        FreezeInterruptedBlend(constant, input, output, memory);
    // 13. and 14.
    if (!memory.m_InTransition)
    {
        SetSideMessages(kNoStateMachineMessage, constant, output, false);
        return;
    }
    if (started || firstMixer == nullptr || InputPortsOf(*firstMixer).size() < 2
        || !IsRealPlayable(InputPortsOf(*firstMixer)[1].playable))
        StartState(constant, input, output, memory, false);

    // 15.
    const bool fixed = memory.m_FixedTransition || (running != nullptr && running->m_HasFixedDuration);
    float increment = 0.0f;
    if (!transitionOutput.m_Fired)
    {
        increment = input.m_DeltaTime * input.m_AnimatorSpeed;
        if (!fixed)
            increment /= memory.m_CurrentStateDuration != 0.0f ? memory.m_CurrentStateDuration : 1.0f;
    }
    const float scale = fixed && std::isfinite(memory.m_CurrentStateDuration) ? memory.m_CurrentStateDuration : 1.0f;
    memory.m_TransitionTime += memory.m_TransitionDuration == 0.0f
        ? 1.0f
        : (increment + transitionOutput.m_Remainder * scale) / memory.m_TransitionDuration;
    const float blend = std::min(std::max(memory.m_TransitionTime, 0.0f), 1.0f);

    // 16.
    EvaluateSide(constant, input, output, memory, workspace, false, memory.m_InDynamicTransition && started);
    if (started)
        SetMessageOnChildStates(kStateEnterMessages, constant, output, false);

    // 17.
    for (uint32_t k = 0; k < motionSets; ++k)
    {
        Playable* mixer = MotionSetMixer(output, k);
        if (mixer == nullptr)
            continue;
        const bool a = HasActiveChild(output, memory, k, true);
        const bool b = HasActiveChild(output, memory, k, false);
        float weights[2] = { 1.0f - blend, blend };
        if (a && !b)
        {
            weights[0] = 1.0f;
            weights[1] = 0.0f;
            if (k < memory.m_MotionSetCount)
                memory.m_MotionSetAutoWeightArray[k] = 1.0f - blend;
        }
        else if (b && !a)
        {
            weights[0] = 0.0f;
            weights[1] = 1.0f;
            if (k < memory.m_MotionSetCount)
                memory.m_MotionSetAutoWeightArray[k] = blend;
        }
        SetPortWeight(*mixer, 0, weights[0]);
        SetPortWeight(*mixer, 1, weights[1]);
    }

    // 18.
    if (memory.m_TransitionTime < 1.0f)
        return;
    memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
    memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
    output.m_CurrentMessage = kStateExitMessages;
    SetMessageOnChildStates(kStateExitMessages, constant, output, true);
    memory.m_InTransition = false;
    memory.m_InInterruptedTransition = false;
    memory.m_InDynamicTransition = false;
    memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
    memory.m_CurrentStateDuration = memory.m_NextStateDuration;
    memory.m_CurrentStateSpeedModifier = memory.m_NextStateSpeedModifier;
    memory.m_CurrentStateIndex = memory.m_NextStateIndex;
    memory.m_TransitionTime = 0.0f;
    memory.m_TransitionOffset = 0.0f;
    memory.m_TransitionIndex = -1;
    memory.m_TransitionSourceStateIndex = -1;
    memory.m_EndTransitionPending = true;
}
} // namespace statemachine
} // namespace kelvora
