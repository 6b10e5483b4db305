#include "Modules/VNET/VNETConfig.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/ByteOrder.h"

#include <algorithm>

VNETConnectionProfile::VNETConnectionProfile()
    : PacketSize(1500)
    , FragmentSize(500)
    , ResendTimeout(1200)
    , DisconnectTimeout(2000)
    , ConnectTimeout(2000)
    , MinUpdateTimeout(10)
    , PingTimeout(500)
    , ReducedPingTimeout(100)
    , RelayRetryInterval(5000)
    , RelayKeepAliveInterval(5000)
    , AllCostTimeout(20)
    , AckType(0)
    , IsAcksLong(0)
    , UsePlatformSpecificProtocols(0)
    , NetworkDropThreshold(5)
    , OverflowDropThreshold(5)
    , MaxConnectionAttempt(10)
    , AckDelay(33)
    , MaxCombinedReliableMessageSize(100)
    , MaxCombinedReliableMessageCount(10)
    , MaxSentMessageQueueSize(1024)
{
}

VNETConnectionProfile::VNETConnectionProfile(const VNETConnectionProfile& other)
{
    *this = other;
}

VNETConnectionProfile& VNETConnectionProfile::operator=(const VNETConnectionProfile& other)
{
    PacketSize = other.PacketSize;
    FragmentSize = other.FragmentSize;
    ResendTimeout = other.ResendTimeout;
    DisconnectTimeout = other.DisconnectTimeout;
    ConnectTimeout = other.ConnectTimeout;
    MinUpdateTimeout = other.MinUpdateTimeout;
    if (MinUpdateTimeout == 0)
    {
        // The smallest update timeout is the timer tick, which must not be 0.
        DebugStringToFile("MinUpdateTimeout should be >0. Default value 10ms will be used instead.", 0, __FILE__,
            __LINE__, kLogModeWarning);
        MinUpdateTimeout = 10;
    }
    PingTimeout = other.PingTimeout;
    ReducedPingTimeout = other.ReducedPingTimeout;
    RelayRetryInterval = other.RelayRetryInterval;
    RelayKeepAliveInterval = other.RelayKeepAliveInterval;
    AllCostTimeout = other.AllCostTimeout;
    AckType = other.AckType;
    IsAcksLong = other.IsAcksLong;
    UsePlatformSpecificProtocols = other.UsePlatformSpecificProtocols;
    NetworkDropThreshold = other.NetworkDropThreshold;
    OverflowDropThreshold = other.OverflowDropThreshold;
    MaxConnectionAttempt = other.MaxConnectionAttempt;
    AckDelay = other.AckDelay;
    MaxCombinedReliableMessageSize = other.MaxCombinedReliableMessageSize;
    MaxCombinedReliableMessageCount = other.MaxCombinedReliableMessageCount;
    MaxSentMessageQueueSize = other.MaxSentMessageQueueSize;
    return *this;
}

bool VNETConnectionProfile::SetPacketSize(uint16_t size)
{
    if (size < VNET::kMaxHeaderSize)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "Packet size {%d} is too small, min MTU {%d}",
            static_cast<int>(size), static_cast<int>(VNET::kMaxHeaderSize));
        return false;
    }
    PacketSize = size;
    return true;
}

VNETConnectionConfig::VNETConnectionConfig(const VNETConnectionConfig& other)
    : VNETConnectionProfile(other)
{
    m_Channels = other.m_Channels;
    SetAcks(other.IsAcksLong != 0);
}

VNETConnectionConfig& VNETConnectionConfig::operator=(const VNETConnectionConfig& other)
{
    VNETConnectionProfile::operator=(other);
    m_Channels = other.m_Channels;
    SetAcks(other.IsAcksLong != 0);
    return *this;
}

uint8_t VNETConnectionConfig::AddChannel(uint8_t qos)
{
    if (m_Channels.size() >= 255)
    {
        DebugStringToFile(
            "exceeded channel limit, maximum allowed channels is 255", 0, __FILE__, __LINE__, kLogModeError);
        return 0;
    }
    m_Channels.push_back(qos);
    if (VNET::convert_qos(qos).IsReliable())
        AckType = IsAcksLong ? 2 : 1;
    return static_cast<uint8_t>(m_Channels.size() - 1);
}

uint8_t VNETConnectionConfig::GetChannel(uint8_t id) const
{
    if (id >= m_Channels.size())
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Channel num out of range max channel {%d} requested channel {%d}", static_cast<int>(m_Channels.size()) - 1,
            static_cast<int>(id));
        return 0;
    }
    return m_Channels[id];
}

void VNETConnectionConfig::SetAcks(bool isLong)
{
    IsAcksLong = isLong ? 1 : 0;
    if (!isLong)
        return;
    for (uint8_t qos : m_Channels)
        if (VNET::convert_qos(qos).IsReliable())
            AckType = 2;
}

VNETHostTopology::VNETHostTopology(const VNETConnectionConfig& defaultConfig, uint16_t maxDefaultConnections)
    : m_DefaultConfig(defaultConfig)
{
    MaxDefaultConnections = maxDefaultConnections;
}

uint16_t VNETHostTopology::AddSpecialConnectionConfig(const VNETConnectionConfig& config)
{
    if (m_SpecialConfigs.size() >= 65536)
        DebugStringToFile(
            "exceeded special config limit, maximum allowed channels is 65535", 0, __FILE__, __LINE__, kLogModeError);
    m_SpecialConfigs.push_back(config);
    return static_cast<uint16_t>(m_SpecialConfigs.size());
}

namespace VNET
{
QosDescriptor convert_qos(uint8_t qos)
{
    static const uint8_t kFlags[9] = { 0x00, 0x02, 0x08, 0x01, 0x03, 0x09, 0x04, 0x05, 0x11 };
    static const uint8_t kHeaders[9] = { 3, 6, 4, 5, 8, 6, 4, 6, 5 };
    QosDescriptor descriptor;
    if (qos > 8)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Error: wrong qos type: {%d} Unreliable will use instead", static_cast<int>(qos));
        qos = 0;
    }
    descriptor.type = qos;
    descriptor.flags = kFlags[qos];
    descriptor.headerSize = kHeaders[qos];
    return descriptor;
}

ConnectionConfig::ConnectionConfig(const VNETConnectionConfig& config)
    : m_Config(config)
    , m_ChannelCount(config.GetChannelSize())
    , m_CRC(0)
    , m_MaxTimeout(0)
{
    InitCRC32();
    CalculateMaxTimeout();
}

void ConnectionConfig::InitCRC32()
{
    const VNETConnectionConfig& c = m_Config;
    uint8_t bytes[2 * 2 + 9 * 4 + 3];
    uint8_t* cursor = bytes;
    StoreBigEndian<uint16_t>(cursor, c.PacketSize);
    StoreBigEndian<uint16_t>(cursor + 2, c.FragmentSize);
    cursor += 4;
    const uint32_t timeouts[9] = { c.ResendTimeout, c.DisconnectTimeout, c.ConnectTimeout, c.MinUpdateTimeout,
        c.PingTimeout, c.ReducedPingTimeout, c.RelayRetryInterval, c.RelayKeepAliveInterval, c.AllCostTimeout };
    for (uint32_t timeout : timeouts)
    {
        StoreBigEndian<uint32_t>(cursor, timeout);
        cursor += 4;
    }
    *cursor++ = static_cast<uint8_t>(c.AckType);
    *cursor++ = c.IsAcksLong;
    *cursor++ = c.UsePlatformSpecificProtocols;
    uint32_t crc = CRCFeed(CRCBegin(), c.m_Channels.data(), c.m_Channels.size());
    crc = CRCDone(CRCFeed(crc, bytes, sizeof(bytes)));
    m_CRC = ByteSwapped(crc);
}

void ConnectionConfig::CalculateMaxTimeout()
{
    const VNETConnectionConfig& c = m_Config;
    m_MaxTimeout = std::max({ c.ConnectTimeout, c.ResendTimeout, c.PingTimeout, c.ReducedPingTimeout,
                       c.RelayRetryInterval, c.RelayKeepAliveInterval, c.AllCostTimeout, c.DisconnectTimeout })
        + c.MinUpdateTimeout;
}

HostTopology::HostTopology(const VNETHostTopology& topology)
    : m_Profile(topology)
    , m_Default(topology.m_DefaultConfig)
    , m_SlotCount(0)
    , m_ChannelTotal(0)
    , m_MaxTimeout(0)
    , m_MaxPacketSize(0)
    , m_Tick(0)
{
    for (const VNETConnectionConfig& special : topology.m_SpecialConfigs)
        m_Special.emplace_back(special);
    CalculateThresholdValues();
}

void HostTopology::CalculateThresholdValues()
{
    m_SlotCount = static_cast<uint16_t>(m_Profile.MaxDefaultConnections + m_Special.size() + 1);
    m_ChannelTotal = static_cast<uint32_t>(m_Profile.MaxDefaultConnections + 1) * m_Default.m_ChannelCount;
    m_MaxTimeout = m_Default.m_MaxTimeout;
    m_MaxPacketSize = m_Default.m_Config.PacketSize;
    uint32_t tick = m_Default.m_Config.MinUpdateTimeout;
    for (const ConnectionConfig& special : m_Special)
    {
        m_MaxTimeout = std::max(m_MaxTimeout, special.m_MaxTimeout);
        m_MaxPacketSize = std::max(m_MaxPacketSize, special.m_Config.PacketSize);
        tick = std::min(tick, special.m_Config.MinUpdateTimeout);
        m_ChannelTotal += special.m_ChannelCount;
    }
    m_Tick = static_cast<uint16_t>(std::min<uint32_t>(tick, 0xFFFF));
}

const ConnectionConfig& HostTopology::GetConfigForSlot(uint16_t slot) const
{
    if (slot >= 1 && slot <= m_Special.size())
        return m_Special[slot - 1];
    return m_Default;
}
} // namespace VNET
