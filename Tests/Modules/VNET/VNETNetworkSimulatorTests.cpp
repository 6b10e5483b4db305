#include "Modules/VNET/VNETNetworkSimulator.h"
#include "Modules/VNET/VNETUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class VNETNetworkSimulatorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VNETTest::FakeClock::Now() = 50000;
        VNET::SetMillisecondClock(&VNETTest::FakeClock::Read);
        VNET::SeedRand(99);
    }
    void TearDown() override { VNET::SetMillisecondClock(nullptr); }

    // Runs the outgoing wheel for ms milliseconds; the arrival time of every packet, in order.
    std::vector<std::pair<uint32_t, uint8_t>> Drain(VNET::NetworkSimulator& simulator, uint32_t ms)
    {
        std::vector<std::pair<uint32_t, uint8_t>> arrivals;
        for (uint32_t i = 0; i < ms; ++i)
        {
            ++VNETTest::FakeClock::Now();
            while (VNET::SimulationPackets* slot = simulator.GetSendPackets())
            {
                for (VNET::SimulationPacket* packet : slot->packets)
                    arrivals.emplace_back(static_cast<uint32_t>(VNETTest::FakeClock::Now()), packet->data[0]);
                simulator.ReleasePackets(slot);
            }
        }
        return arrivals;
    }
};
} // namespace

TEST_F(VNETNetworkSimulatorTest, PacketsAreDelayedWithinTheirBoundsAndKeepTheirOrder)
{
    VNET::NetworkSimulator simulator(100, 16, 10, 1000);
    EXPECT_EQ(101u, simulator.GetSlotCount());
    VNETConnectionSimulatorConfig config;
    config.OutMinDelay = 50;
    config.OutAvgDelay = 150;
    VNET::ConnectionSimulatorParams params(config);
    VNET::SimulatedConnection connection;
    connection.params = &params;
    const uint64_t start = VNETTest::FakeClock::Now();
    for (uint8_t i = 0; i < 40; ++i)
    {
        const uint8_t data[1] = { i };
        EXPECT_TRUE(simulator.AddSendPacket(connection, data, 1));
    }
    const auto arrivals = Drain(simulator, 1200);
    ASSERT_EQ(40u, arrivals.size());
    for (size_t i = 0; i < arrivals.size(); ++i)
    {
        EXPECT_EQ(i, arrivals[i].second);
        EXPECT_GE(arrivals[i].first - start, 50u - 10);
        EXPECT_LE(arrivals[i].first - start, 1000u + 10);
    }
}

TEST_F(VNETNetworkSimulatorTest, LossAndShortDelaysAndLongPacketsAreJudgedAtOnce)
{
    ConsoleCapture console;
    VNET::NetworkSimulator simulator(8, 4, 10, 500);
    VNETConnectionSimulatorConfig lossy;
    lossy.PacketLossPercentage = 100.0f;
    VNET::ConnectionSimulatorParams dropAll(lossy);
    VNET::SimulatedConnection dropping;
    dropping.params = &dropAll;
    const uint8_t data[16] = {};
    EXPECT_TRUE(simulator.AddSendPacket(dropping, data, 4));
    EXPECT_TRUE(Drain(simulator, 600).empty());
    EXPECT_FALSE(simulator.AddSendPacket(dropping, data, 16));
    EXPECT_TRUE(console.Logged("packet length to big; packet length {16}, max length {8}"));

    VNETConnectionSimulatorConfig quick;
    VNET::ConnectionSimulatorParams immediate(quick);
    VNET::SimulatedConnection now;
    now.params = &immediate;
    EXPECT_FALSE(simulator.AddReceivePacket(now, data, 4));
    VNET::SimulatedConnection none;
    EXPECT_FALSE(simulator.AddPingPacket(none, data, 4));
}

// An average below the minimum makes the random extra negative: the delay stops at zero (the
// packet is handled at once) and never wraps round to the longest delay. Each packet goes after
// the one before it arrived, so no queued packet holds it back.
TEST_F(VNETNetworkSimulatorTest, AnAverageBelowTheMinimumNeverDelaysBeyondTheMinimum)
{
    VNET::NetworkSimulator simulator(100, 16, 10, 1000);
    VNETConnectionSimulatorConfig config;
    config.OutMinDelay = 100;
    config.OutAvgDelay = 0;
    VNET::ConnectionSimulatorParams params(config);
    VNET::SimulatedConnection connection;
    connection.params = &params;
    int taken = 0;
    int handledNow = 0;
    for (uint8_t i = 0; i < 50; ++i)
    {
        SCOPED_TRACE(static_cast<int>(i));
        const uint8_t data[1] = { i };
        const uint64_t sent = VNETTest::FakeClock::Now();
        if (!simulator.AddSendPacket(connection, data, 1))
        {
            ++handledNow;
            continue;
        }
        ++taken;
        const auto arrivals = Drain(simulator, 1200);
        ASSERT_EQ(1u, arrivals.size());
        EXPECT_LE(arrivals[0].first - sent, 100u + 10);
    }
    // Most delays lie between one tick and the minimum; the others are shorter than a tick.
    EXPECT_GT(taken, 0);
    EXPECT_GT(handledNow, 0);
}
