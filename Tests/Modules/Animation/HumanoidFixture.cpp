#include "Tests/Modules/Animation/HumanoidFixture.h"

#include "Modules/Animation/Humanoid/SkeletonPose.h"

#include <cmath>

namespace
{
struct TPoseNode
{
    int bone; // human bone, or -1 for the root and the phalanges
    int parentBone; // human bone of the parent, -1 for the root
    float x, y, z;
};

// Indexed by bone; parents come before their children.
const TPoseNode kTPoseBody[kelvora::human::kLastBone] = {
    { kelvora::human::kHips, -1, 0.0f, 1.0f, 0.0f },
    { kelvora::human::kLeftUpperLeg, kelvora::human::kHips, -0.1f, 0.95f, 0.0f },
    { kelvora::human::kRightUpperLeg, kelvora::human::kHips, 0.1f, 0.95f, 0.0f },
    { kelvora::human::kLeftLowerLeg, kelvora::human::kLeftUpperLeg, -0.1f, 0.52f, 0.01f },
    { kelvora::human::kRightLowerLeg, kelvora::human::kRightUpperLeg, 0.1f, 0.52f, 0.01f },
    { kelvora::human::kLeftFoot, kelvora::human::kLeftLowerLeg, -0.1f, 0.08f, 0.0f },
    { kelvora::human::kRightFoot, kelvora::human::kRightLowerLeg, 0.1f, 0.08f, 0.0f },
    { kelvora::human::kSpine, kelvora::human::kHips, 0.0f, 1.1f, 0.0f },
    { kelvora::human::kChest, kelvora::human::kSpine, 0.0f, 1.28f, 0.0f },
    { kelvora::human::kNeck, kelvora::human::kChest, 0.0f, 1.5f, 0.0f },
    { kelvora::human::kHead, kelvora::human::kNeck, 0.0f, 1.6f, 0.0f },
    { kelvora::human::kLeftShoulder, kelvora::human::kChest, -0.05f, 1.45f, 0.0f },
    { kelvora::human::kRightShoulder, kelvora::human::kChest, 0.05f, 1.45f, 0.0f },
    { kelvora::human::kLeftUpperArm, kelvora::human::kLeftShoulder, -0.18f, 1.45f, 0.0f },
    { kelvora::human::kRightUpperArm, kelvora::human::kRightShoulder, 0.18f, 1.45f, 0.0f },
    { kelvora::human::kLeftLowerArm, kelvora::human::kLeftUpperArm, -0.46f, 1.45f, -0.01f },
    { kelvora::human::kRightLowerArm, kelvora::human::kRightUpperArm, 0.46f, 1.45f, -0.01f },
    { kelvora::human::kLeftHand, kelvora::human::kLeftLowerArm, -0.72f, 1.45f, 0.0f },
    { kelvora::human::kRightHand, kelvora::human::kRightLowerArm, 0.72f, 1.45f, 0.0f },
    { kelvora::human::kLeftToes, kelvora::human::kLeftFoot, -0.1f, 0.02f, 0.12f },
    { kelvora::human::kRightToes, kelvora::human::kRightFoot, 0.1f, 0.02f, 0.12f },
    { kelvora::human::kLeftEye, kelvora::human::kHead, -0.03f, 1.68f, 0.08f },
    { kelvora::human::kRightEye, kelvora::human::kHead, 0.03f, 1.68f, 0.08f },
    { kelvora::human::kJaw, kelvora::human::kHead, 0.0f, 1.62f, 0.04f },
};

// Left-hand phalanges relative to the hand node; the right hand mirrors x. Finger by finger, each
// base spread across z, the thumb forward and down.
const float kTPoseFingerBases[kelvora::hand::kLastFinger][3] = { { -0.02f, -0.01f, 0.03f }, { -0.08f, 0.0f, 0.025f },
    { -0.085f, 0.0f, 0.005f }, { -0.08f, 0.0f, -0.015f }, { -0.07f, 0.0f, -0.03f } };
const float kTPosePhalangeStep[kelvora::hand::kLastFinger][3] = { { -0.025f, -0.005f, 0.02f }, { -0.03f, 0.0f, 0.0f },
    { -0.033f, 0.0f, 0.0f }, { -0.03f, 0.0f, 0.0f }, { -0.022f, 0.0f, 0.0f } };
} // namespace

HumanoidTPose::HumanoidTPose(kelvora::memory::Allocator& allocator, uint32_t missingBones)
    : m_Allocator(allocator)
{
    skeleton = kelvora::skeleton::CreateSkeleton(kNodeCount, kNodeCount - 1, allocator);
    globalPose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    localPose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    m_HumanPose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, allocator);
    int mappedBones = 0;
    for (const TPoseNode& body : kTPoseBody)
        mappedBones += (missingBones & BoneBit(body.bone)) == 0 ? 1 : 0;
    human = kelvora::human::CreateHuman(skeleton, m_HumanPose, 0, uint32_t(mappedBones), allocator);
    leftHand = kelvora::hand::CreateHand(allocator);
    rightHand = kelvora::hand::CreateHand(allocator);
    human->m_LeftHand.Set(leftHand);
    human->m_RightHand.Set(rightHand);
    human->m_HasLeftHand = true;
    human->m_HasRightHand = true;

    // Node 0 is the root at the origin; the body bones follow, then the phalanges.
    uint32_t node = 0;
    const auto addNode = [&](int parent, float x, float y, float z, uint32_t id)
    {
        ++node;
        skeleton->m_Node[node].m_ParentId = parent;
        skeleton->m_Node[node].m_AxesId = int32_t(node - 1);
        skeleton->m_ID[node] = id;
        globalPose->m_X[node] = math::trsX(math::_float4(x, y, z, 0.0f), math::quatIdentity(), math::float4One());
        return int(node);
    };
    skeleton->m_ID[0] = 1;
    for (const TPoseNode& body : kTPoseBody)
    {
        if ((missingBones & BoneBit(body.bone)) != 0)
            continue;
        // A missing bone's children hang on its nearest present ancestor.
        int parentBone = body.parentBone;
        while (parentBone != -1 && (missingBones & BoneBit(parentBone)) != 0)
            parentBone = kTPoseBody[parentBone].parentBone;
        const int parent = parentBone == -1 ? kRootNode : human->m_HumanBoneIndex[parentBone];
        human->m_HumanBoneIndex[body.bone] = addNode(parent, body.x, body.y, body.z, 100u + uint32_t(body.bone));
    }
    for (int side = 0; side < 2; ++side)
    {
        const bool left = side == 0;
        kelvora::hand::Hand* h = left ? leftHand : rightHand;
        const int handNode = human->m_HumanBoneIndex[left ? kelvora::human::kLeftHand : kelvora::human::kRightHand];
        const math::_float4 wrist = globalPose->m_X[handNode].t;
        const float mirror = left ? 1.0f : -1.0f;
        for (int finger = 0; finger < kelvora::hand::kLastFinger; ++finger)
        {
            int parent = handNode;
            float x = wrist.x + mirror * kTPoseFingerBases[finger][0];
            float y = wrist.y + kTPoseFingerBases[finger][1];
            float z = wrist.z + kTPoseFingerBases[finger][2];
            for (int phalange = 0; phalange < kelvora::hand::kLastPhalange; ++phalange)
            {
                const int bone = finger * kelvora::hand::kLastPhalange + phalange;
                parent = addNode(parent, x, y, z, 200u + uint32_t(side * 100 + bone));
                h->m_HandBoneIndex[bone] = parent;
                x += mirror * kTPosePhalangeStep[finger][0];
                y += kTPosePhalangeStep[finger][1];
                z += kTPosePhalangeStep[finger][2];
            }
        }
    }
    skeleton->m_Count = node + 1;
    globalPose->m_Count = localPose->m_Count = m_HumanPose->m_Count = node + 1;

    kelvora::human::HumanAdjustMass(human);
    kelvora::human::HumanSetupAxes(human, globalPose);
    kelvora::human::HumanSetupCollider(human, globalPose);
    kelvora::hand::HandSetupAxes(leftHand, globalPose, skeleton, true);
    kelvora::hand::HandSetupAxes(rightHand, globalPose, skeleton, false);
    kelvora::skeleton::SkeletonPoseComputeLocal(skeleton, globalPose, localPose);
}

HumanoidTPose::~HumanoidTPose()
{
    kelvora::hand::DestroyHand(leftHand, m_Allocator);
    kelvora::hand::DestroyHand(rightHand, m_Allocator);
    kelvora::human::DestroyHuman(human, m_Allocator);
    kelvora::skeleton::DestroySkeletonPose(m_HumanPose, m_Allocator);
    kelvora::skeleton::DestroySkeletonPose(localPose, m_Allocator);
    kelvora::skeleton::DestroySkeletonPose(globalPose, m_Allocator);
    kelvora::skeleton::DestroySkeleton(skeleton, m_Allocator);
}

void HumanoidTPose::TurnedGlobalPose(float angle, kelvora::skeleton::SkeletonPose* out) const
{
    const math::trsX turn(math::float4Zero(), math::_float4(0.0f, std::sin(0.5f * angle), 0.0f, std::cos(0.5f * angle)),
        math::float4One());
    for (uint32_t i = 0; i < globalPose->m_Count; ++i)
        out->m_X[i] = math::xformMul(turn, globalPose->m_X[i]);
}
