#pragma once

#include "Modules/Animation/Humanoid/SkeletonPose.h"

#include <cstdint>

// A node's local rotation as three degrees of freedom: joint angles in the node's joint frame over
// the axis limits, so the anatomical range maps to [-1, 1]. A node without axes uses the raw
// Rodrigues vector of its rotation instead.
namespace kelvora
{
namespace skeleton
{
// The per-bone description the joint frames are set up from.
struct SetupAxesInfo
{
    math::_float4 m_PreQ;
    math::_float4 m_RollReferenceAxis;
    math::_float4 m_MinDegrees;
    math::_float4 m_MaxDegrees;
    math::_float4 m_Sgn;
    uint32_t m_Type;
    // 0: the bone runs to the child node; 1 +X, -1 -X, 2 +Y, -2 -Y, 3 +Z, any other value -Z.
    int32_t m_AxisOverride;
};

// The degrees of freedom of a local rotation under a node's axes, and the local rotation they make.
math::_float4 AxesGetDoF(const math::Axes& axes, const math::_float4& q);
math::_float4 AxesSetDoF(const math::Axes& axes, const math::_float4& dof);
// w of the result is 0.
math::_float4 SkeletonGetDoF(const Skeleton* skeleton, const SkeletonPose* localPose, int index);
// Sets only the node's local rotation.
void SkeletonSetDoF(const Skeleton* skeleton, SkeletonPose* localPose, const math::_float4& dof, int index);
// Fills the axes of node index from a global reference pose; childIndex marks the bone's end
// (or -1), left false mirrors the frame for a right-side limb, and lengthFactor scales the bone
// length and, when negative, reverses its direction.
void SetupAxes(Skeleton* skeleton, const SkeletonPose* globalPose, const SetupAxesInfo& info, int index, int childIndex,
    bool left, float lengthFactor);

// The joint-frame rotation of a local rotation, and back.
math::_float4 AxesJointRotation(const math::Axes& axes, const math::_float4& q);
math::_float4 AxesLocalRotation(const math::Axes& axes, const math::_float4& qa);
// The rotation of a frame given by three orthonormal axes.
math::_float4 QuaternionFromFrame(const math::_float4& x, const math::_float4& y, const math::_float4& z);
} // namespace skeleton
} // namespace kelvora
