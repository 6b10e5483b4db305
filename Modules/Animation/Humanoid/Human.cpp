#include "Modules/Animation/Humanoid/Human.h"

#include "Modules/Animation/Humanoid/HumanBody.h"

#include <cmath>
#include <initializer_list>

namespace kelvora
{
namespace human
{
Human::Human()
{
    float total = 0.0f;
    for (uint32_t bone = 0; bone < kLastBone; ++bone)
        total += BoneMassWeight(bone);
    for (uint32_t bone = 0; bone < kLastBone; ++bone)
    {
        m_HumanBoneIndex[bone] = -1;
        m_ColliderIndex[bone] = -1;
        m_HumanBoneMass[bone] = BoneMassWeight(bone) / total;
    }
}

Human* CreateHuman(skeleton::Skeleton* skeleton, skeleton::SkeletonPose* skeletonPose, uint32_t handleCount,
    uint32_t colliderCount, memory::Allocator& allocator)
{
    Human* human = allocator.Construct<Human>(8);
    if (human == nullptr)
        return nullptr;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(skeletonPose);
    Handle* handles = allocator.ConstructArray<Handle>(handleCount, Handle(), 8);
    math::Collider* colliders = allocator.ConstructArray<math::Collider>(colliderCount, math::Collider(), 8);
    human->m_Handles.Set(handles);
    human->m_ColliderArray.Set(colliders);
    if ((handleCount != 0 && handles == nullptr) || (colliderCount != 0 && colliders == nullptr))
    {
        DestroyHuman(human, allocator);
        return nullptr;
    }
    human->m_HandlesCount = handleCount;
    human->m_ColliderCount = colliderCount;
    return human;
}

void DestroyHuman(Human* human, memory::Allocator& allocator)
{
    if (human == nullptr)
        return;
    allocator.Deallocate(human->m_Handles);
    allocator.Deallocate(human->m_ColliderArray);
    allocator.Deallocate(human);
}

namespace
{
struct HumanAxisNode
{
    int node;
    float length;
};

int HumanNodeOf(const Human* human, int bone)
{
    return human->m_HumanBoneIndex[bone];
}

// The first mapped bone of a list gives the node that points the bone's axis.
HumanAxisNode HumanFirstMapped(const Human* human, std::initializer_list<HumanAxisNode> bones)
{
    for (const HumanAxisNode& candidate : bones)
        if (HumanNodeOf(human, candidate.node) != -1)
            return { HumanNodeOf(human, candidate.node), candidate.length };
    return { -1, bones.begin()->length };
}

HumanAxisNode HumanAxisNodeOf(const Human* human, const skeleton::SkeletonPose* globalPose, int bone)
{
    switch (bone)
    {
    case kHips:
        return { HumanNodeOf(human, kSpine), 1.0f };
    case kLeftUpperLeg:
        return { HumanNodeOf(human, kLeftLowerLeg), 1.0f };
    case kRightUpperLeg:
        return { HumanNodeOf(human, kRightLowerLeg), 1.0f };
    case kLeftLowerLeg:
        return { HumanNodeOf(human, kLeftFoot), 1.0f };
    case kRightLowerLeg:
        return { HumanNodeOf(human, kRightFoot), 1.0f };
    case kLeftFoot:
    case kRightFoot:
        return { -1, -globalPose->m_X[HumanNodeOf(human, bone)].t.y };
    case kSpine:
        return HumanFirstMapped(human, { { kChest, 1.0f }, { kNeck, 1.0f }, { kHead, 1.0f } });
    case kChest:
        return HumanFirstMapped(human, { { kNeck, 1.0f }, { kHead, 1.0f } });
    case kNeck:
        return { HumanNodeOf(human, kHead), 1.0f };
    case kHead:
        return HumanFirstMapped(human, { { kNeck, -1.0f }, { kChest, -0.5f }, { kSpine, -0.25f } });
    case kLeftShoulder:
        return { HumanNodeOf(human, kLeftUpperArm), 1.0f };
    case kRightShoulder:
        return { HumanNodeOf(human, kRightUpperArm), 1.0f };
    case kLeftUpperArm:
        return { HumanNodeOf(human, kLeftLowerArm), 1.0f };
    case kRightUpperArm:
        return { HumanNodeOf(human, kRightLowerArm), 1.0f };
    case kLeftLowerArm:
        return { HumanNodeOf(human, kLeftHand), 1.0f };
    case kRightLowerArm:
        return { HumanNodeOf(human, kRightHand), 1.0f };
    case kLeftHand:
        return { HumanNodeOf(human, kLeftLowerArm), -0.5f };
    case kRightHand:
        return { HumanNodeOf(human, kRightLowerArm), -0.5f };
    case kLeftToes:
        return { HumanNodeOf(human, kLeftFoot), 0.5f };
    case kRightToes:
        return { HumanNodeOf(human, kRightFoot), 0.5f };
    default:
        return { -1, 0.1f }; // eyes and jaw
    }
}

struct HumanColliderRow
{
    int32_t type;
    int32_t motion[3];
    bool hasLimits;
    float limits[4]; // min x, max x, max y, max z in degrees
};

const HumanColliderRow kHumanColliderRows[kLastBone] = {
    { 1, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 4, { 2, 2, 2 }, true, { -70, 10, 45, 60 } },
    { 4, { 2, 2, 2 }, true, { -70, 10, 45, 60 } },
    { 4, { 2, 1, 2 }, true, { 0, 130, 0, 10 } },
    { 4, { 2, 1, 2 }, true, { 0, 130, 0, 10 } },
    { 1, { 2, 2, 2 }, true, { -45, 20, 30, 50 } },
    { 1, { 2, 2, 2 }, true, { -45, 20, 30, 50 } },
    { 2, { 2, 2, 2 }, true, { -7, 7, 7, 7 } },
    { 1, { 2, 2, 2 }, true, { -11, 11, 11, 11 } },
    { 2, { 2, 2, 2 }, true, { -10, 10, 20, 5 } },
    { 2, { 2, 2, 2 }, true, { -5, 8, 20, 10 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 4, { 2, 2, 2 }, true, { -100, 100, 20, 45 } },
    { 4, { 2, 2, 2 }, true, { -100, 100, 20, 45 } },
    { 4, { 2, 1, 2 }, true, { -130, 0, 5, 20 } },
    { 4, { 2, 1, 2 }, true, { 0, 130, 5, 20 } },
    { 1, { 2, 2, 2 }, true, { -30, 30, 40, 25 } },
    { 1, { 2, 2, 2 }, true, { -30, 30, 40, 25 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
    { 0, { 0, 0, 0 }, false, { 0, 0, 0, 0 } },
};

void HumanSetColliderScale(int bone, float hips, float shoulders, math::Collider& collider)
{
    math::_float4& s = collider.m_X.s;
    switch (bone)
    {
    case kHips:
        s.y = hips;
        s.z = 1.5f * hips;
        collider.m_X.t.x = 0.0f;
        break;
    case kLeftFoot:
    case kRightFoot:
        s.y = 0.85f * shoulders;
        s.z = 0.4f * shoulders;
        break;
    case kSpine:
        s.y = 0.8f * hips;
        s.z = 1.2f * hips;
        break;
    case kChest:
        s.y = 0.6f * shoulders;
        s.z = shoulders;
        break;
    case kHead:
        s.x = 0.6f * shoulders;
        s.y = 0.45f * shoulders;
        s.z = 0.4f * shoulders;
        break;
    case kLeftShoulder:
    case kRightShoulder:
        s.y = 0.2f * shoulders;
        s.z = 0.1f * shoulders;
        break;
    case kLeftToes:
    case kRightToes:
        s.y = 0.2f * shoulders;
        s.z = 0.4f * shoulders;
        break;
    default:
        break;
    }
}
} // namespace

void HumanSetupAxes(Human* human, const skeleton::SkeletonPose* globalPose)
{
    human->m_RootX = math::trsX();
    human->m_RootX = HumanComputeRootXform(human, globalPose);
    human->m_Scale = human->m_RootX.t.y;
    skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, human->m_SkeletonPose.Get());
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int node = human->m_HumanBoneIndex[bone];
        if (node == -1)
            continue;
        const HumanAxisNode axis = HumanAxisNodeOf(human, globalPose, bone);
        skeleton::SetupAxes(skeleton, globalPose, GetAxeInfo(uint32_t(bone)), node, axis.node, true, axis.length);
    }
}

void HumanSetupCollider(Human* human, const skeleton::SkeletonPose* globalPose)
{
    const auto position = [&](int bone) { return globalPose->m_X[human->m_HumanBoneIndex[bone]].t; };
    const float hips = float(math::length(position(kLeftUpperLeg) - position(kRightUpperLeg)));
    const float shoulders = float(math::length(position(kLeftUpperArm) - position(kRightUpperArm)));
    int counter = 0;
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        if (human->m_HumanBoneIndex[bone] == -1)
            continue;
        human->m_ColliderIndex[bone] = counter;
        math::Collider& collider = human->m_ColliderArray[uint32_t(counter)];
        ++counter;
        collider.m_X.s.x = GetAxes(human, bone).m_Length;
        const HumanColliderRow& row = kHumanColliderRows[bone];
        collider.m_Type = row.type;
        collider.m_XMotionType = row.motion[0];
        collider.m_YMotionType = row.motion[1];
        collider.m_ZMotionType = row.motion[2];
        if (row.hasLimits)
        {
            collider.m_MinLimitX = row.limits[0];
            collider.m_MaxLimitX = row.limits[1];
            collider.m_MaxLimitY = row.limits[2];
            collider.m_MaxLimitZ = row.limits[3];
        }
        HumanSetColliderScale(bone, hips, shoulders, collider);
    }
}

void HumanAdjustMass(Human* human)
{
    struct Move
    {
        int missing;
        int onto;
    };
    const Move moves[] = { { kNeck, kChest }, { kLeftShoulder, kChest }, { kRightShoulder, kChest }, { kChest, kSpine },
        { kLeftToes, kLeftFoot }, { kRightToes, kRightFoot } };
    for (const Move& move : moves)
        if (human->m_HumanBoneIndex[move.missing] < 0)
        {
            human->m_HumanBoneMass[move.onto] += human->m_HumanBoneMass[move.missing];
            human->m_HumanBoneMass[move.missing] = 0.0f;
        }
}

void HumanCopyAxes(const Human* src, Human* dst)
{
    const skeleton::Skeleton* from = src->m_Skeleton.Get();
    skeleton::Skeleton* to = dst->m_Skeleton.Get();
    for (int bone = 0; bone < kLastBone; ++bone)
    {
        const int srcNode = src->m_HumanBoneIndex[bone];
        const int dstNode = dst->m_HumanBoneIndex[bone];
        if (srcNode == -1 || dstNode == -1)
            continue;
        const int srcAxes = from->m_Node[srcNode].m_AxesId;
        const int dstAxes = to->m_Node[dstNode].m_AxesId;
        if (srcAxes != -1 && dstAxes != -1)
            to->m_AxesArray[dstAxes] = from->m_AxesArray[srcAxes];
    }
}

math::Axes GetAxes(const Human* human, int bone)
{
    const int node = human->m_HumanBoneIndex[bone];
    if (node == -1)
        return math::Axes();
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    const int axesId = skeleton->m_Node[node].m_AxesId;
    return axesId == -1 ? math::Axes() : skeleton->m_AxesArray[axesId];
}

void GetMuscleRange(const Human* human, int muscle, float* minimum, float* maximum)
{
    const math::Axes axes = GetAxes(human, BoneFromMuscle(muscle));
    const int axis = AxisFromMuscle(muscle);
    *minimum = axes.m_Limit.m_Min[axis];
    *maximum = axes.m_Limit.m_Max[axis];
}

math::_float4 AddAxis(const Human* human, int node, const math::_float4& q)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    return math::normalize(math::quatMul(q, skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId].m_PostQ));
}

math::_float4 RemoveAxis(const Human* human, int node, const math::_float4& q)
{
    const skeleton::Skeleton* skeleton = human->m_Skeleton.Get();
    return math::normalize(
        math::quatMul(q, math::quatConj(skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId].m_PostQ)));
}
} // namespace human
} // namespace kelvora
