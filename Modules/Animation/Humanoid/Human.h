#pragma once

#include "Modules/Animation/Humanoid/HumanTables.h"
#include "Modules/Animation/Humanoid/SkeletonPose.h"
#include "Modules/Animation/Humanoid/TransformX.h"

#include <cstdint>

namespace kelvora
{
namespace hand
{
struct Hand;
}

namespace human
{
// A transform hung on a bone.
struct Handle
{
    math::trsX m_X;
    int32_t m_ParentHumanIndex = -1;
    uint32_t m_ID = ~0u;
};
} // namespace human
} // namespace kelvora

namespace math
{
// A bone's collision shape, its frame relative to the bone's joint frame and its extents in the scale.
struct Collider
{
    trsX m_X;
    int32_t m_Type = 1;
    int32_t m_XMotionType = 0;
    int32_t m_YMotionType = 0;
    int32_t m_ZMotionType = 0;
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;
};
} // namespace math

namespace kelvora
{
namespace human
{
// The humanoid body laid over a skeleton: which node each human bone is, the joint frames (in
// the skeleton's axes), masses, colliders, hands and the tuning values of the solvers.
struct Human
{
    math::trsX m_RootX;
    OffsetPtr<skeleton::Skeleton> m_Skeleton;
    OffsetPtr<skeleton::SkeletonPose> m_SkeletonPose;
    OffsetPtr<hand::Hand> m_LeftHand;
    OffsetPtr<hand::Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<math::Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kLastBone];
    float m_HumanBoneMass[kLastBone];
    int32_t m_ColliderIndex[kLastBone];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
    bool m_HasTDoF = false;

    Human();
};

// Null when memory runs out. The skeleton and pose stay the caller's.
Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, uint32_t handleCount,
    uint32_t colliderCount, memory::Allocator& allocator);
void DestroyHuman(Human* human, memory::Allocator& allocator);

// Body frame, scale, default local pose and every mapped bone's joint frame from a global pose
// of the human skeleton (normally the rig's T-pose).
void HumanSetupAxes(Human* human, const skeleton::SkeletonPose* globalPose);
// One collider per mapped bone, in bone order; the axes must be set up first.
void HumanSetupCollider(Human* human, const skeleton::SkeletonPose* globalPose);
// Moves the mass of missing bones onto their neighbours.
void HumanAdjustMass(Human* human);
void HumanCopyAxes(const Human* src, Human* dst);
// The axes of the bone's node, or default axes for an unmapped bone or a node without axes.
math::Axes GetAxes(const Human* human, int bone);
void GetMuscleRange(const Human* human, int muscle, float* minimum, float* maximum);
// q times the node's post-rotation, and times its inverse.
math::_float4 AddAxis(const Human* human, int node, const math::_float4& q);
math::_float4 RemoveAxis(const Human* human, int node, const math::_float4& q);
} // namespace human
} // namespace kelvora
