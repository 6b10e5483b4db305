#include "Modules/Animation/Animator/AnimatorSkeletonQuery.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Avatar/HumanPoseHandler.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Binding/AvatarBindingConstant.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Avatar/HumanoidRigSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using kelvora::human::kChest;
using kelvora::human::kHips;
using kelvora::human::kLeftFoot;
using kelvora::human::kLeftLowerLeg;
using kelvora::human::kSpine;

namespace
{
std::string BuilderText(const VeltoStr& text)
{
    return text.c_str();
}
std::string BuilderText(const char* text)
{
    return text;
}
#define EXPECT_TEXT_EQ(expected, actual) EXPECT_EQ(BuilderText(expected), BuilderText(actual))
#define ASSERT_TEXT_EQ(expected, actual) ASSERT_EQ(BuilderText(expected), BuilderText(actual))

const AvatarBuilder::Options kBuildFromRig = { kAvatarHuman, true, false };

HumanBone* FindDescriptionBone(HumanDescription& description, const char* humanName)
{
    for (HumanBone& bone : description.m_HumanBones)
        if (bone.m_HumanName == VeltoStr(humanName))
            return &bone;
    return nullptr;
}
} // namespace

class AvatarBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Start = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
        m_Pose.reset(new HumanoidTPose(m_Allocator));
        m_Nodes.reset(new SceneNodeFactory());
    }
    void TearDown() override
    {
        m_Nodes.reset();
        for (Avatar* avatar : m_Avatars)
            DestroySingleObject(avatar);
        m_Pose.reset();
        EXPECT_EQ(m_Start, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "left allocated";
    }
    HumanoidRig& MakeRig()
    {
        m_Rigs.emplace_back(new HumanoidRig(*m_Nodes, *m_Pose));
        return *m_Rigs.back();
    }
    Avatar& MakeAvatar()
    {
        m_Avatars.push_back(MakeSerialTestObject<Avatar>());
        return *m_Avatars.back();
    }
    // The avatar skeleton node the builder gives a transform of the rig: its place in the depth-first list.
    static int AvatarNodeOf(HumanoidRig& rig, const Velto::Transform& transform)
    {
        AvatarBuilder::NamedTransforms all;
        AvatarBuilder::GetAllChildren(*rig.Top().QueryComponentTransform(), all, AvatarBuilder::Names());
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].m_Transform == &transform)
                return static_cast<int>(i);
        return -1;
    }
    // A humanoid avatar of the rig in its current pose.
    Avatar& BuildHuman(HumanoidRig& rig)
    {
        Avatar& avatar = MakeAvatar();
        EXPECT_TEXT_EQ("", AvatarBuilder::BuildAvatar(avatar, rig.Top(), rig.Description(), kBuildFromRig));
        return avatar;
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    std::unique_ptr<HumanoidTPose> m_Pose;
    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<std::unique_ptr<HumanoidRig>> m_Rigs;
    std::vector<Avatar*> m_Avatars;
    size_t m_Start = 0;
};

TEST_F(AvatarBuilderTest, AHumanoidBuildMapsEveryBoneAndNamesNodesByTheirPaths)
{
    HumanoidRig& rig = MakeRig();
    Avatar& avatar = BuildHuman(rig);
    ASSERT_TRUE(avatar.IsHuman());
    const kelvora::animation::AvatarConstant& constant = *avatar.GetAsset();
    ASSERT_EQ(uint32_t(rig.NodeCount()), constant.m_AvatarSkeleton->m_Count);

    // Node ids are the CRC-32 of the paths below the top, and the table maps them back.
    EXPECT_EQ(0xDED10611u, constant.m_AvatarSkeleton->m_ID[1]);
    EXPECT_TEXT_EQ("Hips", FindString(avatar.GetTOS(), 0xDED10611u));
    const VeltoStr spinePath = Velto::CalculateTransformPath(rig.Bone(kSpine), rig.Top().QueryComponentTransform());
    EXPECT_TEXT_EQ("Hips/Spine", spinePath);
    const int spineNode = AvatarNodeOf(rig, rig.Bone(kSpine));
    EXPECT_EQ(kelvora::ProcessString(spinePath.c_str()), constant.m_AvatarSkeleton->m_ID[uint32_t(spineNode)]);
    EXPECT_EQ(spinePath, FindString(avatar.GetTOS(), constant.m_AvatarSkeleton->m_ID[uint32_t(spineNode)]));
    ASSERT_EQ(uint32_t(rig.NodeCount()), constant.m_SkeletonNameIDCount);
    EXPECT_EQ(kelvora::ProcessString("Spine"), constant.m_SkeletonNameIDArray[uint32_t(spineNode)]);

    // The human skeleton is the hips' parent and every mapped bone; both hands are made.
    const kelvora::human::Human& human = *constant.m_Human;
    EXPECT_EQ(uint32_t(rig.NodeCount()), human.m_Skeleton->m_Count);
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_TRUE(human.m_HasRightHand);
    for (int bone = 0; bone < kelvora::human::kLastBone; ++bone)
    {
        const int node = HumanTrait::GetBoneId(avatar, bone);
        ASSERT_GE(node, 0) << bone;
        EXPECT_EQ(AvatarNodeOf(rig, rig.Bone(bone)), constant.m_HumanSkeletonIndexArray[uint32_t(node)]) << bone;
    }
    EXPECT_FALSE(avatar.HasRootMotion());
}

TEST_F(AvatarBuilderTest, TheReferencePoseComesFromTheSkeletonBonesOrIsTheIdentity)
{
    HumanoidRig& rig = MakeRig();
    HumanDescription description;
    description.m_RootMotionBoneName = "Hips";
    Avatar& identity = MakeAvatar();
    ASSERT_TEXT_EQ("", AvatarBuilder::BuildAvatar(identity, rig.Top(), description, { kAvatarGeneric, false, false }));
    const math::trsX& hips = identity.GetAsset()->m_AvatarSkeletonPose->m_X[1];
    EXPECT_EQ(0.0f, hips.t.y);
    // The default pose is always the current one.
    EXPECT_NEAR(1.0f, identity.GetAsset()->m_DefaultPose->m_X[1].t.y, 1e-6);

    // The first skeleton bone names the top, later ones are found by name below it.
    SkeletonBone top;
    top.m_Name = "Character";
    description.m_SkeletonBones.push_back(top);
    SkeletonBone bone;
    bone.m_Name = "Hips";
    bone.m_Position = Vector3f(0.0f, 2.5f, 0.0f);
    description.m_SkeletonBones.push_back(bone);
    Avatar& fromBones = MakeAvatar();
    ASSERT_TEXT_EQ("", AvatarBuilder::BuildAvatar(fromBones, rig.Top(), description, { kAvatarGeneric, true, false }));
    EXPECT_NEAR(2.5f, fromBones.GetAsset()->m_AvatarSkeletonPose->m_X[1].t.y, 1e-6);
    // A generic root-motion transform sits at its global reference place.
    ASSERT_TRUE(fromBones.HasRootMotion());
    EXPECT_EQ(1, fromBones.GetAsset()->m_RootMotionBoneIndex);
    EXPECT_NEAR(2.5f, fromBones.GetAsset()->m_RootMotionBoneX.t.y, 1e-6);
    EXPECT_EQ(2u, fromBones.GetAsset()->m_RootMotionSkeleton->m_Count);
}

TEST_F(AvatarBuilderTest, BadDescriptionsAndHierarchiesFailWithTheirMessageAndLeaveTheAvatarAlone)
{
    const struct
    {
        const char* what;
        std::function<void(HumanDescription&, HumanoidRig&)> change;
        AvatarType type;
        const char* error;
    } cases[] = {
        { "no hips entry",
            [](HumanDescription& d, HumanoidRig&)
            { d.m_HumanBones.erase(d.m_HumanBones.begin() + (FindDescriptionBone(d, "Hips") - &d.m_HumanBones[0])); },
            kAvatarHuman, "AvatarBuilder 'Character': Required human bone 'Hips' not found" },
        { "two transforms for Spine",
            [](HumanDescription& d, HumanoidRig&)
            {
                FindDescriptionBone(d, "Spine")->m_BoneName = "A";
                HumanBone second("Spine");
                second.m_BoneName = "B";
                d.m_HumanBones.push_back(second);
            },
            kAvatarHuman, "AvatarBuilder 'Character': Found duplicate human bone 'Spine' with transform 'B' and 'A'" },
        { "one transform for Spine and Chest",
            [](HumanDescription& d, HumanoidRig&)
            {
                FindDescriptionBone(d, "Spine")->m_BoneName = "A";
                FindDescriptionBone(d, "Chest")->m_BoneName = "A";
            },
            kAvatarHuman,
            "AvatarBuilder 'Character': Found duplicate transform 'A' for human bone 'Chest' and 'Spine'" },
        { "empty bone names are no duplicates, but the bone is then not found",
            [](HumanDescription& d, HumanoidRig&)
            {
                FindDescriptionBone(d, "Spine")->m_BoneName = "";
                FindDescriptionBone(d, "Chest")->m_BoneName = "";
            },
            kAvatarHuman, "AvatarBuilder 'Character': Transform '' for human bone 'Spine' not found" },
        { "lower leg outside the upper leg",
            [](HumanDescription&, HumanoidRig& r)
            { r.Bone(kLeftLowerLeg).SetParent(&r.Bone(kHips), Velto::Transform::kLocalPositionStays); },
            kAvatarHuman, "AvatarBuilder 'Character': Transform 'LeftUpperLeg' is not an ancestor of 'LeftLowerLeg'" },
        { "finger outside its hand",
            [](HumanDescription&, HumanoidRig& r)
            { r.Node(r.NodeCount() - 1).SetParent(&r.Bone(kChest), Velto::Transform::kLocalPositionStays); },
            kAvatarHuman, "is not an ancestor of 'Right Little Distal'" },
        { "skeleton names leave out the hips' parent",
            [](HumanDescription& d, HumanoidRig&)
            {
                for (const HumanBone& bone : d.m_HumanBones)
                {
                    SkeletonBone named;
                    named.m_Name = bone.m_BoneName;
                    d.m_SkeletonBones.push_back(named);
                }
            },
            kAvatarHuman,
            "AvatarBuilder 'Character': Hips bone parent 'Character' must be included in the HumanDescription "
            "Skeleton" },
        { "generic root motion naming nothing",
            [](HumanDescription& d, HumanoidRig&) { d.m_RootMotionBoneName = "Nope"; }, kAvatarGeneric,
            "AvatarBuilder 'Character': Cannot find root motion transform 'Nope'" },
    };
    for (const auto& c : cases)
    {
        HumanoidRig& rig = MakeRig();
        HumanDescription description = rig.Description();
        c.change(description, rig);
        Avatar& avatar = MakeAvatar();
        const VeltoStr error = AvatarBuilder::BuildAvatar(avatar, rig.Top(), description, { c.type, true, true });
        EXPECT_NE(std::string::npos, std::string(error.c_str()).find(c.error)) << c.what << ": " << error.c_str();
        EXPECT_FALSE(avatar.IsValid()) << c.what;
    }
}

TEST_F(AvatarBuilderTest, HipsAtTheTopMustHaveAParentAndLeftOutParentsAreNamed)
{
    HumanoidRig& rig = MakeRig();
    HumanDescription description = rig.Description();
    rig.Bone(kHips).SetParent(nullptr, Velto::Transform::kLocalPositionStays);
    Avatar& avatar = MakeAvatar();
    EXPECT_TEXT_EQ("AvatarBuilder 'Hips': Hips bone 'Hips' must have a parent",
        AvatarBuilder::BuildAvatar(avatar, rig.Bone(kHips).GetGameObject(), description, kBuildFromRig));

    // A listed set that skips the transform between the hips and the spine.
    HumanoidRig& other = MakeRig();
    TestSceneNode between = m_Nodes->Make("Between", &other.Bone(kHips));
    other.Bone(kSpine).SetParent(between.transform, Velto::Transform::kLocalPositionStays);
    HumanDescription named = other.Description();
    SkeletonBone top;
    top.m_Name = "Character";
    named.m_SkeletonBones.push_back(top);
    for (const HumanBone& bone : named.m_HumanBones)
    {
        SkeletonBone entry;
        entry.m_Name = bone.m_BoneName;
        named.m_SkeletonBones.push_back(entry);
    }
    Avatar& skipped = MakeAvatar();
    EXPECT_TEXT_EQ("AvatarBuilder 'Character': Transform 'Spine' parent 'Between' must be included in the "
                   "HumanDescription Skeleton",
        AvatarBuilder::BuildAvatar(skipped, other.Top(), named, { kAvatarHuman, true, true }));
}

TEST_F(AvatarBuilderTest, OnlyTheHandsWithFingerEntriesAreMadeAndModifiedLimitsApply)
{
    HumanoidRig& rig = MakeRig();
    HumanDescription description = rig.Description();
    for (size_t i = 0; i < description.m_HumanBones.size();)
        if (description.m_HumanBones[i].m_HumanName.find("Right ") == 0)
            description.m_HumanBones.erase(description.m_HumanBones.begin() + std::ptrdiff_t(i));
        else
            ++i;
    HumanBone* spine = FindDescriptionBone(description, "Spine");
    spine->m_Limit.m_Min = Vector3f(-10.0f, -20.0f, -30.0f);
    spine->m_Limit.m_Max = Vector3f(10.0f, 20.0f, 30.0f);
    spine->m_Limit.m_Modified = true;
    FindDescriptionBone(description, "Chest")->m_Limit.m_Min = Vector3f(-99.0f, -99.0f, -99.0f);

    Avatar& avatar = MakeAvatar();
    ASSERT_TEXT_EQ("", AvatarBuilder::BuildAvatar(avatar, rig.Top(), description, kBuildFromRig));
    const kelvora::human::Human& human = *avatar.GetAsset()->m_Human;
    EXPECT_TRUE(human.m_HasLeftHand);
    EXPECT_FALSE(human.m_HasRightHand);
    const math::Axes* axes = avatar.GetBoneAxes(kSpine);
    ASSERT_NE(nullptr, axes);
    EXPECT_NEAR(-30.0f * 0.017453292f, axes->m_Limit.m_Min.z, 1e-6);
    EXPECT_NEAR(20.0f * 0.017453292f, axes->m_Limit.m_Max.y, 1e-6);
    // An unmodified limit keeps the axes' own.
    EXPECT_NE(-99.0f * 0.017453292f, avatar.GetBoneAxes(kChest)->m_Limit.m_Min.x);
}

TEST_F(AvatarBuilderTest, TPoseMatchReportsAMovedFootInMillimetres)
{
    HumanoidRig& rig = MakeRig();
    Avatar& avatar = BuildHuman(rig);
    ASSERT_TRUE(avatar.IsHuman());
    AvatarBuilder::NamedTransforms transforms;
    AvatarBuilder::GetAllChildren(*rig.Top().QueryComponentTransform(), transforms, AvatarBuilder::Names());
    VeltoStr positions, rotations;
    EXPECT_TRUE(AvatarBuilder::TPoseMatch(*avatar.GetAsset(), transforms, positions, rotations));
    EXPECT_TEXT_EQ("", positions);
    EXPECT_TEXT_EQ("", rotations);

    Velto::Transform& foot = rig.Bone(kLeftFoot);
    foot.SetLocalPosition(foot.GetLocalPosition() + Vector3f(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(AvatarBuilder::TPoseMatch(*avatar.GetAsset(), transforms, positions, rotations));
    const float scale = avatar.GetAsset()->m_Human->m_Scale;
    EXPECT_TEXT_EQ(Format("\t'LeftFoot' : position error = %f mm\n", 2.0f / scale * 1000.0f), positions);
}

TEST_F(AvatarBuilderTest, ListsAndPrunesNamedTransforms)
{
    HumanoidRig& rig = MakeRig();
    AvatarBuilder::NamedTransforms transforms;
    AvatarBuilder::GetAllParent(rig.Bone(kChest), transforms, AvatarBuilder::Names(), true);
    ASSERT_EQ(4u, transforms.size());
    EXPECT_TEXT_EQ("Character", transforms[0].m_Name);
    EXPECT_TEXT_EQ("", transforms[0].m_Path);
    EXPECT_TEXT_EQ("Hips/Spine/Chest", transforms[3].m_Path);

    // Leaves that play no bone go, one level per pass.
    TestSceneNode extra = m_Nodes->Make("Extra", &rig.Bone(kChest));
    m_Nodes->Make("ExtraTip", extra.transform);
    AvatarBuilder::NamedTransforms all;
    AvatarBuilder::GetAllChildren(*rig.Top().QueryComponentTransform(), all, AvatarBuilder::Names());
    const size_t count = all.size();
    const HumanDescription description = rig.Description();
    EXPECT_TRUE(AvatarBuilder::RemoveAllNoneHumanLeaf(all, description));
    EXPECT_EQ(count - 1, all.size());
    EXPECT_TRUE(AvatarBuilder::RemoveAllNoneHumanLeaf(all, description));
    EXPECT_EQ(count - 2, all.size());
    EXPECT_FALSE(AvatarBuilder::RemoveAllNoneHumanLeaf(all, description));
}

class HumanPoseHandlerTest : public AvatarBuilderTest
{
};

TEST_F(HumanPoseHandlerTest, APoseSetIsThePoseReadBackAndEntriesFromSixtyOnAreUntouched)
{
    HumanoidRig& rig = MakeRig();
    Avatar& avatar = BuildHuman(rig);
    ASSERT_TRUE(HumanPoseHandler::CanHandle(avatar));
    Velto::Transform& root = *rig.Top().QueryComponentTransform();
    HumanPoseHandler handler(avatar, root);

    float muscles[62];
    for (int i = 0; i < 62; ++i)
        muscles[i] = 0.0f;
    muscles[0] = 0.2f; // spine front-back
    muscles[21] = -0.3f; // a leg muscle
    muscles[40] = 0.25f; // an arm muscle
    muscles[52] = 0.3f; // left thumb
    muscles[57] = -0.2f; // right thumb
    muscles[60] = 0.9f;
    const Vector3f position(0.1f, 1.02f, 0.2f);
    const Quaternionf rotation = NormalizeSafe(Quaternionf(0.0f, 0.2f, 0.0f, 1.0f));
    handler.SetHumanPose(position, rotation, muscles);

    float back[62];
    back[60] = back[61] = 7.0f;
    Vector3f readPosition;
    Quaternionf readRotation;
    handler.GetHumanPose(readPosition, readRotation, back);
    EXPECT_NEAR(position.x, readPosition.x, 0.005);
    EXPECT_NEAR(position.y, readPosition.y, 0.005);
    EXPECT_NEAR(position.z, readPosition.z, 0.005);
    EXPECT_NEAR(1.0f, std::fabs(Dot(rotation, readRotation)), 1e-4);
    for (int i = 0; i < HumanPoseHandler::kMuscleArraySize; ++i)
        EXPECT_NEAR(muscles[i], back[i], 0.005) << i;
    EXPECT_EQ(7.0f, back[60]);
    EXPECT_EQ(7.0f, back[61]);

    // A second handler on the same bones sees the first one's writes.
    HumanPoseHandler other(avatar, root);
    other.GetHumanPose(readPosition, readRotation, back);
    EXPECT_NEAR(muscles[0], back[0], 0.005);
}

class AvatarBindingConstantTest : public AvatarBuilderTest
{
};

TEST_F(AvatarBindingConstantTest, AHumanAvatarBindsItsBonesAndAGenericOneNothing)
{
    HumanoidRig& rig = MakeRig();
    Avatar& human = BuildHuman(rig);
    Velto::Transform& top = *rig.Top().QueryComponentTransform();
    VeltoEngine::Animation::AvatarBindingConstant* constant
        = VeltoEngine::Animation::CreateAvatarBindingConstant(top, human.GetAsset(), m_Allocator);
    ASSERT_NE(nullptr, constant);
    ASSERT_EQ(uint32_t(rig.NodeCount()), constant->skeletonBonesCount);
    EXPECT_EQ(3, constant->transformChangedMask);
    EXPECT_EQ(rig.Top().GetInstanceID(), constant->rootGameObjectInstanceID);
    // Every node is a human bone or the hips' parent.
    for (uint32_t i = 0; i < constant->skeletonBonesCount; ++i)
        EXPECT_NE(nullptr, constant->skeletonBones[i]) << i;
    const int spine = AvatarNodeOf(rig, rig.Bone(kSpine));
    EXPECT_EQ(&rig.Bone(kSpine), constant->skeletonBones[spine]);
    EXPECT_NEAR(rig.Bone(kSpine).GetLocalPosition().y, constant->skeletonPose->m_X[uint32_t(spine)].t.y, 1e-6);

    // Written back with the root skipped: the bones move, the top stays, rotations are normalised.
    kelvora::skeleton::SkeletonPose& pose = *constant->skeletonPose;
    pose.m_X[0].t = math::_float4(9.0f, 9.0f, 9.0f, 0.0f);
    pose.m_X[uint32_t(spine)].t = math::_float4(0.0f, 0.3f, 0.0f, 0.0f);
    pose.m_X[uint32_t(spine)].q = math::_float4(0.0f, 0.0f, 0.0f, 2.0f);
    VeltoEngine::Animation::SetHumanTransformPropertyValues(*constant, pose, true);
    EXPECT_EQ(0.0f, top.GetLocalPosition().x);
    EXPECT_NEAR(0.3f, rig.Bone(kSpine).GetLocalPosition().y, 1e-6);
    EXPECT_NEAR(1.0f, rig.Bone(kSpine).GetLocalRotation().w, 1e-6);

    // A destroyed bone leaves its entry empty.
    const int last = rig.NodeCount() - 1;
    const int lastNode = AvatarNodeOf(rig, rig.Node(last));
    DestroyObjectHighLevel(&rig.Node(last).GetGameObject());
    EXPECT_EQ(nullptr, constant->skeletonBones[lastNode]);
    VeltoEngine::Animation::GetHumanTransformPropertyValues(*constant, pose);
    VeltoEngine::Animation::DestroyAvatarBindingConstant(constant, m_Allocator);

    HumanDescription generic;
    Avatar& other = MakeAvatar();
    ASSERT_TEXT_EQ("", AvatarBuilder::BuildAvatar(other, rig.Top(), generic, { kAvatarGeneric, true, false }));
    constant = VeltoEngine::Animation::CreateAvatarBindingConstant(top, other.GetAsset(), m_Allocator);
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(0, constant->transformChangedMask);
    for (uint32_t i = 0; i < constant->skeletonBonesCount; ++i)
        EXPECT_EQ(nullptr, constant->skeletonBones[i]) << i;
    VeltoEngine::Animation::DestroyAvatarBindingConstant(constant, m_Allocator);
}

class AvatarPathHashesTest : public AvatarBuilderTest
{
};

TEST_F(AvatarPathHashesTest, BonesMapToSkeletonNodesOnlyForAnOptimisedAnimatorWithAMatchingAvatar)
{
    HumanoidRig& rig = MakeRig();
    Avatar& avatar = BuildHuman(rig);
    avatar.SetName("Rig");
    const unsigned hashes[] = { kelvora::ProcessString("Hips/Spine"), kelvora::ProcessString("Hips"), 0u };
    unsigned short indices[3] = { 7, 7, 7 };
    ConsoleCapture console;
    EXPECT_FALSE(AvatarPathHashesToIndices(&avatar, true, hashes, 3, indices));
    EXPECT_FALSE(AvatarPathHashesToIndices(nullptr, false, hashes, 3, indices));
    EXPECT_EQ(7, indices[0]);
    EXPECT_TRUE(console.Logged(kNothingLogged));

    ASSERT_TRUE(AvatarPathHashesToIndices(&avatar, false, hashes, 3, indices));
    EXPECT_EQ(AvatarNodeOf(rig, rig.Bone(kSpine)), indices[0]);
    EXPECT_EQ(AvatarNodeOf(rig, rig.Bone(kHips)), indices[1]);
    EXPECT_EQ(0, indices[2]); // the root's own path

    const unsigned unknown[]
        = { kelvora::ProcessString("Hips"), kelvora::ProcessString("Tail"), kelvora::ProcessString("Hips/Spine") };
    indices[2] = 7;
    EXPECT_FALSE(AvatarPathHashesToIndices(&avatar, false, unknown, 3, indices));
    EXPECT_EQ(0xFFFF, indices[1]);
    EXPECT_EQ(7, indices[2]); // the walk stops at the first unknown bone
    EXPECT_TRUE(console.Logged("The input bones do not match the skeleton of the Avatar(Rig).\nPlease check if the "
                               "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                               "SkinnedMeshRenderer."));
}
