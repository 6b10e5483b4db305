#include "Modules/Animation/Runtime/ClipRootMotion.h"

#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"

#include <cmath>
#include <utility>

namespace kelvora
{
namespace animation
{
namespace
{
using math::_float1;
using math::_float4;
using math::trsX;

const float kDegreesToRadians = 0.017453292f;

template<typename ValueOf>
trsX TransformFromGroup(const ClipMuscleConstant& constant, int first, ValueOf valueOf)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
    {
        const int index = constant.m_IndexArray[first + k];
        v[k] = index != -1 ? valueOf(index) : (k == 6 ? 1.0f : 0.0f);
    }
    return trsX(_float4(v[0], v[1], v[2], 0.0f), math::normalize(_float4(v[3], v[4], v[5], v[6])), math::float4One());
}

trsX SampleGroup(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int first)
{
    ClipInput input;
    input.m_Time = time;
    const Clip& clip = *constant.m_Clip;
    return TransformFromGroup(
        constant, first, [&](int index) { return EvaluateClipAtIndex(clip, input, memory, index); });
}

trsX StartOrStopOfGroup(const ClipMuscleConstant& constant, int first, bool stop)
{
    const ValueDelta* deltas = constant.m_ValueArrayDelta.Get();
    return TransformFromGroup(
        constant, first, [&](int index) { return stop ? deltas[index].m_Stop : deltas[index].m_Start; });
}

// The rotation about the vertical axis by the constant's orientation offset.
_float4 OrientationOffset(const ClipMuscleConstant& constant)
{
    return math::qtanToQuat(
        _float4(0.0f, math::HalfAngleTan(constant.m_OrientationOffsetY * kDegreesToRadians), 0.0f, 1.0f));
}
} // namespace

trsX EvaluateMotion(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SampleGroup(constant, memory, time, kMotionCurveStart);
}

trsX EvaluateRoot(const ClipMuscleConstant& constant, ClipMemory& memory, float time)
{
    return SampleGroup(constant, memory, time, kRootCurveStart);
}

trsX EvaluateGoal(const ClipMuscleConstant& constant, ClipMemory& memory, float time, int goal)
{
    return SampleGroup(constant, memory, time, kGoalCurveStart + 7 * goal);
}

trsX GetMotionStartX(const ClipMuscleConstant& constant)
{
    return StartOrStopOfGroup(constant, kMotionCurveStart, false);
}

trsX GetMotionStopX(const ClipMuscleConstant& constant)
{
    return StartOrStopOfGroup(constant, kMotionCurveStart, true);
}

trsX GetRootStartX(const ClipMuscleConstant& constant)
{
    return StartOrStopOfGroup(constant, kRootCurveStart, false);
}

trsX GetRootStopX(const ClipMuscleConstant& constant)
{
    return StartOrStopOfGroup(constant, kRootCurveStart, true);
}

trsX xformPow(const trsX& x, int n)
{
    // A straight product: x to the power n, so each loop between two samples counts once.
    trsX result = math::trsIdentity();
    for (int i = 0; i < n; ++i)
        result = i == 0 ? x : math::xformMulNoScale(result, x);
    return result;
}

trsX GetDeltaX(const trsX& current, const trsX& previous, const trsX& start, const trsX& stop, int cycles)
{
    if (cycles == 0)
        return math::xformInvMulNoScale(previous, current);
    // k loop ends apart lie k - 1 whole loops.
    const trsX fromStart = math::xformInvMulNoScale(start, current);
    trsX loops = fromStart;
    if (cycles > 1)
    {
        const trsX loop = math::xformInvMulNoScale(start, stop);
        loops = math::xformMulNoScale(xformPow(loop, cycles - 1), fromStart);
    }
    return math::xformInvMulNoScale(previous, math::xformMulNoScale(stop, loops));
}

void ApplyRootMotionBakeOptions(const ClipMuscleConstant& constant, trsX* x, int count)
{
    for (int i = 0; i < count; ++i)
        x[i].q = math::quatYTwist(x[i].q);

    _float4 offset(0.0f, constant.m_Level, 0.0f, 0.0f);
    if (constant.m_KeepOriginalPositionY)
        offset.y = constant.m_Level - x[0].t.y;
    if (constant.m_KeepOriginalPositionXZ)
    {
        offset.x = -x[0].t.x;
        offset.z = -x[0].t.z;
    }
    _float4 orientation = OrientationOffset(constant);
    if (constant.m_KeepOriginalOrientation)
        orientation = math::normalize(math::quatMul(orientation, math::quatConj(x[0].q)));
    for (int i = 0; i < count; ++i)
    {
        x[i].t = x[i].t + offset;
        x[i].q = math::normalize(math::quatMul(orientation, x[i].q));
    }
    for (int i = 1; i < count; ++i)
    {
        if (constant.m_LoopBlendOrientation)
            x[i].q = x[0].q;
        if (constant.m_LoopBlendPositionY)
            x[i].t.y = x[0].t.y;
        if (constant.m_LoopBlendPositionXZ)
        {
            x[i].t.x = x[0].t.x;
            x[i].t.z = x[0].t.z;
        }
    }
}

trsX ComputeRootMotionDelta(
    const ClipMuscleConstant& constant, const ClipMuscleInput& input, const trsX* x, float cycles, bool fromRootCurves)
{
    trsX delta = math::trsIdentity();
    if (constant.m_LoopTime)
    {
        trsX start = x[0];
        trsX stop = x[1];
        // A loop end crossed against the playing direction runs the loop the other way.
        if ((cycles < 0.0f) != (input.m_Speed < 0.0f))
            std::swap(start, stop);
        delta = GetDeltaX(x[3], x[2], start, stop, static_cast<int>(std::fabs(cycles)));
    }
    else if (input.m_PreviousTime != input.m_Time)
    {
        delta = math::xformInvMulNoScale(x[2], x[3]);
    }

    _float4 v = math::quatToQtan(delta.q);
    if (fromRootCurves)
    {
        v.x = 0.0f;
        v.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (constant.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
            v.y = 0.0f;
    }
    delta.q = math::qtanToQuat(v);
    return delta;
}

void EvaluateClipRootMotionDeltaX(
    const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output, ClipMemory& memory)
{
    output.m_Velocity = math::float4Zero();
    output.m_AngularVelocity = math::float4Zero();
    output.m_MotionX = math::trsIdentity();
    const bool motionCurves = HasMotionCurves(constant);
    const bool rootCurves = HasRootCurves(constant);
    if (!motionCurves && !rootCurves)
        return;

    const float offset = constant.m_CycleOffset + input.m_CycleOffset;
    const bool negative = input.m_Time < 0.0f;
    float previousNormalized = 0.0f, previousCycle = 0.0f, normalized = 0.0f, cycle = 0.0f;
    const float previousTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime, offset,
        constant.m_LoopTime, input.m_Speed, previousNormalized, previousCycle, negative);
    const float currentTime = ComputeClipTime(input.m_Time, constant.m_StartTime, constant.m_StopTime, offset,
        constant.m_LoopTime, input.m_Speed, normalized, cycle, negative);

    trsX x[4];
    if (motionCurves)
    {
        x[0] = GetMotionStartX(constant);
        x[1] = GetMotionStopX(constant);
        x[2] = EvaluateMotion(constant, memory, previousTime);
        x[3] = EvaluateMotion(constant, memory, currentTime);
    }
    else
    {
        x[0] = GetRootStartX(constant);
        x[1] = GetRootStopX(constant);
        x[2] = EvaluateRoot(constant, memory, previousTime);
        x[3] = EvaluateRoot(constant, memory, currentTime);
        ApplyRootMotionBakeOptions(constant, x, 4);
    }
    output.m_MotionX = x[3];
    output.m_MotionStartX = x[0];
    output.m_MotionStopX = x[1];

    const trsX delta = ComputeRootMotionDelta(constant, input, x, cycle - previousCycle, rootCurves);
    output.m_DeltaTime = input.m_Speed != 0.0f ? (input.m_Time - input.m_PreviousTime)
            * (constant.m_StopTime - constant.m_StartTime) / std::fabs(input.m_Speed)
                                               : 0.0f;
    MotionOutputSetDeltaTransform(output, delta);
}

void EvaluateClipMusclePrevTime(
    const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output, ClipMemory& memory)
{
    float normalized = 0.0f, cycle = 0.0f;
    const float previousTime = ComputeClipTime(input.m_PreviousTime, constant.m_StartTime, constant.m_StopTime,
        constant.m_CycleOffset + input.m_CycleOffset, constant.m_LoopTime, input.m_Speed, normalized, cycle,
        input.m_Time < 0.0f);
    output.m_PrevMotionX = EvaluateMotion(constant, memory, previousTime);
    output.m_PrevRootX = EvaluateRoot(constant, memory, previousTime);
    output.m_PrevLeftFootX = EvaluateGoal(constant, memory, previousTime, 0);
    output.m_PrevRightFootX = EvaluateGoal(constant, memory, previousTime, 1);
}

void InitClipMuscleAverageSpeed(ClipMuscleConstant& constant, int sampleCount)
{
    const float length = constant.m_StopTime - constant.m_StartTime;
    // A clip without length (or no samples) has no speed rather than a division by zero.
    if (sampleCount <= 0 || !(length > 0.0f))
    {
        constant.m_AverageSpeed = math::float4Zero();
        constant.m_AverageAngularSpeed = 0.0f;
        return;
    }
    memory::KelvoraAllocator allocator(kMemTempAlloc);
    ClipMemory* clipMemory = CreateClipMemory(constant.m_Clip.Get(), allocator);
    const bool motionCurves = HasMotionCurves(constant);
    _float4 orientation = OrientationOffset(constant);
    if (constant.m_KeepOriginalOrientation)
        orientation = math::normalize(math::quatMul(orientation, math::quatConj(constant.m_StartX.q)));

    const float step = length / static_cast<float>(sampleCount);
    float time = constant.m_StartTime;
    trsX previous = math::trsIdentity();
    _float4 velocitySum = math::float4Zero();
    float yawSum = 0.0f;
    for (int i = 0; i <= sampleCount; ++i)
    {
        trsX current;
        if (motionCurves)
        {
            current = EvaluateMotion(constant, *clipMemory, time);
        }
        else
        {
            current = EvaluateRoot(constant, *clipMemory, time);
            const _float4 r = constant.m_LoopBlendOrientation ? constant.m_StartX.q : current.q;
            current.q = math::normalize(math::quatMul(orientation, math::quatYTwist(r)));
        }
        if (i > 0)
        {
            trsX d = math::xformInvMul(previous, current);
            if (constant.m_Mirror)
            {
                d.t.x = -d.t.x;
                d.q = _float4(d.q.x, -d.q.y, -d.q.z, d.q.w);
            }
            yawSum += math::qtanToAngles(math::quatToQtan(d.q)).y / step;
            velocitySum += d.t / _float1(step);
        }
        time += step;
        previous = current;
    }
    constant.m_AverageAngularSpeed = yawSum / static_cast<float>(sampleCount);
    constant.m_AverageSpeed = velocitySum / _float1(static_cast<float>(sampleCount));
    if (constant.m_LoopBlendPositionXZ)
    {
        constant.m_AverageSpeed.x = 0.0f;
        constant.m_AverageSpeed.z = 0.0f;
    }
    if (constant.m_LoopBlendPositionY)
        constant.m_AverageSpeed.y = 0.0f;
    constant.m_AverageSpeed.w = 0.0f;
    DestroyClipMemory(clipMemory, allocator);
}
} // namespace animation
} // namespace kelvora
