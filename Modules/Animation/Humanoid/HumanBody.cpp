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
} // namespace human
} // namespace kelvora
