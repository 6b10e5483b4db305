#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Modules/Animation/Runtime/Clip.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cmath>
#include <cstdint>

// Muscle clips: a clip's curves plus the fixed table of the 155 well-known quantities a humanoid or
// root-motion clip may carry (motion and root transforms, four goals, 52 body and 40 finger muscles,
// 21 translation degrees of freedom), and the clip time of a playing clip.
namespace kelvora
{
namespace animation
{
const int kMuscleCurveCount = 155;
const int kMotionCurveStart = 0;
const int kRootCurveStart = 7;
const int kGoalCurveStart = 14;
const int kBodyMuscleCurveStart = 42;
const int kLeftHandCurveStart = 94;
const int kRightHandCurveStart = 114;
const int kTDoFCurveStart = 134;

struct ValueDelta
{
    float m_Start = 0.0f;
    float m_Stop = 0.0f;
};

struct ClipMuscleConstant
{
    human::HumanPose m_DeltaPose;
    math::trsX m_StartX;
    math::trsX m_LeftFootStartX;
    math::trsX m_RightFootStartX;
    math::_float4 m_AverageSpeed;
    OffsetPtr<Clip> m_Clip;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    float m_AverageAngularSpeed = 0.0f;
    int32_t m_IndexArray[kMuscleCurveCount];
    uint32_t m_ValueArrayDeltaCount = 0;
    OffsetPtr<ValueDelta> m_ValueArrayDelta;
    uint32_t m_ValueArrayReferencePoseCount = 0;
    OffsetPtr<float> m_ValueArrayReferencePose;
    bool m_Mirror = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;

    ClipMuscleConstant()
    {
        for (int32_t& index : m_IndexArray)
            index = -1;
    }
};

// What one evaluation of a muscle clip asks for: normalized times (clip time over clip length),
// the target-matching target (0 root, 1 body, 2 to 5 the goals) and time, the playback speed (its
// sign and magnitude), a mirror request and a cycle offset added to the constant's.
struct ClipMuscleInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    int32_t m_TargetIndex = 0;
    float m_TargetTime = 1.0f;
    float m_Speed = 1.0f;
    bool m_Mirror = false;
    float m_CycleOffset = 0.0f;
};

// Builds the name and id tables once (thread-safe; later calls do nothing). Every look-up below
// builds them on first use too, so a loading thread never meets them empty.
void InitializeMuscleClipTables();
// The name of muscle curve i (0 to 154).
const char* GetMuscleCurveName(int i);
// The muscle curve whose name's CRC-32 is id, or -1.
int FindMuscleIndex(uint32_t id);
// i mod 7 inside the transform and goal groups (up to 41), -1 above.
int GetMuscleCurveTQIndex(int i);
float GetXformCurveValue(const math::trsX& x, int k);
float GetVectorCurveValue(const math::_float4& v, int k);
float GetMuscleCurveValue(const human::HumanPose& pose, const math::trsX& motionX, int i);
bool GetMuscleCurveInMask(const human::HumanPoseMask& mask, int i);

// A constant with its defaults pointing at clip, with a zeroed value delta per clip curve.
ClipMuscleConstant* CreateClipMuscleConstant(Clip* clip, memory::Allocator& allocator);
void DestroyClipMuscleConstant(ClipMuscleConstant* constant, memory::Allocator& allocator);
uint32_t GetClipCurveCount(const ClipMuscleConstant& constant);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);
// The pose the sampled values (one per clip curve) give; absent curves give 0 (1 for a rotation's w).
void GetHumanPose(const ClipMuscleConstant& constant, const float* values, human::HumanPose& pose);

// The same pose from each curve's value at the constant's start time.
void GetHumanPose(const ClipMuscleConstant& constant, const ValueDelta* deltas, human::HumanPose& pose);

// Evaluates the clip at startTime and stopTime: delta is the start pose less the stop pose, the
// start transforms are the start pose's root and foot goals. Scratch comes from allocator.
void ComputeClipMuscleDeltaPose(const ClipMuscleConstant& constant, float startTime, float stopTime,
    human::HumanPose& delta, math::trsX& startX, math::trsX& leftFootStartX, math::trsX& rightFootStartX,
    memory::Allocator& allocator);
// The two steps above over the constant's own range, into its own fields, with scratch on the
// temporary label.
void InitClipMuscleDeltaPose(ClipMuscleConstant& constant);
void InitClipMuscleDeltaValues(ClipMuscleConstant& constant);

// The defaults; the constant is not read.
ClipMuscleInput* CreateClipMuscleInput(const ClipMuscleConstant* constant, memory::Allocator& allocator);
void DestroyClipMuscleInput(ClipMuscleInput* input, memory::Allocator& allocator);

// The clip time in seconds of a normalized time: wrapped when looping (the cycle's integer part goes
// to cycleOut), clamped to [0, 1] otherwise, and mirrored for a negative speed.
float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, float speed,
    float& normalizedOut, float& cycleOut, bool negative);
// The clip time of a phase u in [0, 1]: mirrored for a negative speed, as normalizedOut.
inline float ClipTimeOfPhase(float u, float startTime, float stopTime, float speed, float& normalizedOut)
{
    normalizedOut = std::signbit(speed) ? 1.0f - u : u;
    return startTime + normalizedOut * (stopTime - startTime);
}
// What ComputeClipTime returns for a clip that does not loop, without its cycle.
inline float ComputeClipTimeWithoutLoop(float normalizedTime, float startTime, float stopTime, float speed)
{
    const float clamped = normalizedTime < 0.0f ? 0.0f : (normalizedTime > 1.0f ? 1.0f : normalizedTime);
    float normalized = 0.0f;
    return ClipTimeOfPhase(clamped, startTime, stopTime, speed, normalized);
}
} // namespace animation
} // namespace kelvora
