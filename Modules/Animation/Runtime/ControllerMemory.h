#pragma once

#include "Modules/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

class Playable;

// What changes while a controller plays, made per controller playable from the shared constant:
// the scripts' requests (input), what persists between frames (memory, which the recorder
// snapshots) and the per-frame scratch and outputs of the state machines (workspace).
namespace kelvora
{
namespace animation
{
struct BlendTreeInput;
struct BlendTreeOutput;
struct BlendTreeWorkspace;
} // namespace animation

namespace statemachine
{
static const uint32_t kNoStateMachineMessage = 128;

struct StateMachineMemory
{
    DECLARE_SERIALIZE(StateMachineMemory)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    int32_t m_TransitionIndex = -1;
    int32_t m_TransitionSourceStateIndex = -1;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_CurrentStateSpeedModifier = 0.0f;
    float m_NextStateSpeedModifier = 0.0f;
    float m_ExitStateSpeedModifier = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
    // Not stored: a transition's end waits for the next frame.
    bool m_EndTransitionPending = false;
};

struct StateWorkspace
{
    uint32_t m_MotionSetCount = 0;
    animation::BlendTreeInput** m_BlendTreeInputs = nullptr;
    animation::BlendTreeOutput** m_BlendTreeOutputs = nullptr;
    animation::BlendTreeWorkspace** m_BlendTreeWorkspaces = nullptr;
};

struct StateMachineWorkspace
{
    StateWorkspace* m_StateWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
    uint8_t* m_TriggerResets = nullptr;
    uint32_t m_TriggerResetCount = 0; // bounds the bool slots data may name
};

struct StateOutput
{
    uint32_t m_Message = 0;
    Playable** m_MotionSetPlayables = nullptr;
};

struct StateMachineOutput
{
    bool m_IKOnFeet = false;
    uint32_t m_CurrentMessage = kNoStateMachineMessage;
    uint32_t m_NextMessage = kNoStateMachineMessage;
    Playable** m_MotionSetPlayables = nullptr;
    bool m_Interrupted = false;
};

StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant* constant, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
// outputEntries: the blend-tree output entries (and workspace nodes) each motion set gets.
StateMachineWorkspace* CreateStateMachineWorkspace(
    const StateMachineConstant* constant, uint32_t outputEntries, memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateWorkspace* CreateStateWorkspace(
    uint32_t motionSetCount, uint32_t nodeCount, uint32_t outputEntries, memory::Allocator& allocator);
void DestroyStateWorkspace(StateWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(
    const StateMachineConstant* constant, uint32_t, memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);
StateOutput* CreateStateOutput(const StateConstant* constant, memory::Allocator& allocator);
void DestroyStateOutput(StateOutput* output, memory::Allocator& allocator);
// The most nodes of any blend tree of the machine's states, over every motion set.
uint32_t GetMaxBlendTreeNodeCount(const StateMachineConstant& constant);
} // namespace statemachine

namespace animation
{
struct GotoStateRecord
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_FixedTime = 0.0f;
    bool m_FixedDuration = false;
};

struct ControllerInput
{
    float m_AnimatorSpeed = 1.0f;
    uint32_t m_LayerCount = 0;
    GotoStateRecord* m_GotoStates = nullptr;
};

enum ControllerFirstEval : int32_t
{
    kControllerNotEvaluated = 0,
    kControllerInFirstEvaluation = 1,
    kControllerEvaluated = 2
};

struct ControllerMemory
{
    DECLARE_SERIALIZE(ControllerMemory)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<statemachine::StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    int32_t m_FirstEval = kControllerNotEvaluated;
    bool m_InPlayback = false;
};

struct ControllerWorkspace
{
    uint32_t m_StateMachineCount = 0;
    statemachine::StateMachineWorkspace** m_StateMachineWorkspaces = nullptr;
    statemachine::StateMachineOutput** m_StateMachineOutputs = nullptr;
    uint32_t m_TriggerResetCount = 0;
    uint8_t* m_TriggerResets = nullptr;
    uint32_t m_MotionSetCount = 0;
    float* m_MotionSetWeights = nullptr;
    bool m_IKOnFeet = false;
};

ControllerInput* CreateControllerInput(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerInput(ControllerInput* input, memory::Allocator& allocator);
ControllerMemory* CreateControllerMemory(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerMemory(ControllerMemory* memory, memory::Allocator& allocator);
ControllerWorkspace* CreateControllerWorkspace(const ControllerConstant* constant, memory::Allocator& allocator);
void DestroyControllerWorkspace(ControllerWorkspace* workspace, memory::Allocator& allocator);
} // namespace animation
} // namespace kelvora
