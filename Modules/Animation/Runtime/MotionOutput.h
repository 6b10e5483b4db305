#pragma once

#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/Humanoid/TransformX.h"

// The root motion, feet and target of one evaluation. Root motion travels as velocities with the
// evaluation's delta time, so outputs of clips played at different speeds can be weighted and
// added; missing blend weight is filled with the identity rotation.
namespace kelvora
{
namespace animation
{
struct MotionOutput
{
    float m_DeltaTime = 0.0f;
    math::_float4 m_Velocity;
    math::_float4 m_AngularVelocity;
    math::trsX m_PrevMotionX;
    math::trsX m_MotionX;
    math::trsX m_MotionStartX;
    math::trsX m_MotionStopX;
    math::trsX m_PrevRootX;
    math::trsX m_PrevLeftFootX;
    math::trsX m_PrevRightFootX;
    math::trsX m_TargetX;
    float m_GravityWeight = 0.0f;
    float m_PivotWeightRate = 0.0f;
    float m_LeftFootSpeedT = 0.0f;
    float m_LeftFootSpeedQ = 0.0f;
    float m_RightFootSpeedT = 0.0f;
    float m_RightFootSpeedQ = 0.0f;
};

// Which parts of an output a copy or blend takes.
struct MotionOutputParts
{
    bool rootMotion;
    bool humanoid;
    human::HumanPoseMask mask;
};

void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool humanoid,
    const human::HumanPoseMask& mask);
void MotionOutputBlendBegin(MotionOutput& output, bool rootMotion, bool humanoid);
void MotionOutputBlendNode(MotionOutput& output, const MotionOutput& input, float weight, bool rootMotion,
    bool humanoid, const human::HumanPoseMask& mask);
void MotionOutputBlendEnd(
    MotionOutput& output, bool rootMotion, bool humanoid, const human::HumanPoseMask& mask, float& weightSum);
void MotionAddOverrideLayer(MotionOutput& output, const MotionOutput& input, float weight, bool rootMotion,
    bool humanoid, const human::HumanPoseMask& mask);

math::_float4 MotionOutputGetDeltaPosition(const MotionOutput& output);
math::_float4 MotionOutputGetDeltaRotation(const MotionOutput& output);
math::trsX MotionOutputGetDeltaTransform(const MotionOutput& output);
void MotionOutputSetDeltaPosition(MotionOutput& output, const math::_float4& position);
void MotionOutputSetDeltaRotation(MotionOutput& output, const math::_float4& rotation);
void MotionOutputSetDeltaTransform(MotionOutput& output, const math::trsX& transform);
} // namespace animation
} // namespace kelvora
