#include "Modules/Networking/NetworkViewID.h"
#include "Platform/RakNet/BitStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
NetworkViewID SceneID(uint32_t prefix, uint32_t id)
{
    NetworkViewID view;
    view.SetSceneID(id);
    view.ReplaceLevelPrefix(prefix);
    return view;
}

NetworkViewID AllocatedID(uint32_t id)
{
    NetworkViewID view;
    view.SetAllocatedID(id);
    return view;
}
} // namespace

TEST(NetworkViewIDTest, EachFormTakesItsBitsAndReadsBackEqual)
{
    struct Case
    {
        const char* name;
        NetworkViewID id;
        size_t bits;
    };
    const Case cases[] = {
        { "short allocated", AllocatedID(5), 16 },
        { "short allocated, largest", AllocatedID(16383), 16 },
        { "long allocated", AllocatedID(20000), 32 },
        { "long allocated, largest", AllocatedID(536870911), 32 },
        { "short scene", SceneID(2, 1000), 16 },
        { "short scene, largest", SceneID(15, 1023), 16 },
        { "long scene by id", SceneID(2, 1024), 32 },
        { "long scene by prefix", SceneID(16, 3), 32 },
        { "long scene, largest", SceneID(32767, 16383), 32 },
        { "unassigned", NetworkViewID(), 16 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        RakNet::BitStream stream;
        stream.Write(true); // behind an odd bit, as inside an RPC
        ASSERT_TRUE(row.id.Write(stream));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 1 + row.bits);
        bool skipped = false;
        stream.Read(skipped);
        NetworkViewID back = SceneID(9, 9);
        ASSERT_TRUE(back.Read(stream));
        EXPECT_EQ(back, row.id);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(NetworkViewIDTest, AShortAllocatedIdIsZeroOneThenTheFourteenBitId)
{
    RakNet::BitStream stream;
    ASSERT_TRUE(AllocatedID(5).Write(stream));
    ASSERT_EQ(stream.GetNumberOfBytesUsed(), 2u);
    EXPECT_EQ(stream.GetData()[0], 0x41);
    EXPECT_EQ(stream.GetData()[1], 0x40);
}

TEST(NetworkViewIDTest, IdsWithoutAWireFormWriteNothingAndSaySo)
{
    NetworkViewID prefixedAllocated = AllocatedID(3);
    prefixedAllocated.ReplaceLevelPrefix(1);
    NetworkViewID badType = AllocatedID(3);
    badType.m_Type = 2;
    for (const NetworkViewID& id :
        { SceneID(32768, 1), SceneID(0, 16384), AllocatedID(536870912), prefixedAllocated, badType })
    {
        SCOPED_TRACE(id.ToString());
        EXPECT_FALSE(id.IsEncodable());
        RakNet::BitStream stream;
        EXPECT_FALSE(id.Write(stream));
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewIDTest, TooFewBitsYieldNoId)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
        size_t bits;
    };
    // 0x80: a leading 1, the long forms; 0xC0: the reserved wide form.
    const Case cases[] = {
        { "15 bits", { 0x41, 0x40 }, 15 },
        { "long form cut short", { 0xA0, 0x00, 0x00, 0x00 }, 31 },
        { "wide form cut short", { 0xC0, 0, 0, 0, 0, 0, 0, 0 }, 62 },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        RakNet::BitStream stream;
        stream.WriteBits(row.bytes.data(), row.bits, false);
        NetworkViewID id = AllocatedID(7);
        EXPECT_FALSE(id.Read(stream));
        EXPECT_TRUE(id.IsUnassigned());
    }
}

TEST(NetworkViewIDTest, TheReservedWideFormGivesOnlyItsType)
{
    const unsigned char allocated[8] = { 0xE0, 0, 0, 0, 0, 0, 0, 0 };
    const unsigned char scene[8] = { 0xC0, 0, 0, 0, 0, 0, 0, 0 };
    RakNet::BitStream first(allocated, sizeof(allocated), false);
    RakNet::BitStream second(scene, sizeof(scene), false);
    NetworkViewID id;
    ASSERT_TRUE(id.Read(first));
    EXPECT_TRUE(id.IsAllocatedID());
    EXPECT_EQ(id.GetIndex(), 0u);
    ASSERT_TRUE(id.Read(second));
    EXPECT_TRUE(id.IsSceneID());
    EXPECT_EQ(id.GetLevelPrefix(), 0u);
}

TEST(NetworkViewIDTest, TextAndOrderFollowIdThenPrefixThenType)
{
    EXPECT_EQ(SceneID(3, 12).ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(AllocatedID(40).ToString(), "AllocatedID: 40");
    EXPECT_LT(SceneID(9, 1), AllocatedID(2));
    EXPECT_LT(SceneID(1, 5), SceneID(2, 5));
    EXPECT_LT(AllocatedID(5), SceneID(0, 5));
    EXPECT_NE(SceneID(0, 5), AllocatedID(5));
    EXPECT_TRUE(NetworkViewID::GetUnassignedViewID().IsUnassigned());
}
