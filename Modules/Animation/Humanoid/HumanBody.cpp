#include "Modules/Animation/Humanoid/HumanBody.h"

namespace kelvora
{
namespace human
{
namespace
{
math::_float4 HumanBonePosition(const Human* human, const skeleton::SkeletonPose* globalPose, int bone)
{
    return globalPose->m_X[human->m_HumanBoneIndex[bone]].t;
}

math::_float4 HumanBoneMid(const Human* human, const skeleton::SkeletonPose* globalPose, int a, int b)
{
    return (HumanBonePosition(human, globalPose, a) + HumanBonePosition(human, globalPose, b)) * math::_float1(0.5f);
}

bool HumanMapped(const Human* human, int bone)
{
    return human->m_HumanBoneIndex[bone] >= 0;
}
} // namespace

math::_float4 HumanComputeBoneMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose, int bone)
{
    const auto p = [&](int b) { return HumanBonePosition(human, globalPose, b); };
    const auto mid = [&](int a, int b) { return HumanBoneMid(human, globalPose, a, b); };
    switch (bone)
    {
    case kHips:
        return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * math::_float1(0.33333334f);
    case kLeftUpperLeg:
        return mid(kLeftUpperLeg, kLeftLowerLeg);
    case kRightUpperLeg:
        return mid(kRightUpperLeg, kRightLowerLeg);
    case kLeftLowerLeg:
        return mid(kLeftLowerLeg, kLeftFoot);
    case kRightLowerLeg:
        return mid(kRightLowerLeg, kRightFoot);
    case kSpine:
        return HumanMapped(human, kChest)
            ? mid(kSpine, kChest)
            : p(kSpine) * math::_float1(0.1f) + (p(kLeftUpperArm) + p(kRightUpperArm)) * math::_float1(0.45f);
    case kChest:
        if (HumanMapped(human, kNeck) && HumanMapped(human, kLeftShoulder) && HumanMapped(human, kRightShoulder))
            return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * math::_float1(0.25f);
        return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * math::_float1(0.33333334f);
    case kNeck:
        return mid(kNeck, kHead);
    case kLeftShoulder:
        return mid(kLeftShoulder, kLeftUpperArm);
    case kRightShoulder:
        return mid(kRightShoulder, kRightUpperArm);
    case kLeftUpperArm:
        return mid(kLeftUpperArm, kLeftLowerArm);
    case kRightUpperArm:
        return mid(kRightUpperArm, kRightLowerArm);
    case kLeftLowerArm:
        return mid(kLeftLowerArm, kLeftHand);
    case kRightLowerArm:
        return mid(kRightLowerArm, kRightHand);
    default:
        return p(bone);
    }
}

math::_float4 HumanComputeMassCenter(const Human* human, const skeleton::SkeletonPose* globalPose)
{
    math::_float4 weighted = math::float4Zero();
    float mass = 0.0f;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (!HumanMapped(human, bone))
            continue;
        const float m = human->m_HumanBoneMass[bone];
        weighted += HumanComputeBoneMassCenter(human, globalPose, bone) * math::_float1(m);
        mass += m;
    }
    return weighted * math::rcp(math::_float1(mass));
}

float HumanComputeMomentumOfInertia(const Human* human, const skeleton::SkeletonPose* globalPose)
{
    const math::_float4 center = HumanComputeMassCenter(human, globalPose);
    float inertia = 0.0f;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (!HumanMapped(human, bone))
            continue;
        const math::_float4 offset = HumanComputeBoneMassCenter(human, globalPose, bone) - center;
        inertia += human->m_HumanBoneMass[bone] * float(math::dot(offset, offset));
    }
    return inertia;
}

math::_float4 HumanComputeOrientation(const Human* human, const skeleton::SkeletonPose* globalPose)
{
    const auto p = [&](int b) { return HumanBonePosition(human, globalPose, b); };
    const math::_float4 hips = (p(kLeftUpperLeg) + p(kRightUpperLeg)) * math::_float1(0.5f);
    const math::_float4 shoulders = (p(kLeftUpperArm) + p(kRightUpperArm)) * math::_float1(0.5f);
    const math::_float4 up = math::normalize(shoulders - hips);
    const math::_float4 right
        = math::normalize((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const math::_float4 forward = math::cross(right, up);
    const math::_float4 square = math::cross(up, forward);
    const math::_float4 raw = skeleton::QuaternionFromFrame(square, up, forward);
    return math::normalize(math::quatMul(raw, math::quatConj(human->m_RootX.q)));
}

math::trsX HumanComputeRootXform(const Human* human, const skeleton::SkeletonPose* globalPose)
{
    return math::trsX(
        HumanComputeMassCenter(human, globalPose), HumanComputeOrientation(human, globalPose), math::float4One());
}

float HumanGetFootHeight(const Human* human, bool left)
{
    return GetAxes(human, left ? kLeftFoot : kRightFoot).m_Length;
}

math::_float4 HumanGetFootBottom(const Human* human, bool left)
{
    return math::_float4(HumanGetFootHeight(human, left), 0.0f, 0.0f, 0.0f);
}

math::_float4 HumanGetGoalOrientationOffset(Goal goal)
{
    switch (goal)
    {
    case kLeftHandGoal:
        return math::_float4(0.707107f, 0.0f, 0.707107f, 0.0f);
    case kRightHandGoal:
        return math::_float4(0.0f, 0.707107f, 0.0f, 0.707107f);
    default:
        return math::_float4(0.5f, -0.5f, 0.5f, 0.5f);
    }
}

math::_float4 HumanGetHintPosition(const Human* human, const skeleton::SkeletonPose* globalPose, Goal goal)
{
    const GoalBones& bones = GetGoalBones(goal);
    const math::_float4 middle = HumanBonePosition(human, globalPose, bones.m_Middle);
    if (goal == kLeftHandGoal || goal == kRightHandGoal)
        return middle;
    const int foot = human->m_HumanBoneIndex[bones.m_End];
    const math::_float4 axis
        = math::quatMulVec(AddAxis(human, foot, globalPose->m_X[foot].q), math::_float4(0.0f, 1.0f, 0.0f, 0.0f));
    return middle - axis * math::_float1(0.25f * human->m_Scale);
}

namespace
{
// The bone's collider and axes, or null when it has either missing.
const math::Collider* HumanBoneCollider(const Human* human, int bone, math::_float4& postQ)
{
    const int node = human->m_HumanBoneIndex[bone];
    const int collider = human->m_ColliderIndex[bone];
    if (node < 0 || collider < 0)
        return nullptr;
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int axesId = skeleton->m_Node[node].m_AxesId;
    if (axesId == -1)
        return nullptr;
    postQ = skeleton->m_AxesArray[axesId].m_PostQ;
    return &human->m_ColliderArray[uint32_t(collider)];
}
} // namespace

math::trsX HumanGetColliderXform(const Human* human, const math::trsX& boneX, int bone)
{
    math::_float4 postQ;
    const math::Collider* collider = HumanBoneCollider(human, bone, postQ);
    if (collider == nullptr)
        return math::trsX();
    math::trsX frame = boneX;
    frame.q = math::normalize(math::quatMul(boneX.q, postQ));
    return math::xformMul(frame, collider->m_X);
}

math::trsX HumanSubColliderXform(const Human* human, const math::trsX& colliderX, int bone)
{
    math::_float4 postQ;
    const math::Collider* collider = HumanBoneCollider(human, bone, postQ);
    if (collider == nullptr)
        return math::trsX();
    const math::trsX& c = collider->m_X;
    const math::_float4 inverseT = math::quatMulVec(math::quatConj(c.q), -c.t) / c.s;
    math::trsX result;
    result.t = math::xformMulVec(colliderX, inverseT);
    result.q = math::normalize(math::quatMul(colliderX.q, math::quatConj(c.q)));
    result.s = colliderX.s / c.s;
    result.q = math::normalize(math::quatMul(result.q, math::quatConj(postQ)));
    return result;
}

math::trsX NormalizedHandleX(const Human* human, int handle)
{
    const Handle& h = human->m_Handles[uint32_t(handle)];
    const int node = human->m_HumanBoneIndex[h.m_ParentHumanIndex];
    const math::trsX& x = human->m_SkeletonPose->m_X[uint32_t(node)];
    const math::trsX world = math::xformMul(x, h.m_X);
    const math::trsX frame(x.t, AddAxis(human, node, x.q), math::float4One());
    return math::xformInvMul(frame, world);
}
} // namespace human
} // namespace kelvora
