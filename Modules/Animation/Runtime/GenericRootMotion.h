#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Runtime/MotionOutput.h"
#include "Modules/Animation/Runtime/ValueArray.h"

// Root motion of generic rigs: the clip's motion moves the whole object, so the root-motion bone's
// animated values are made relative to the motion transform and the motion is not applied twice.
namespace kelvora
{
namespace animation
{
struct AvatarConstant;
struct SkeletonTQSMap;

// Rewrites the values of the root-motion skeleton's chain (its last node is the bone) so that the
// bone keeps its world placement under motionX and the chain's root becomes the identity. pose and
// globalPose are scratch poses of the root-motion skeleton.
void AdjustPoseForMotion(const AvatarConstant& avatar, const SkeletonTQSMap* tqsMap, const math::trsX& motionX,
    ValueArray& values, skeleton::SkeletonPose& pose, skeleton::SkeletonPose& globalPose);
// The values under the current motion transform and, when asked, the start and stop values under
// the motion's start and stop transforms.
void ComputeRootMotion(const AvatarConstant& avatar, const SkeletonTQSMap* tqsMap, const MotionOutput& motion,
    ValueArray& values, ValueArray* startValues, ValueArray* stopValues, skeleton::SkeletonPose& pose,
    skeleton::SkeletonPose& globalPose, bool adjustStartStop);
} // namespace animation
} // namespace kelvora
