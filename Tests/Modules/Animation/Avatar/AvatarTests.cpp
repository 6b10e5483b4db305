#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarTransfer.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Runtime/Crc32.h"

#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/BlobWrite.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Humanoid/HumanoidTestSupport.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

using namespace MeshTestSupport;
using kelvora::animation::AvatarConstant;

namespace
{
std::vector<Object*> s_AvatarMessageReceivers;

void ReceiveAvatarMessage(void* receiver, int, MessageData&)
{
    s_AvatarMessageReceivers.push_back(static_cast<Object*>(receiver));
}

// An avatar as version 1 stored it: its constant written with that version.
struct AvatarVersion1
{
    AvatarConstant* constant;
    TOSMap tos;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        VeltoStr name = "old";
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        uint32_t size = 0;
        transfer.Transfer(size, "m_AvatarSize");
        transfer.Transfer(*constant, "m_Avatar");
        transfer.Transfer(tos, "m_TOS");
    }
};
} // namespace

class AvatarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareSerialTestObjects();
        m_Start = kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation);
    }
    void TearDown() override
    {
        for (Avatar* avatar : m_Avatars)
            DestroySingleObject(avatar);
        kelvora::animation::DestroyAvatarConstant(m_Constant, m_Allocator);
        delete m_Humanoid;
        EXPECT_EQ(m_Start, kelvora::memory::KelvoraArena::GetAllocatedBytes(kMemAnimation)) << "left allocated";
    }
    Avatar& Make()
    {
        m_Avatars.push_back(MakeSerialTestObject<Avatar>());
        return *m_Avatars.back();
    }
    // A humanoid avatar from the shared T-pose, with one path in its table.
    Avatar& MakeHuman()
    {
        m_Humanoid = new HumanoidTPose(m_Allocator);
        m_Constant = kelvora::animation::CreateAvatarConstant(m_Humanoid->skeleton, m_Humanoid->localPose,
            m_Humanoid->localPose, m_Humanoid->human, nullptr, -1, math::trsX(), m_Allocator);
        TOSMap tos;
        ProccessString(tos, "Hips/Spine");
        Avatar& avatar = Make();
        avatar.SetAsset(m_Constant, tos);
        return avatar;
    }

    kelvora::memory::KelvoraAllocator m_Allocator { kMemAnimation };
    HumanoidTPose* m_Humanoid = nullptr;
    AvatarConstant* m_Constant = nullptr;
    std::vector<Avatar*> m_Avatars;
    size_t m_Start = 0;
};

TEST_F(AvatarTest, RecordsKeepTheirStoredLayoutInMemory)
{
    EXPECT_EQ(112u, sizeof(AvatarConstant));
    EXPECT_EQ(48u, offsetof(AvatarConstant, m_RootMotionBoneX));
    EXPECT_EQ(408u, sizeof(kelvora::human::Human));
    EXPECT_EQ(368u, offsetof(kelvora::human::Human, m_Scale));
    EXPECT_EQ(402u, offsetof(kelvora::human::Human, m_HasTDoF));
    EXPECT_EQ(88u, sizeof(math::Axes));

    Avatar& empty = Make();
    EXPECT_FALSE(empty.IsValid());
    EXPECT_FALSE(empty.IsHuman());
    EXPECT_FALSE(empty.HasRootMotion());
    EXPECT_EQ(1.0f, empty.GetHumanScale());
    EXPECT_EQ(0.0f, empty.GetAxisLength(7));
    EXPECT_EQ(-1, HumanTrait::GetBoneId(empty, 0));
}

TEST_F(AvatarTest, SetAssetCopiesTellsItsUsersAndRoundTripsWithItsTable)
{
    RegisterClassTableForTests();
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(kClassIDAnimator, kDidModifyAvatar, &ReceiveAvatarMessage, 0);
    Velto::GameObject::InitializeMessageHandlers();
    s_AvatarMessageReceivers.clear();
    Object* animator = ProduceTableObject(kClassIDAnimator);
    UserList animatorUsers(animator);

    Avatar& avatar = MakeHuman();
    avatar.AddObjectUser(animatorUsers);
    avatar.SetAsset(avatar.GetAsset(), avatar.GetTOS()); // its own constant: copied before it is released
    EXPECT_EQ(std::vector<Object*> { animator }, s_AvatarMessageReceivers);
    ASSERT_TRUE(avatar.IsHuman());
    EXPECT_NE(m_Constant, avatar.GetAsset());
    EXPECT_EQ(m_Humanoid->skeleton->m_Count, avatar.GetAsset()->m_HumanSkeletonIndexCount);
    EXPECT_EQ(m_Humanoid->skeleton->m_Count, avatar.GetAsset()->m_HumanSkeletonReverseIndexCount);
    EXPECT_EQ(m_Humanoid->BoneNode(kelvora::human::kSpine), HumanTrait::GetBoneId(avatar, kelvora::human::kSpine));
    EXPECT_EQ(m_Humanoid->PhalangeNode(true, 0), HumanTrait::GetBoneId(avatar, 24));
    EXPECT_EQ(-1, HumanTrait::GetBoneId(avatar, 54));

    // Muscle 0 (Spine Front-Back) is the Spine's z axis.
    avatar.SetMuscleMinMax(0, -30.0f, 30.0f);
    const math::Axes* spine = avatar.GetBoneAxes(kelvora::human::kSpine);
    ASSERT_NE(nullptr, spine);
    const math::Axes& original = m_Humanoid->skeleton->m_AxesArray[uint32_t(
        m_Humanoid->skeleton->m_Node[uint32_t(m_Humanoid->BoneNode(kelvora::human::kSpine))].m_AxesId)];
    EXPECT_FLOAT_EQ(-0.5235988f, spine->m_Limit.m_Min.z);
    EXPECT_FLOAT_EQ(0.5235988f, spine->m_Limit.m_Max.z);
    EXPECT_EQ(original.m_Limit.m_Min.x, spine->m_Limit.m_Min.x);
    EXPECT_EQ(original.m_Limit.m_Max.y, spine->m_Limit.m_Max.y);
    avatar.SetParameter(6, 0.2f);
    EXPECT_FLOAT_EQ(0.2f, avatar.GetAsset()->m_Human->m_FeetSpacing);

    const dynamic_array<uint8_t> stored = WriteStream<false>(avatar);
    Avatar& little = Make();
    ASSERT_TRUE(ReadStream<false>(little, stored));
    Avatar& big = Make();
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(avatar)));
    Avatar& safe = Make();
    ReadObjectSafe(avatar, stored, safe);
    for (Avatar* read : { &little, &big, &safe })
    {
        EXPECT_TRUE(SameBytes(stored, WriteStream<false>(*read)));
        EXPECT_EQ(avatar.GetAvatarSize(), read->GetAvatarSize());
        EXPECT_TRUE(read->IsHuman());
        EXPECT_STREQ("Hips/Spine", FindString(read->GetTOS(), kelvora::ProcessString("Hips/Spine")).c_str());
        EXPECT_FLOAT_EQ(0.5235988f, read->GetBoneAxes(kelvora::human::kSpine)->m_Limit.m_Max.z);
    }
    Velto::GameObject::CleanupMessageHandlers();
    animatorUsers.Clear();
    DestroySingleObject(animator);
}

TEST_F(AvatarTest, TablesKeepTheFirstStringOfARepeatedKey)
{
    TOSMap tos;
    const uint32_t hash = ProccessString(tos, "Hips");
    EXPECT_EQ(hash, ProccessString(tos, "Hips"));
    EXPECT_EQ(1u, tos.size());
    EXPECT_STREQ("", FindString(tos, 5).c_str());

    // A stored table with one key twice: written by hand as the streamed form lays it out.
    dynamic_array<uint8_t> bytes;
    auto word = [&bytes](uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    auto text = [&](const char* s)
    {
        word(uint32_t(std::strlen(s)));
        for (const char* c = s; *c != 0; ++c)
            bytes.push_back(uint8_t(*c));
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    word(2);
    word(7);
    text("first");
    word(7);
    text("second");
    TOSMap read;
    ASSERT_TRUE(ReadStream<false>(read, bytes));
    ASSERT_EQ(1u, read.size());
    EXPECT_STREQ("first", read[7].c_str());
}

TEST_F(AvatarTest, AVersionOneGenericAvatarGainsItsRootMotionSkeleton)
{
    kelvora::skeleton::Skeleton* skeleton = kelvora::skeleton::CreateSkeleton(3, 0, m_Allocator);
    for (uint32_t i = 0; i < 3; ++i)
    {
        skeleton->m_Node[i].m_ParentId = int(i) - 1;
        skeleton->m_ID[i] = 100 + i;
    }
    kelvora::skeleton::SkeletonPose* pose = kelvora::skeleton::CreateSkeletonPose<math::trsX>(skeleton, m_Allocator);
    pose->m_X[2].t = math::_float4(0, 1, 0, 0);
    m_Constant = kelvora::animation::CreateAvatarConstant(
        skeleton, pose, pose, nullptr, nullptr, 2, math::trsX(), m_Allocator);
    AvatarVersion1 stored { m_Constant, TOSMap() };
    AvatarConstantWriteVersion() = 1;
    const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
    TypeTree tree;
    GenerateTypeTreeForValue(stored, "Avatar", &tree, 0);
    AvatarConstantWriteVersion() = 3;

    Avatar& avatar = Make();
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    avatar.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();

    ASSERT_TRUE(avatar.IsValid());
    EXPECT_TRUE(avatar.HasRootMotion());
    EXPECT_FALSE(avatar.IsHuman());
    const AvatarConstant& read = *avatar.GetAsset();
    ASSERT_FALSE(read.m_RootMotionSkeleton.IsNull());
    EXPECT_EQ(3u, read.m_RootMotionSkeleton->m_Count);
    for (uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(100 + i, read.m_RootMotionSkeleton->m_ID[i]);
        EXPECT_EQ(int(i) - 1, read.m_RootMotionSkeleton->m_Node[i].m_ParentId);
    }
    ASSERT_EQ(3u, read.m_RootMotionSkeletonIndexCount);
    EXPECT_EQ(2, read.m_RootMotionSkeletonIndexArray[2]);
    EXPECT_EQ(1.0f, read.m_RootMotionSkeletonPose->m_X[2].t.y);
    EXPECT_EQ(-1, HumanTrait::GetBoneId(avatar, 0));
    kelvora::skeleton::DestroySkeletonPose(pose, m_Allocator);
    kelvora::skeleton::DestroySkeleton(skeleton, m_Allocator);
}

TEST_F(AvatarTest, ADamagedConstantIsRefusedWithTheAvatarsNameAndTheDamage)
{
    Avatar& avatar = MakeHuman();
    avatar.SetName("hero");
    struct Row
    {
        const char* what;
        void (*damage)(AvatarConstant&);
        const char* error;
    };
    const Row rows[] = {
        { "a parent after its node", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[3].m_ParentId = 5; },
            "node 3 of the avatar skeleton has the parent 5" },
        { "axes past the array", [](AvatarConstant& c) { c.m_Human->m_Skeleton->m_Node[2].m_AxesId = 999; },
            "node 2 of the human skeleton has the joint axes 999 of 54" },
        { "a bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[4] = 4000; },
            "the human bone RightLowerLeg names node 4000 of 55" },
        { "a hand bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[1] = 77; },
            "bone 1 of the left hand names node 77 of 55" },
        { "an index entry past the avatar", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[0] = 500; },
            "entry 0 of the human index array names node 500 of 55" },
        // A stream stores a null pose as an empty one; the retarget pass read through it (fuzzed).
        { "an unmapped limb and no default pose",
            [](AvatarConstant& c)
            {
                c.m_Human->m_HumanBoneIndex[kelvora::human::kRightUpperLeg] = -1;
                c.m_Human->m_SkeletonPose.Set(nullptr);
            },
            "the human bone RightUpperLeg, which every humanoid has, is not mapped" },
        { "no default pose", [](AvatarConstant& c) { c.m_Human->m_SkeletonPose.Set(nullptr); },
            "the human has no default pose" },
    };
    for (const Row& row : rows)
    {
        Avatar& damaged = Make();
        damaged.SetName("hero");
        damaged.SetAsset(avatar.GetAsset(), avatar.GetTOS());
        row.damage(*damaged.GetAsset());
        const dynamic_array<uint8_t> stored = WriteStream<false>(damaged);
        Avatar& read = Make();
        ConsoleCapture console;
        ASSERT_TRUE(ReadStream<false>(read, stored)) << row.what;
        EXPECT_FALSE(read.IsValid()) << row.what;
        const std::string line
            = std::string("Avatar 'hero' holds a damaged avatar constant (") + row.error + "); it is not used";
        EXPECT_TRUE(console.Contains(line.c_str())) << row.what;
    }
}

TEST_F(AvatarTest, AxisQueriesAnswerTheBonesAxesOrTheirDefaults)
{
    Avatar& empty = Make();
    for (int bone : { 0, 7, 30, 54, -1 })
    {
        EXPECT_EQ(Vector3f(1, 1, 1), empty.GetLimitSign(bone));
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), empty.GetPreRotation(bone));
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), empty.GetPostRotation(bone));
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), empty.GetZYRoll(bone, Vector3f(0.5f, 0, 0)));
        EXPECT_EQ(Quaternionf(0, 0, 0, 1), empty.GetZYPostQ(bone, Quaternionf(0, 0, 0, 1), Quaternionf(0, 1, 0, 0)));
        EXPECT_FALSE(HumanTrait::HasCollider(empty, bone));
        EXPECT_EQ(-1, HumanTrait::GetColliderId(empty, bone));
    }
    EXPECT_EQ(0.0f, empty.GetLeftFeetBottomHeight());
    EXPECT_EQ(0.0f, empty.GetRightFeetBottomHeight());

    Avatar& avatar = MakeHuman();
    const kelvora::skeleton::Skeleton& skeleton = *m_Humanoid->skeleton;
    // A body bone and a finger bone of each hand.
    for (int bone : { int(kelvora::human::kLeftUpperArm), int(kelvora::human::kRightLowerLeg), 24 + 4, 39 + 13 })
    {
        const int node = HumanTrait::GetBoneId(avatar, bone);
        ASSERT_NE(-1, node) << bone;
        const math::Axes& axes = skeleton.m_AxesArray[uint32_t(skeleton.m_Node[uint32_t(node)].m_AxesId)];
        EXPECT_EQ(Vector3f(axes.m_Sgn.x, axes.m_Sgn.y, axes.m_Sgn.z), avatar.GetLimitSign(bone)) << bone;
        const math::_float4 pre = math::normalize(axes.m_PreQ);
        const math::_float4 post = math::normalize(axes.m_PostQ);
        EXPECT_EQ(Quaternionf(pre.x, pre.y, pre.z, pre.w), avatar.GetPreRotation(bone)) << bone;
        EXPECT_EQ(Quaternionf(post.x, post.y, post.z, post.w), avatar.GetPostRotation(bone)) << bone;
        EXPECT_EQ(axes.m_Length, avatar.GetAxisLength(bone));
    }
    // Colliders belong to body bones only.
    const int hipsCollider = m_Humanoid->human->m_ColliderIndex[kelvora::human::kHips];
    EXPECT_EQ(hipsCollider, HumanTrait::GetColliderId(avatar, kelvora::human::kHips));
    EXPECT_EQ(hipsCollider != -1, HumanTrait::HasCollider(avatar, kelvora::human::kHips));
    EXPECT_EQ(-1, HumanTrait::GetColliderId(avatar, 24));
    EXPECT_FALSE(HumanTrait::HasCollider(avatar, 24));
    EXPECT_FLOAT_EQ(kelvora::human::HumanGetFootHeight(m_Humanoid->human, true), avatar.GetLeftFeetBottomHeight());
    EXPECT_FLOAT_EQ(kelvora::human::HumanGetFootHeight(m_Humanoid->human, false), avatar.GetRightFeetBottomHeight());
    EXPECT_GT(avatar.GetLeftFeetBottomHeight(), 0.0f);
}

TEST_F(AvatarTest, ZYRollAndPostRotationFollowTheJointFrame)
{
    Avatar& avatar = MakeHuman();
    const int bone = kelvora::human::kLeftUpperArm;
    math::Axes* axes = const_cast<math::Axes*>(avatar.GetBoneAxes(bone));
    ASSERT_NE(nullptr, axes);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), avatar.GetZYRoll(bone, Vector3f(0, 0, 0)));
    // With limits of one radian every way and positive signs, a twist of 0.5 is half a radian about x.
    axes->m_Limit.m_Min = math::_float4(-1, -1, -1, 0);
    axes->m_Limit.m_Max = math::_float4(1, 1, 1, 0);
    axes->m_Sgn = math::float4One();
    const Quaternionf roll = avatar.GetZYRoll(bone, Vector3f(0.5f, 0, 0));
    EXPECT_NEAR(std::sin(0.25), roll.x, 3e-3);
    EXPECT_NEAR(0.0, roll.y, 1e-6);
    EXPECT_NEAR(0.0, roll.z, 1e-6);
    EXPECT_NEAR(std::cos(0.25), roll.w, 3e-3);
    // A negative sign turns the other way.
    axes->m_Sgn = math::_float4(-1, 1, 1, 1);
    EXPECT_NEAR(-std::sin(0.25), avatar.GetZYRoll(bone, Vector3f(0.5f, 0, 0)).x, 3e-3);

    // The zero-DoF pose under a parent gives the parent's frame times the pre-rotation; a twist
    // about the bone's axis is taken off.
    const math::_float4 parent = math::normalize(math::_float4(0.1f, 0.3f, -0.2f, 0.9f));
    const math::_float4 rest = math::quatMul(parent, math::quatMul(axes->m_PreQ, math::quatConj(axes->m_PostQ)));
    const math::_float4 expected = math::normalize(math::quatMul(parent, axes->m_PreQ));
    const Quaternionf parentQ(parent.x, parent.y, parent.z, parent.w);
    for (const math::_float4& q : { rest,
             math::quatMul(rest,
                 math::quatMul(axes->m_PostQ,
                     math::quatMul(
                         math::_float4(std::sin(0.2f), 0, 0, std::cos(0.2f)), math::quatConj(axes->m_PostQ)))) })
    {
        const Quaternionf post = avatar.GetZYPostQ(bone, parentQ, Quaternionf(q.x, q.y, q.z, q.w));
        EXPECT_TRUE(HumanoidRotationNear(expected, math::_float4(post.x, post.y, post.z, post.w), 2e-3));
    }
}

TEST(AvatarNameHelpersTest, FileNamesAndTransitionNames)
{
    struct Row
    {
        const char* path;
        const char* name;
        const char* noExt;
    };
    const Row rows[] = { { "Assets/Models/Hero.fbx", "Hero.fbx", "Hero" },
        { "C:\\Models\\Run.anim", "Run.anim", "Run" }, { "Walk", "Walk", "Walk" }, { "", "", "" } };
    for (const Row& row : rows)
    {
        EXPECT_STREQ(row.name, FileName(row.path).c_str()) << row.path;
        EXPECT_STREQ(row.noExt, FileNameNoExt(row.path).c_str()) << row.path;
    }
    EXPECT_STREQ("Entry -> Exit", BuildTransitionName("", "").c_str());
    EXPECT_STREQ("Idle -> Exit", BuildTransitionName("Idle", "").c_str());
    EXPECT_STREQ("Entry -> Run", BuildTransitionName("", "Run").c_str());
    EXPECT_STREQ("Idle -> Run", BuildTransitionName("Idle", "Run").c_str());
}

TEST_F(AvatarTest, SetAssetCopiesTheConstantAsOneBlobThatCopiesToTheSameBytes)
{
    // The blob lays every record out as memory does.
    AvatarConstant constant;
    kelvora::human::Human human;
    kelvora::skeleton::Skeleton skeleton;
    math::Axes axes;
    math::Collider collider;
    kelvora::hand::Hand hand;
    EXPECT_EQ(sizeof(constant), HumanoidBlobRecordSize(constant));
    EXPECT_EQ(sizeof(human), HumanoidBlobRecordSize(human));
    EXPECT_EQ(sizeof(skeleton), HumanoidBlobRecordSize(skeleton));
    EXPECT_EQ(sizeof(axes), HumanoidBlobRecordSize(axes));
    EXPECT_EQ(sizeof(collider), HumanoidBlobRecordSize(collider));
    EXPECT_EQ(sizeof(hand), HumanoidBlobRecordSize(hand));

    Avatar& avatar = MakeHuman();
    dynamic_array<uint8_t, 16> first(kMemTempAlloc);
    {
        BlobWrite writer(first, 0, kBuildNoTargetPlatform);
        writer.Transfer(*m_Constant, "Base");
    }
    EXPECT_EQ(first.size(), avatar.GetAvatarSize()) << "the stored size is the blob's";
    // The copy is self-contained: written again from where it lies, it gives the same bytes.
    dynamic_array<uint8_t, 16> again(kMemTempAlloc);
    {
        BlobWrite writer(again, 0, kBuildNoTargetPlatform);
        writer.Transfer(*avatar.GetAsset(), "Base");
    }
    ASSERT_EQ(first.size(), again.size());
    EXPECT_EQ(0, memcmp(first.data(), again.data(), first.size()));
    EXPECT_EQ(0, memcmp(avatar.GetAsset(), first.data(), first.size())) << "the avatar holds the blob itself";
    EXPECT_EQ(m_Humanoid->BoneNode(kelvora::human::kHead), HumanTrait::GetBoneId(avatar, kelvora::human::kHead));
    EXPECT_EQ(m_Humanoid->skeleton->m_AxesCount, avatar.GetAsset()->m_Human->m_Skeleton->m_AxesCount);
}
