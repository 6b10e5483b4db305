#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakNetTypes.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SystemAddressTest, TextNamesTheAddressOrItsAbsence)
{
    SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
    EXPECT_STREQ(address.ToString(), "UNASSIGNED_SYSTEM_ADDRESS");
    EXPECT_FALSE(address.IsAssigned());
    ASSERT_TRUE(address.SetBinaryAddress("127.0.0.1"));
    address.port = 25000;
    EXPECT_STREQ(address.ToString(), "127.0.0.1:25000");
    EXPECT_STREQ(address.ToString(false), "127.0.0.1");
    EXPECT_TRUE(address.IsAssigned());
    EXPECT_FALSE(address.SetBinaryAddress(""));
    EXPECT_STREQ(address.ToString(false), "127.0.0.1");
}

TEST(SystemAddressTest, TheWireFormIsTheInvertedAddressThenThePortBigEndian)
{
    SystemAddress address;
    ASSERT_TRUE(address.SetBinaryAddress("192.168.1.2"));
    address.port = 0x1234;
    RakNet::BitStream stream;
    stream.Write(true);
    address.Write(stream);
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 49u);

    RakNet::BitStream aligned;
    address.Write(aligned);
    const std::vector<unsigned char> bytes(aligned.GetData(), aligned.GetData() + aligned.GetNumberOfBytesUsed());
    EXPECT_EQ(bytes, (std::vector<unsigned char> { 0x3F, 0x57, 0xFE, 0xFD, 0x12, 0x34 }));

    bool flag = false;
    SystemAddress back = UNASSIGNED_SYSTEM_ADDRESS;
    ASSERT_TRUE(stream.Read(flag));
    ASSERT_TRUE(back.Read(stream));
    EXPECT_EQ(back, address);

    RakNet::BitStream shortStream(aligned.GetData(), 5, false);
    SystemAddress untouched = UNASSIGNED_SYSTEM_ADDRESS;
    EXPECT_FALSE(untouched.Read(shortStream));
    EXPECT_EQ(untouched, UNASSIGNED_SYSTEM_ADDRESS);
}

TEST(RakNetGUIDTest, DecimalTextRoundTripsAndRefusesOtherText)
{
    RakNetGUID guid = { 1234567890123ull };
    EXPECT_STREQ(guid.ToString(), "1234567890123");
    EXPECT_STREQ(UNASSIGNED_RAKNET_GUID.ToString(), "UNASSIGNED_RAKNET_GUID");
    RakNetGUID back = UNASSIGNED_RAKNET_GUID;
    ASSERT_TRUE(back.FromString("1234567890123"));
    EXPECT_EQ(back, guid);
    for (const char* bad : { "", "-1", "12x", "99999999999999999999999" })
    {
        SCOPED_TRACE(bad);
        RakNetGUID kept = guid;
        EXPECT_FALSE(kept.FromString(bad));
        EXPECT_EQ(kept, guid);
    }
}
