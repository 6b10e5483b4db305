#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETWire.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/VNET/VNETTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using VNETTest::ConfigWith;

// The checksum as it leaves in bytes 15..18 of a connect request.
std::vector<uint8_t> ChecksumOnTheWire(const VNETConnectionConfig& config)
{
    const VNET::ConnectionConfig frozen(config);
    uint8_t bytes[4];
    StoreBigEndian<uint32_t>(bytes, frozen.m_CRC);
    return std::vector<uint8_t>(bytes, bytes + 4);
}
} // namespace

TEST(VNETConnectionConfigTest, TheChecksumOfTheDefaultProfileLeavesLowByteFirst)
{
    EXPECT_EQ((std::vector<uint8_t> { 0xF6, 0x1C, 0x5D, 0x90 }), ChecksumOnTheWire(ConfigWith({ 3 })));
    EXPECT_EQ((std::vector<uint8_t> { 0x67, 0x3E, 0xE7, 0xEF }), ChecksumOnTheWire(ConfigWith({ 0 })));
}

TEST(VNETConnectionConfigTest, OnlyTheCoveredFieldsChangeTheChecksum)
{
    const VNETConnectionConfig base = ConfigWith({ 3, 0 });
    const uint32_t baseline = VNET::ConnectionConfig(base).m_CRC;
    struct Case
    {
        const char* name;
        void (*change)(VNETConnectionConfig&);
        bool differs;
    };
    const Case cases[] = {
        { "AckDelay", [](VNETConnectionConfig& c) { c.AckDelay = 50; }, false },
        { "MaxCombinedReliableMessageCount", [](VNETConnectionConfig& c) { c.MaxCombinedReliableMessageCount = 3; },
            false },
        { "NetworkDropThreshold", [](VNETConnectionConfig& c) { c.NetworkDropThreshold = 9; }, false },
        { "PacketSize", [](VNETConnectionConfig& c) { c.PacketSize = 1400; }, true },
        { "PingTimeout", [](VNETConnectionConfig& c) { c.PingTimeout = 600; }, true },
        { "AllCostTimeout", [](VNETConnectionConfig& c) { c.AllCostTimeout = 30; }, true },
        { "channels", [](VNETConnectionConfig& c) { c.AddChannel(5); }, true },
        { "IsAcksLong", [](VNETConnectionConfig& c) { c.SetAcks(true); }, true },
    };
    for (const Case& row : cases)
    {
        VNETConnectionConfig changed = base;
        row.change(changed);
        EXPECT_EQ(row.differs, VNET::ConnectionConfig(changed).m_CRC != baseline) << row.name;
    }
}

TEST(VNETConnectionConfigTest, TheChannelListStopsAt255)
{
    ConsoleCapture console;
    VNETConnectionConfig config;
    for (int i = 0; i < 254; ++i)
        config.AddChannel(0);
    EXPECT_EQ(254, config.AddChannel(0));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(0, config.AddChannel(3));
    EXPECT_TRUE(console.Logged("exceeded channel limit, maximum allowed channels is 255"));
    EXPECT_EQ(255, config.GetChannelSize());
    EXPECT_EQ(0u, config.AckType);
}

TEST(VNETConnectionConfigTest, ARefusedPacketSizeKeepsTheOldOne)
{
    ConsoleCapture console;
    VNETConnectionConfig config;
    EXPECT_FALSE(config.SetPacketSize(27));
    EXPECT_TRUE(console.Logged("Packet size {27} is too small, min MTU {28}"));
    EXPECT_EQ(1500, config.PacketSize);
    EXPECT_TRUE(config.SetPacketSize(28));
    EXPECT_EQ(28, config.PacketSize);
}

TEST(VNETConnectionConfigTest, AZeroUpdateTimeoutIsCopiedAsTen)
{
    ConsoleCapture console;
    VNETConnectionConfig config;
    config.MinUpdateTimeout = 0;
    const VNETConnectionConfig copy(config);
    EXPECT_EQ(10u, copy.MinUpdateTimeout);
    EXPECT_TRUE(console.Logged("MinUpdateTimeout should be >0. Default value 10ms will be used instead."));
}

TEST(VNETConnectionConfigTest, ReliableChannelsChooseTheAckBlockAndHeader)
{
    struct Case
    {
        std::initializer_list<uint8_t> channels;
        bool longAcks;
        uint32_t ackType;
        uint16_t header;
    };
    const Case cases[] = {
        { { 0, 2, 6 }, false, 0, 6 },
        { { 0, 3 }, false, 1, 12 },
        { { 0, 3 }, true, 2, 16 },
        { { 8 }, false, 1, 12 },
    };
    for (const Case& row : cases)
    {
        VNETConnectionConfig config;
        config.SetAcks(row.longAcks);
        for (uint8_t qos : row.channels)
            config.AddChannel(qos);
        EXPECT_EQ(row.ackType, config.AckType);
        VNET::NetConnection connection;
        const VNET::ConnectionConfig frozen(config);
        connection.config = &frozen;
        EXPECT_EQ(row.header, connection.BaseHeaderSize());
    }
    // Passing false later does not lower a long block.
    VNETConnectionConfig config = ConfigWith({ 3 });
    config.SetAcks(true);
    config.SetAcks(false);
    EXPECT_EQ(2u, config.AckType);
}

TEST(VNETConnectionConfigTest, QosTypesMapToTheirFlagsAndHeaders)
{
    const uint8_t flags[9] = { 0x00, 0x02, 0x08, 0x01, 0x03, 0x09, 0x04, 0x05, 0x11 };
    const uint8_t headers[9] = { 3, 6, 4, 5, 8, 6, 4, 6, 5 };
    for (uint8_t qos = 0; qos < 9; ++qos)
    {
        EXPECT_EQ(flags[qos], VNET::convert_qos(qos).flags) << int(qos);
        EXPECT_EQ(headers[qos], VNET::convert_qos(qos).headerSize) << int(qos);
    }
    ConsoleCapture console;
    EXPECT_EQ(0, VNET::convert_qos(9).flags);
    EXPECT_TRUE(console.Logged("Error: wrong qos type: {9} Unreliable will use instead"));
}

TEST(VNETConnectionConfigTest, AnOutOfRangeChannelLogsAndAnswersZero)
{
    ConsoleCapture console;
    const VNETConnectionConfig config = ConfigWith({ 3, 5, 6 });
    EXPECT_EQ(6, config.GetChannel(2));
    EXPECT_EQ(0, config.GetChannel(3));
    EXPECT_TRUE(console.Logged("Channel num out of range max channel {2} requested channel {3}"));
}

TEST(VNETHostTopologyTest, SpecialConfigurationsTakeTheFirstSlots)
{
    VNETConnectionConfig defaults = ConfigWith({ 3, 0 });
    VNETHostTopology topology(defaults, 10);
    VNETConnectionConfig fast = ConfigWith({ 1 });
    fast.MinUpdateTimeout = 4;
    fast.PacketSize = 1200;
    VNETConnectionConfig slow = ConfigWith({ 5, 6, 0 });
    slow.DisconnectTimeout = 9000;
    EXPECT_EQ(1, topology.AddSpecialConnectionConfig(fast));
    EXPECT_EQ(2, topology.AddSpecialConnectionConfig(slow));
    const VNET::HostTopology frozen(topology);
    EXPECT_EQ(13, frozen.m_SlotCount);
    EXPECT_EQ(4, frozen.m_Tick);
    EXPECT_EQ(11u * 2 + 1 + 3, frozen.m_ChannelTotal);
    EXPECT_EQ(1500, frozen.m_MaxPacketSize);
    EXPECT_EQ(9000u + 10, frozen.m_MaxTimeout);
    EXPECT_EQ(1, frozen.GetConfigForSlot(1).m_ChannelCount);
    EXPECT_EQ(3, frozen.GetConfigForSlot(2).m_ChannelCount);
    EXPECT_EQ(2, frozen.GetConfigForSlot(3).m_ChannelCount);
    EXPECT_EQ(2, frozen.GetConfigForSlot(0).m_ChannelCount);
}
