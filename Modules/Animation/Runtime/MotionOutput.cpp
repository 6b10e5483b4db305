#include "Modules/Animation/Runtime/MotionOutput.h"

#include "Modules/Animation/Humanoid/FastTrig.h"

#include <algorithm>
#include <cmath>

namespace kelvora
{
namespace animation
{
namespace
{
using math::_float1;
using math::_float4;
using math::trsX;

// Sets the seven transforms from m_MotionX to m_TargetX.
void SetMotionTransforms(MotionOutput& output, const trsX& value)
{
    trsX* const transforms[] = { &output.m_MotionX, &output.m_MotionStartX, &output.m_MotionStopX, &output.m_PrevRootX,
        &output.m_PrevLeftFootX, &output.m_PrevRightFootX, &output.m_TargetX };
    for (trsX* transform : transforms)
        *transform = value;
}

bool TakesVelocity(bool rootMotion, bool humanoid, const human::HumanPoseMask& mask)
{
    return rootMotion || (humanoid && mask.test(0));
}

// Calls f(destination, source) for each transform selected by the flags and the mask.
template<typename F>
void ForSelectedTransforms(
    MotionOutput& a, const MotionOutput& b, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask, F f)
{
    if (rootMotion)
    {
        f(a.m_MotionX, b.m_MotionX);
        f(a.m_MotionStartX, b.m_MotionStartX);
        f(a.m_MotionStopX, b.m_MotionStopX);
    }
    if (humanoid)
    {
        if (mask.test(0))
        {
            f(a.m_PrevRootX, b.m_PrevRootX);
            f(a.m_TargetX, b.m_TargetX);
        }
        if (human::MaskHasLeftFootGoal(mask))
            f(a.m_PrevLeftFootX, b.m_PrevLeftFootX);
        if (human::MaskHasRightFootGoal(mask))
            f(a.m_PrevRightFootX, b.m_PrevRightFootX);
    }
}

void MaxFootSpeeds(MotionOutput& output, const MotionOutput& input)
{
    output.m_LeftFootSpeedT = std::max(output.m_LeftFootSpeedT, input.m_LeftFootSpeedT);
    output.m_LeftFootSpeedQ = std::max(output.m_LeftFootSpeedQ, input.m_LeftFootSpeedQ);
    output.m_RightFootSpeedT = std::max(output.m_RightFootSpeedT, input.m_RightFootSpeedT);
    output.m_RightFootSpeedQ = std::max(output.m_RightFootSpeedQ, input.m_RightFootSpeedQ);
}

float Lerp(float a, float b, float w)
{
    return a + w * (b - a);
}
} // namespace

void MotionOutputClear(MotionOutput& output)
{
    output.m_DeltaTime = 0.0f;
    output.m_Velocity = math::float4Zero();
    output.m_AngularVelocity = math::float4Zero();
    output.m_GravityWeight = 0.0f;
    output.m_PivotWeightRate = 0.0f;
    SetMotionTransforms(output, math::trsIdentity());
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool humanoid,
    const human::HumanPoseMask& mask)
{
    if (TakesVelocity(rootMotion, humanoid, mask))
    {
        destination.m_Velocity = source.m_Velocity;
        destination.m_AngularVelocity = source.m_AngularVelocity;
        destination.m_GravityWeight = source.m_GravityWeight;
    }
    ForSelectedTransforms(
        destination, source, rootMotion, humanoid, mask, [](trsX& to, const trsX& from) { to = from; });
    if (humanoid)
    {
        destination.m_PivotWeightRate = source.m_PivotWeightRate;
        destination.m_LeftFootSpeedT = source.m_LeftFootSpeedT;
        destination.m_LeftFootSpeedQ = source.m_LeftFootSpeedQ;
        destination.m_RightFootSpeedT = source.m_RightFootSpeedT;
        destination.m_RightFootSpeedQ = source.m_RightFootSpeedQ;
    }
}

void MotionOutputBlendBegin(MotionOutput& output, bool, bool)
{
    output.m_Velocity = math::float4Zero();
    output.m_AngularVelocity = math::float4Zero();
    SetMotionTransforms(output, trsX(math::float4Zero(), math::float4Zero(), math::float4One()));
    output.m_GravityWeight = 0.0f;
    output.m_PivotWeightRate = 0.0f;
    output.m_LeftFootSpeedT = 0.0f;
    output.m_LeftFootSpeedQ = 0.0f;
    output.m_RightFootSpeedT = 0.0f;
    output.m_RightFootSpeedQ = 0.0f;
}

void MotionOutputBlendNode(MotionOutput& output, const MotionOutput& input, float weight, bool rootMotion,
    bool humanoid, const human::HumanPoseMask& mask)
{
    const _float1 w(weight);
    if (TakesVelocity(rootMotion, humanoid, mask))
    {
        output.m_Velocity += input.m_Velocity * w;
        output.m_AngularVelocity += input.m_AngularVelocity * w;
        output.m_GravityWeight += weight * input.m_GravityWeight;
    }
    ForSelectedTransforms(output, input, rootMotion, humanoid, mask,
        [w](trsX& sum, const trsX& x)
        {
            sum.t += x.t * w;
            // Every contribution joins the hemisphere of what was summed so far.
            const _float4 q = x.q * w;
            sum.q += std::signbit(float(math::dot(sum.q, x.q))) ? -q : q;
        });
    if (humanoid)
    {
        output.m_PivotWeightRate += weight * input.m_PivotWeightRate;
        MaxFootSpeeds(output, input);
    }
}

void MotionOutputBlendEnd(
    MotionOutput& output, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask, float& weightSum)
{
    if (TakesVelocity(rootMotion, humanoid, mask) && weightSum > 0.0f)
        output.m_GravityWeight /= weightSum;
    const float missing = std::min(std::max(1.0f - weightSum, 0.0f), 1.0f);
    const _float4 identityShare(0.0f, 0.0f, 0.0f, missing);
    ForSelectedTransforms(output, output, rootMotion, humanoid, mask,
        [&identityShare](trsX& x, const trsX&) { x.q = math::normalize(x.q + identityShare); });
    if (humanoid && weightSum > 0.0f)
        output.m_PivotWeightRate /= weightSum;
}

void MotionAddOverrideLayer(MotionOutput& output, const MotionOutput& input, float weight, bool rootMotion,
    bool humanoid, const human::HumanPoseMask& mask)
{
    if (weight >= 1.0f)
    {
        MotionOutputCopy(output, input, rootMotion, humanoid, mask);
        return;
    }
    const _float1 w(weight);
    if (TakesVelocity(rootMotion, humanoid, mask))
    {
        output.m_Velocity = output.m_Velocity + (input.m_Velocity - output.m_Velocity) * w;
        output.m_AngularVelocity = output.m_AngularVelocity + (input.m_AngularVelocity - output.m_AngularVelocity) * w;
        output.m_GravityWeight = Lerp(output.m_GravityWeight, input.m_GravityWeight, weight);
    }
    ForSelectedTransforms(output, input, rootMotion, humanoid, mask,
        [weight](trsX& a, const trsX& b) { a = math::xformBlend(a, b, weight); });
    if (humanoid)
    {
        output.m_PivotWeightRate = Lerp(output.m_PivotWeightRate, input.m_PivotWeightRate, weight);
        MaxFootSpeeds(output, input);
    }
}

_float4 MotionOutputGetDeltaPosition(const MotionOutput& output)
{
    return output.m_Velocity * _float1(output.m_DeltaTime);
}

_float4 MotionOutputGetDeltaRotation(const MotionOutput& output)
{
    const _float4 v = output.m_AngularVelocity * _float1(output.m_DeltaTime);
    const float angle = float(math::length(v));
    if (angle == 0.0f)
        return _float4(0.0f, 0.0f, 0.0f, 1.0f);
    const float scale = std::sin(0.5f * angle) / angle;
    return _float4(v.x * scale, v.y * scale, v.z * scale, std::cos(0.5f * angle));
}

trsX MotionOutputGetDeltaTransform(const MotionOutput& output)
{
    return trsX(MotionOutputGetDeltaPosition(output), MotionOutputGetDeltaRotation(output), math::float4One());
}

void MotionOutputSetDeltaPosition(MotionOutput& output, const _float4& position)
{
    output.m_Velocity = output.m_DeltaTime != 0.0f ? position / _float1(output.m_DeltaTime) : math::float4Zero();
}

void MotionOutputSetDeltaRotation(MotionOutput& output, const _float4& rotation)
{
    const _float4 n = math::normalize(rotation);
    const float s = float(math::length3(n));
    const float angle = 2.0f * math::FastAsin(std::min(s, 1.0f));
    const _float4 axis = s != 0.0f ? _float4(n.x / s, n.y / s, n.z / s, 0.0f) : math::float4Zero();
    output.m_AngularVelocity
        = output.m_DeltaTime != 0.0f ? axis * _float1(angle / output.m_DeltaTime) : math::float4Zero();
    output.m_AngularVelocity.w = 0.0f;
}

void MotionOutputSetDeltaTransform(MotionOutput& output, const trsX& transform)
{
    MotionOutputSetDeltaPosition(output, transform.t);
    MotionOutputSetDeltaRotation(output, transform.q);
}
} // namespace animation
} // namespace kelvora
