#pragma once

#include <cstdint>

// The records scripts read of a playing controller: a state, the running transition and a clip's
// share of the blend. Their layouts are what the managed structs hold, one 32-bit word a field.
struct AnimatorStateInfo
{
    uint32_t m_NameHash;
    uint32_t m_PathHash;
    uint32_t m_FullPathHash;
    float m_NormalizedTime;
    float m_Length;
    float m_Speed;
    float m_SpeedMultiplier;
    uint32_t m_TagHash;
    int32_t m_Loop;

    void Clear() { *this = AnimatorStateInfo(); }
};

struct AnimatorTransitionInfo
{
    uint32_t m_FullPathHash;
    uint32_t m_UserNameHash;
    uint32_t m_NameHash;
    float m_NormalizedTime;
    int32_t m_AnyState;
    int32_t m_TransitionType;
};

struct AnimatorClipInfo
{
    int32_t m_ClipInstanceID;
    float m_Weight;
};

// Which state of a layer a query means.
enum StateInfoIndex : int32_t
{
    kCurrentState = 0,
    kNextState = 1,
    kExitState = 2
};

// The outcome of reading or writing a controller parameter, one bit a reason.
enum GetSetValueResult : int32_t
{
    kGetSetSuccess = 1,
    kGetSetTypeMismatch = 2,
    kGetSetParameterNotFound = 4,
    kGetSetNotInitialized = 8,
    kGetSetControlledByCurve = 16,
    kGetSetNoControllerPlayable = 64
};
