#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"

// Analytic solvers that bend a short chain toward a goal, and the bone helpers they share. Each
// works on a local pose that receives the result and a global pose of the same skeleton that must
// be up to date for the chain and its parent on entry; on return only the local pose is complete.
// A chain is top, mid and end, each the child of the one before.
namespace kelvora
{
namespace skeleton
{
// Turns the direction of a onto that of b by the shortest way: (a × b, |a||b| + a·b), not
// normalised. Opposite directions give the identity, and so does an arc too small or too large
// for a float to normalise.
math::_float4 ArcRotation(const math::_float4& a, const math::_float4& b);
// normalise(a + t (b - a)), b taken on a's side.
math::_float4 QuaternionNlerp(const math::_float4& a, const math::_float4& b, float t);
// The joint frame's X axis (along the bone) of rotation q for the node's axes.
math::_float4 AxesBoneAxis(const math::Axes& axes, const math::_float4& q);
// The interior angle at a joint between bones b and c whose far ends lie a apart.
float InteriorAngle(float a, float b, float c);

// Where the bone starting at node index ends; a node without axes ends at itself.
math::_float4 SkeletonNodeEndPoint(const Skeleton* skeleton, int index, const SkeletonPose* globalPose);
// Turns q so that its bone axis is that of referenceQ, keeping its twist about the bone.
void SkeletonAlign(const Skeleton* skeleton, const math::_float4& referenceQ, math::_float4& q, int index);
void SkeletonAlign(const Skeleton* skeleton, const SkeletonPose* referencePose, SkeletonPose* pose, int index);

// Lengthens both bones (up to 1 + stretch) toward a goal beyond 1 - stretch of the chain length.
void Skeleton2BoneAdjustLength(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex,
    const math::_float4& goal, math::_float1 stretch, SkeletonPose* localPose, SkeletonPose* globalPose);
// Turns the chain about its top-to-end axis so that the middle joint points at the hint; a chain
// bent less than minBendRatio of its length is left alone, and the effect fades in up to twice it.
void Skeleton2BoneAdjustHint(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex,
    const math::_float4& hint, float weight, SkeletonPose* localPose, SkeletonPose* globalPose, float minBendRatio);
void Skeleton2BoneIK(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex, const math::_float4& goal,
    float weight, SkeletonPose* localPose, SkeletonPose* globalPose);
// A finger: curls the middle and end joints by the goal's distance and aims the chain at it.
// The three nodes need axes; a chain without them is left alone.
void Skeleton3BoneIK(const Skeleton* skeleton, int topIndex, int midIndex, int endIndex, const math::_float4& goal,
    float weight, SkeletonPose* localPose, SkeletonPose* globalPose);
} // namespace skeleton
} // namespace kelvora
