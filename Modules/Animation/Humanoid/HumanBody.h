#pragma once

#include "Modules/Animation/Humanoid/Human.h"

// The body's centre of mass and orientation from a few key bones, and the small geometric helpers
// of goals, feet, hints, colliders and handles. Poses are global poses of the human skeleton.
namespace kelvora
{
namespace human
{
math::_float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose, int bone);
math::_float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose);
float HumanComputeMomentumOfInertia(const Human* human, const skeleton::SkeletonPose* globalPose);
// Relative to the body orientation stored at set-up in m_RootX.
math::_float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* globalPose);
// Mass centre, orientation and unit scale.
math::trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* globalPose);
} // namespace human
} // namespace kelvora
