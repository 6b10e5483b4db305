#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"

// Moves a pose between the avatar-independent human pose and a local pose of one avatar's human
// skeleton. Node 0 of the human skeleton is its root and the hips are its child. Every pose is the
// caller's; nothing here allocates.
namespace kelvora
{
namespace human
{
// Reads a local pose into a human pose, correcting it into what muscles can express; leaves
// sourceGlobal holding the input's global pose. tdofBase (seven entries) is read only when the
// human has translation DoFs; null stands for a base of zeros.
void RetargetFrom(const Human* human, const skeleton::SkeletonPose* pose, HumanPose* out,
    skeleton::SkeletonPose* sourceGlobal, skeleton::SkeletonPose* global, skeleton::SkeletonPose* local,
    skeleton::SkeletonPose* scratch, const math::_float4* tdofBase);
void RetargetFromTDoF(const Human* human, const skeleton::SkeletonPose* sourceGlobal, const math::_float4* tdofBase,
    HumanPose* out, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);
void RetargetFromTDoFBase(const Human* human, skeleton::SkeletonPose* scratch, math::_float4* tdofBase);
// Writes a human pose onto the skeleton; musclePose, when given, supplies the goals and final
// muscles while pose's muscles place the hips. out receives root and goals in avatar space.
void RetargetTo(const Human* human, const HumanPose* pose, const HumanPose* musclePose, const math::trsX& avatarX,
    HumanPose* out, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);
void RetargetToTDoF(const Human* human, HumanPose* pose, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global);
} // namespace human
} // namespace kelvora
