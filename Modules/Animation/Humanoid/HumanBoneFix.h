#pragma once

#include "Modules/Animation/Humanoid/HumanPose.h"

// Corrections that make a skeleton pose expressible in muscles, or repair what IK put where no
// muscle holds it. Bones are human bones and must be mapped and have axes. The twist and joint-pair
// fixes rebuild their chain from the identity at the parent of their topmost bone, so on return
// their global pose holds chain values relative to that parent only.
namespace kelvora
{
namespace human
{
// Moves the rotation the bone carries about its locked axes into the child, which keeps its global
// rotation. The whole rotation moves whatever the share, which is carried for the callers.
void HumanFixTwist(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int bone,
    int childBone, const math::_float1& share);
// Moves a middle joint's swing about Y (no muscle there) into the bone above.
void HumanFixMidDoF(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int topBone,
    int midBone, float minDegrees, int maxIterations);
// Moves an end joint's twist into the middle bone.
void HumanFixEndDoF(const Human* human, skeleton::SkeletonPose* local, skeleton::SkeletonPose* global, int midBone,
    int endBone, float minDegrees, int maxIterations);
// Passes the bone through muscle space and re-aims it at the source bone's direction.
void HumanAlignSkeletonPose(const Human* human, const skeleton::SkeletonPose* sourceGlobal, HumanPose* pose,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* local, int bone, int stopBone);
// Turns the limb's top bone so the limb points at the source's end joint.
void Human2LimbAlign(const Human* human, const skeleton::SkeletonPose* sourceGlobal, skeleton::SkeletonPose* global,
    skeleton::SkeletonPose* local, int endBone, int topBone);
// Gives the bone exactly its source global rotation.
void HumanFixEndPointsSkeletonPose(const Human* human, const skeleton::SkeletonPose* sourceGlobal, HumanPose* pose,
    skeleton::SkeletonPose* global, skeleton::SkeletonPose* local, skeleton::SkeletonPose* scratch, int bone);
} // namespace human
} // namespace kelvora
