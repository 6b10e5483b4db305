// The check of a read avatar constant: what the humanoid passes would read through (an unmapped
// limb, a missing default pose, a bone on the root, an entry past its array) is named, and the
// shared humanoid, whole or without its optional bones, passes.
#include "Modules/Animation/Avatar/AvatarConstantCheck.h"

#include "Tests/Modules/Animation/HumanoidFixture.h"

#include <gtest/gtest.h>

#include <string>

using kelvora::animation::AvatarConstant;
using kelvora::animation::FindAvatarConstantDamage;
namespace human = kelvora::human;

namespace
{
// The shared humanoid as a constant over its own skeleton, as the avatar builder makes it.
class HumanoidConstant
{
public:
    explicit HumanoidConstant(kelvora::memory::Allocator& allocator, uint32_t missingBones = 0)
        : m_Allocator(allocator)
        , pose(allocator, missingBones)
    {
        constant = kelvora::animation::CreateAvatarConstant(
            pose.skeleton, pose.localPose, pose.localPose, pose.human, nullptr, -1, math::trsX(), allocator);
    }
    ~HumanoidConstant() { kelvora::animation::DestroyAvatarConstant(constant, m_Allocator); }
    HumanoidConstant(const HumanoidConstant&) = delete;
    HumanoidConstant& operator=(const HumanoidConstant&) = delete;

    human::Human& Human() const { return *pose.human; }

private:
    kelvora::memory::Allocator& m_Allocator;

public:
    HumanoidTPose pose;
    AvatarConstant* constant = nullptr;
};

struct AvatarDamage
{
    const char* what;
    void (*apply)(HumanoidConstant&);
    const char* error;
};

const AvatarDamage kAvatarDamages[] = {
    // The retarget pass read the limb's node -1 and the null default pose (fuzzed).
    { "an unmapped limb bone", [](HumanoidConstant& c) { c.Human().m_HumanBoneIndex[human::kLeftUpperArm] = -1; },
        "the human bone LeftUpperArm, which every humanoid has, is not mapped" },
    { "no default pose", [](HumanoidConstant& c) { c.Human().m_SkeletonPose.Set(nullptr); },
        "the human has no default pose" },
    { "an empty default pose", [](HumanoidConstant& c) { c.Human().m_SkeletonPose->m_Count = 0; },
        "the human has no default pose" },
    { "a default pose short of the skeleton", [](HumanoidConstant& c) { c.Human().m_SkeletonPose->m_Count = 5; },
        "the human's default pose holds 5 transforms for 55 nodes" },
    { "a bone on the root node", [](HumanoidConstant& c) { c.Human().m_HumanBoneIndex[human::kHead] = 0; },
        "the human bone Head lies on the root node of the human skeleton" },
    { "a limb bone without joint axes",
        [](HumanoidConstant& c) { c.pose.skeleton->m_Node[uint32_t(c.pose.BoneNode(human::kLeftHand))].m_AxesId = -1; },
        "the human bone LeftHand has no joint axes" },
    { "an optional bone without joint axes",
        [](HumanoidConstant& c) { c.pose.skeleton->m_Node[uint32_t(c.pose.BoneNode(human::kChest))].m_AxesId = -1; },
        "the human bone Chest has no joint axes" },
    { "a bone past the skeleton", [](HumanoidConstant& c) { c.Human().m_HumanBoneIndex[human::kRightLowerLeg] = 4000; },
        "the human bone RightLowerLeg names node 4000 of 55" },
    { "a collider past the colliders", [](HumanoidConstant& c) { c.Human().m_ColliderIndex[human::kSpine] = 999; },
        "the human bone Spine names collider 999 of 24" },
    { "handles without their array", [](HumanoidConstant& c) { c.Human().m_HandlesCount = 2; },
        "the human holds 2 handles without their array" },
    { "a flagged hand without its bones", [](HumanoidConstant& c) { c.Human().m_LeftHand.Set(nullptr); },
        "the human has a left hand without its bones" },
    { "a hand bone past the skeleton", [](HumanoidConstant& c) { c.pose.rightHand->m_HandBoneIndex[3] = 77; },
        "bone 3 of the right hand names node 77 of 55" },
    { "no avatar skeleton",
        [](HumanoidConstant& c)
        {
            c.constant->m_AvatarSkeleton.Set(nullptr);
            c.constant->m_HumanSkeletonIndexCount = 0;
            c.constant->m_HumanSkeletonReverseIndexCount = 0;
        },
        "the human has no avatar skeleton to drive" },
    { "no reference pose", [](HumanoidConstant& c) { c.constant->m_AvatarSkeletonPose.Set(nullptr); },
        "the avatar of the human has no reference pose" },
    { "a short human index array", [](HumanoidConstant& c) { c.constant->m_HumanSkeletonIndexCount = 2; },
        "the human index array holds 2 entries for 55 nodes" },
    { "a human root outside the avatar", [](HumanoidConstant& c) { c.constant->m_HumanSkeletonIndexArray[0] = -1; },
        "the root node of the human skeleton is not in the avatar skeleton" },
    { "an index entry past the avatar", [](HumanoidConstant& c) { c.constant->m_HumanSkeletonIndexArray[3] = 500; },
        "entry 3 of the human index array names node 500 of 55" },
    { "a reverse entry past the human",
        [](HumanoidConstant& c) { c.constant->m_HumanSkeletonReverseIndexArray[1] = 60; },
        "entry 1 of the reverse human index array names node 60 of 55" },
    { "a parent after its node", [](HumanoidConstant& c) { c.pose.skeleton->m_Node[3].m_ParentId = 5; },
        "node 3 of the avatar skeleton has the parent 5" },
    { "axes past the array", [](HumanoidConstant& c) { c.pose.skeleton->m_Node[2].m_AxesId = 999; },
        "node 2 of the avatar skeleton has the joint axes 999 of 54" },
    { "a root-motion bone past the avatar", [](HumanoidConstant& c) { c.constant->m_RootMotionBoneIndex = 80; },
        "the root-motion bone is node 80 of 55" },
    { "node names without their array", [](HumanoidConstant& c) { c.constant->m_SkeletonNameIDCount = 4; },
        "the avatar holds 4 node names without their array" },
};
} // namespace

TEST(AvatarConstantCheck, EachDamageIsNamed)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAnimation);
    for (const AvatarDamage& damage : kAvatarDamages)
    {
        HumanoidConstant humanoid(allocator);
        ASSERT_EQ("", FindAvatarConstantDamage(*humanoid.constant)) << damage.what;
        damage.apply(humanoid);
        EXPECT_EQ(damage.error, FindAvatarConstantDamage(*humanoid.constant)) << damage.what;
    }
}

TEST(AvatarConstantCheck, RigsWithoutTheirOptionalBonesPass)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAnimation);
    uint32_t optional = 0;
    for (int bone = 0; bone < human::kLastBone; ++bone)
        if (!human::RequiredBone(uint32_t(bone)))
            optional |= HumanoidTPose::BoneBit(bone);
    for (uint32_t missing : { HumanoidTPose::BoneBit(human::kChest),
             HumanoidTPose::BoneBit(human::kLeftShoulder) | HumanoidTPose::BoneBit(human::kRightShoulder), optional })
    {
        HumanoidConstant humanoid(allocator, missing);
        EXPECT_EQ("", FindAvatarConstantDamage(*humanoid.constant)) << missing;
    }
}

TEST(AvatarConstantCheck, AGenericAvatarNeedsNoHuman)
{
    kelvora::memory::KelvoraAllocator allocator(kMemAnimation);
    HumanoidTPose pose(allocator);
    AvatarConstant* generic = kelvora::animation::CreateAvatarConstant(
        pose.skeleton, pose.localPose, nullptr, nullptr, pose.skeleton, 2, math::trsX(), allocator);
    EXPECT_EQ("", FindAvatarConstantDamage(*generic));
    kelvora::animation::DestroyAvatarConstant(generic, allocator);
    AvatarConstant* blank = kelvora::animation::CreateAvatarConstant(
        nullptr, nullptr, nullptr, nullptr, nullptr, -1, math::trsX(), allocator);
    EXPECT_EQ("", FindAvatarConstantDamage(*blank));
    kelvora::animation::DestroyAvatarConstant(blank, allocator);
}
