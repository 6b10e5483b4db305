#pragma once

#include "Modules/Animation/Humanoid/Hand.h"
#include "Modules/Animation/Humanoid/Human.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"

#include <cstdint>

// A code-built humanoid in its T-pose, shared by the animation tests and benchmarks: a root node,
// the 24 body bones and two hands of 15 phalanges, 1.7 units tall, facing +z with its right side
// towards +x. Its human is set up from that pose (masses, joint frames, colliders, both hands).
class HumanoidTPose
{
public:
    enum
    {
        kRootNode = 0,
        kNodeCount = 1 + kelvora::human::kLastBone + 2 * kelvora::hand::kLastBone
    };

    // missingBones holds BoneBit of optional bones the rig leaves out: they get no node, and their
    // children hang on the nearest present ancestor.
    explicit HumanoidTPose(kelvora::memory::Allocator& allocator, uint32_t missingBones = 0);
    ~HumanoidTPose();
    HumanoidTPose(const HumanoidTPose&) = delete;
    HumanoidTPose& operator=(const HumanoidTPose&) = delete;

    static uint32_t BoneBit(int bone) { return 1u << bone; }

    kelvora::human::Human* human = nullptr;
    kelvora::skeleton::Skeleton* skeleton = nullptr;
    // The set-up pose: global (avatar space) and local.
    kelvora::skeleton::SkeletonPose* globalPose = nullptr;
    kelvora::skeleton::SkeletonPose* localPose = nullptr;
    kelvora::hand::Hand* leftHand = nullptr;
    kelvora::hand::Hand* rightHand = nullptr;

    // The node of a human bone, of a phalange of one hand.
    int BoneNode(int bone) const { return human->m_HumanBoneIndex[bone]; }
    int PhalangeNode(bool left, int handBone) const { return (left ? leftHand : rightHand)->m_HandBoneIndex[handBone]; }

    // Writes the T-pose turned by angle radians about y (about the origin) into a global pose.
    void TurnedGlobalPose(float angle, kelvora::skeleton::SkeletonPose* out) const;

private:
    kelvora::memory::Allocator& m_Allocator;
    kelvora::skeleton::SkeletonPose* m_HumanPose = nullptr; // the human's own default local pose
};
