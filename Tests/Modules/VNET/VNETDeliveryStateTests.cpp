#include "Modules/VNET/VNETDelivery.h"
#include "Modules/VNET/VNETUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

TEST(VNETReplayProtectorTest, IdsAreJudgedAgainstTheNewest)
{
    struct Case
    {
        const char* name;
        std::vector<uint16_t> before;
        uint16_t id;
        bool replayed;
        uint32_t losses;
    };
    const Case cases[] = {
        { "next", {}, 101, false, 0 },
        { "three ahead", {}, 103, false, 2 },
        { "the newest again", {}, 100, true, 0 },
        { "received, 31 back", { 131 }, 100, true, 0 },
        { "never received, 1 back", { 102 }, 101, false, 0 },
        { "late, then again", { 102, 101 }, 101, true, 0 },
        { "32 back", { 132 }, 100, false, 0 },
        { "40 ahead moves the window", { 140 }, 140, true, 0 },
    };
    for (const Case& row : cases)
    {
        VNET::ReplayProtector protector;
        protector.InitPacketId(100);
        uint32_t losses = 0;
        for (uint16_t id : row.before)
            protector.IsPacketReplayed(id, &losses);
        EXPECT_EQ(row.replayed, protector.IsPacketReplayed(row.id, &losses)) << row.name;
        EXPECT_EQ(row.losses, losses) << row.name;
    }
}

TEST(VNETReplayProtectorTest, AJumpPastTheWindowCountsTheSkippedIdsAsLost)
{
    VNET::ReplayProtector protector;
    protector.InitPacketId(10);
    uint32_t losses = 0;
    EXPECT_FALSE(protector.IsPacketReplayed(60, &losses));
    EXPECT_EQ(49u, losses);
    EXPECT_TRUE(protector.IsPacketReplayed(60, &losses));
    EXPECT_FALSE(protector.IsPacketReplayed(59, &losses));
    EXPECT_TRUE(protector.IsPacketReplayed(59, &losses));
    VNET::ReplayProtector wrapping;
    wrapping.InitPacketId(65534);
    EXPECT_FALSE(wrapping.IsPacketReplayed(2, &losses));
    EXPECT_EQ(3u, losses);
    // Inactive, everything passes.
    VNET::ReplayProtector inactive;
    EXPECT_FALSE(inactive.IsPacketReplayed(5, &losses));
    EXPECT_FALSE(inactive.IsPacketReplayed(5, &losses));
}

TEST(VNETReceiveWindowTest, ShortAndLongWindowsAcceptTheirRanges)
{
    ConsoleCapture console;
    VNET::ReceiveWindow window;
    bool touched = false;
    for (uint16_t id = 1; id <= 40; ++id)
        ASSERT_TRUE(window.Accept(id, &touched)) << id;
    EXPECT_FALSE(window.Accept(8, &touched));
    EXPECT_TRUE(console.Logged("Warning: receive reliable message older then window size\n"));
    EXPECT_FALSE(window.Accept(9, &touched));
    EXPECT_TRUE(touched);
    console.Clear();
    // 32 ahead with every bit set is accepted; 33 ahead is not.
    EXPECT_TRUE(window.Accept(72, &touched));
    EXPECT_FALSE(window.Accept(106, &touched));
    EXPECT_TRUE(console.Logged("Warning: receive reliable message younger than window size last was {72} incoming "
                               "is {106}\n"));
    console.Clear();
    // A gap left behind must be filled before the window can move past it.
    EXPECT_FALSE(window.Accept(104, &touched));
    EXPECT_TRUE(console.Logged("Warning: not all old messages was acknowledged\n"));

    VNET::ReceiveWindow wide;
    wide.size = 64;
    EXPECT_TRUE(wide.Accept(64, &touched));
    EXPECT_TRUE(wide.Accept(1, &touched));
    EXPECT_FALSE(wide.Accept(0, &touched));
}

TEST(VNETBandwidthRegulatorTest, TokensRefillWithTime)
{
    VNET::BandwidthRegulator regulator;
    EXPECT_TRUE(regulator.CanSend(0, 1000000));
    regulator.Set(1000, 1000, 0.5f);
    EXPECT_EQ(1000u, regulator.capacity);
    EXPECT_TRUE(regulator.CanSend(1000, 600));
    EXPECT_FALSE(regulator.CanSend(1000, 600));
    EXPECT_TRUE(regulator.CanSend(1200, 600));
    regulator.AddPacketOverhead(5000);
    EXPECT_EQ(0u, regulator.tokens);
}

TEST(VNETSerialNumberTest, ComparisonsWrapAtHalfTheRange)
{
    EXPECT_TRUE(VNET::VnetGtrThen8(5, 250));
    EXPECT_FALSE(VNET::VnetGtrThen8(250, 5));
    EXPECT_TRUE(VNET::VnetGtrThen8(7, 5));
    EXPECT_FALSE(VNET::VnetGtrThen8(5, 5));
    EXPECT_TRUE(VNET::VnetGtrThen16(1, 65535));
    EXPECT_TRUE(VNET::VnetGtrThen32(2, 0xFFFFFFF0u));
    EXPECT_FALSE(VNET::VnetGtrThen32(0xFFFFFFF0u, 2));
}

TEST(VNETRandomTest, AFixedSeedGivesFixedNumbersAndOddNonZeroOnes)
{
    VNET::SeedRand(7);
    const uint32_t first = VNET::GetRand();
    const uint32_t second = VNET::GetRand();
    VNET::SeedRand(7);
    EXPECT_EQ(first, VNET::GetRand());
    EXPECT_EQ(second, VNET::GetRand());
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(1u, VNET::GetRandNotZero() & 1u);
}
