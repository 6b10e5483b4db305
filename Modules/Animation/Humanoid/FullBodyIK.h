#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"

// Bends a retargeted human skeleton toward the pose's look-at target and limb goals, and moves
// what IK put on the limbs' locked axes into the bones below. Nothing here allocates.
namespace kelvora
{
namespace human
{
// global must be the global pose of local on entry; afterwards it holds the chain values last
// computed only.
void FullBodySolve(const Human* human, const HumanPose* pose, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* scratch);
// The rotation about pivot, weighted, that turns the bone's look (against axis) from onto target.
math::_float4 GetLookAtDeltaQ(const math::_float4& pivot, const math::_float4& from, const math::_float4& boneQ,
    const math::_float4& axis, const math::_float4& target, const math::_float1& weight);
// Gives the goal's end bone the global rotation goalQ, its middle bone absorbing the twist.
void ReachGoalRotation(const Human* human, const math::_float4& goalQ, int goal, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* scratch);
void TwistSolve(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);
// The mass of the bone with everything below it in the default mass table; fills mass[24].
float ComputeHierarchicMass(int bone, float* mass);
// How close the pose's muscles stay to zero, weighted by the mass they move: 1 at rest, 0 when
// every muscle is at least tolerance away.
float DeltaPoseQuality(const HumanPose& pose, float tolerance);
} // namespace human
} // namespace kelvora
