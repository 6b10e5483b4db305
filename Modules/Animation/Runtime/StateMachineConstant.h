#pragma once

#include "Modules/Animation/Runtime/BlendTreeConstant.h"
#include "Runtime/Serialization/OffsetPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>

// The compiled state machines of a controller: states with their transitions and motions, the
// any-state transitions and the selectors of nested machines. Read only once built.
namespace kelvora
{
namespace statemachine
{
// Below kSelectorStateEncoding a destination is a state index, from it on a selector index
// offset by it; all bits set is none.
static const uint32_t kSelectorStateEncoding = 30000;
static const uint32_t kNoDestination = 0xFFFFFFFFu;

inline bool IsStateDestination(uint32_t destination)
{
    return destination < kSelectorStateEncoding;
}
inline bool IsSelectorDestination(uint32_t destination)
{
    return destination != kNoDestination && destination >= kSelectorStateEncoding;
}
inline uint32_t SelectorIndexOfDestination(uint32_t destination)
{
    return destination - kSelectorStateEncoding;
}

enum ConditionMode : uint32_t
{
    kConditionModeIf = 1,
    kConditionModeIfNot = 2,
    kConditionModeGreater = 3,
    kConditionModeLess = 4,
    kConditionModeExitTime = 5,
    kConditionModeEquals = 6,
    kConditionModeNotEqual = 7
};

enum InterruptionSource : int32_t
{
    kInterruptionSourceNone = 0,
    kInterruptionSourceSource = 1,
    kInterruptionSourceDestination = 2,
    kInterruptionSourceSourceThenDestination = 3,
    kInterruptionSourceDestinationThenSource = 4
};

struct ConditionConstant
{
    DECLARE_SERIALIZE(ConditionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_ConditionMode = kConditionModeIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;
};

struct TransitionConstant
{
    DECLARE_SERIALIZE(TransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    int32_t m_InterruptionSource = kInterruptionSourceNone;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;
};

struct SelectorTransitionConstant
{
    DECLARE_SERIALIZE(SelectorTransitionConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_Destination = 0;
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
};

struct SelectorStateConstant
{
    DECLARE_SERIALIZE(SelectorStateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;
};

// Clip ids of older states: a leaf holding m_IDArray[l] plays the clip at m_IndexOffset + l.
struct LeafInfoConstant
{
    DECLARE_SERIALIZE(LeafInfoConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;
};

struct StateConstant
{
    DECLARE_SERIALIZE(StateConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    uint32_t m_BlendTreeCount = 0; // entries of m_BlendTreeConstantIndexArray: one a motion set
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    uint32_t m_BlendTreeConstantCount = 0;
    OffsetPtr<OffsetPtr<animation::BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

private:
    template<class TransferFunction>
    void TransferOlderLeafInfo(TransferFunction& transfer);
};

struct StateMachineConstant
{
    DECLARE_SERIALIZE(StateMachineConstant)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_SelectorStateConstantCount = 0;
    OffsetPtr<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;
};
} // namespace statemachine
} // namespace kelvora
