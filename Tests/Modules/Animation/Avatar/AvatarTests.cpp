#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarTransfer.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Runtime/Crc32.h"

#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <cstddef>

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

TEST_F(AvatarTest, ADamagedSkeletonIsRefusedWithTheAvatarsName)
{
    Avatar& avatar = MakeHuman();
    avatar.SetName("hero");
    struct Row
    {
        const char* what;
        void (*damage)(AvatarConstant&);
    };
    const Row rows[] = {
        { "a parent after its node", [](AvatarConstant& c) { c.m_AvatarSkeleton->m_Node[3].m_ParentId = 5; } },
        { "axes past the array", [](AvatarConstant& c) { c.m_Human->m_Skeleton->m_Node[2].m_AxesId = 999; } },
        { "a bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_HumanBoneIndex[4] = 4000; } },
        { "a hand bone past the skeleton", [](AvatarConstant& c) { c.m_Human->m_LeftHand->m_HandBoneIndex[1] = 77; } },
        { "an index entry past the avatar", [](AvatarConstant& c) { c.m_HumanSkeletonIndexArray[0] = 500; } },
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
        EXPECT_TRUE(console.Contains("Avatar 'hero' holds a damaged avatar constant; it is not used")) << row.what;
    }
}
