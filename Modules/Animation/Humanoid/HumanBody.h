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

// The foot's height above the ground in the set-up pose: its axes length.
float HumanGetFootHeight(const Human* human, bool left);
// The foot's bottom point in its axes frame, whose x axis points down.
math::_float4 HumanGetFootBottom(const Human* human, bool left);
// Between the goal rotations scripts see and those a human pose holds.
math::_float4 HumanGetGoalOrientationOffset(Goal goal);
// The default hint of a limb: the elbow, or a quarter of the body scale from the knee.
math::_float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* globalPose, Goal goal);
// A bone transform to its collider's world frame and back; the identity for a bone without node,
// collider or axes.
math::trsX HumanGetColliderXform(const Human* human, const math::trsX& boneX, int bone);
math::trsX HumanSubColliderXform(const Human* human, const math::trsX& colliderX, int bone);
// A handle's transform in its bone's joint frame.
math::trsX NormalizedHandleX(const Human* human, int handle);
} // namespace human
} // namespace kelvora
