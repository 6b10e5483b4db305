#pragma once

#include <cstdint>
#include <vector>

// The records scripts fill to describe a transport set-up, and the frozen copies a host keeps.

enum VNETQosType
{
    kVNETUnreliable = 0,
    kVNETUnreliableFragmented = 1,
    kVNETUnreliableSequenced = 2,
    kVNETReliable = 3,
    kVNETReliableFragmented = 4,
    kVNETReliableSequenced = 5,
    kVNETStateUpdate = 6,
    kVNETReliableStateUpdate = 7,
    kVNETAllCostDelivery = 8
};

// Error byte of every script-facing transport call and of disconnect events.
enum VNETError
{
    kVNETOk = 0,
    kVNETWrongHost = 1,
    kVNETWrongConnection = 2,
    kVNETWrongChannel = 3,
    kVNETNoResources = 4,
    kVNETBadMessage = 5,
    kVNETTimeout = 6,
    kVNETMessageToLong = 7,
    kVNETWrongOperation = 8,
    kVNETVersionMismatch = 9,
    kVNETCRCMismatch = 10
};

enum VNETEventType
{
    kVNETDataEvent = 0,
    kVNETConnectEvent = 1,
    kVNETDisconnectEvent = 2,
    kVNETNothing = 3,
    kVNETBroadcastEvent = 4
};

struct VNETConnectionProfile
{
    VNETConnectionProfile();
    VNETConnectionProfile(const VNETConnectionProfile& other);
    VNETConnectionProfile& operator=(const VNETConnectionProfile& other);

    // False (the old value kept) below the transport's header reserve.
    bool SetPacketSize(uint16_t size);

    uint16_t PacketSize;
    uint16_t FragmentSize;
    uint32_t ResendTimeout;
    uint32_t DisconnectTimeout;
    uint32_t ConnectTimeout;
    uint32_t MinUpdateTimeout;
    uint32_t PingTimeout;
    uint32_t ReducedPingTimeout;
    uint32_t RelayRetryInterval;
    uint32_t RelayKeepAliveInterval;
    uint32_t AllCostTimeout;
    // 0 none, 1 short (32 messages), 2 long (64 messages); follows the channels.
    uint32_t AckType;
    uint8_t IsAcksLong;
    uint8_t UsePlatformSpecificProtocols;
    uint8_t NetworkDropThreshold;
    uint8_t OverflowDropThreshold;
    uint8_t MaxConnectionAttempt;
    uint32_t AckDelay;
    uint16_t MaxCombinedReliableMessageSize;
    uint16_t MaxCombinedReliableMessageCount;
    uint16_t MaxSentMessageQueueSize;
};

struct VNETConnectionConfig : VNETConnectionProfile
{
    VNETConnectionConfig() { }
    VNETConnectionConfig(const VNETConnectionConfig& other);
    VNETConnectionConfig& operator=(const VNETConnectionConfig& other);

    // The new channel's id; 0 without adding once 255 channels exist.
    uint8_t AddChannel(uint8_t qos);
    uint8_t GetChannel(uint8_t id) const;
    uint8_t GetChannelSize() const { return static_cast<uint8_t>(m_Channels.size()); }
    void SetAcks(bool isLong);

    std::vector<uint8_t> m_Channels;
};

struct VNETHostProfile
{
    uint16_t MaxDefaultConnections = 0;
    uint16_t ReceivedPoolSize = 1024;
    uint16_t SentMessagePoolSize = 1024;
    float MessagePoolSizeGrowthFactor = 0.75f;
};

struct VNETHostTopology : VNETHostProfile
{
    VNETHostTopology(const VNETConnectionConfig& defaultConfig, uint16_t maxDefaultConnections);

    // The new number of special configurations.
    uint16_t AddSpecialConnectionConfig(const VNETConnectionConfig& config);

    VNETConnectionConfig m_DefaultConfig;
    std::vector<VNETConnectionConfig> m_SpecialConfigs;
};

struct VNETGlobalProfile
{
    uint32_t ThreadAwakeTimeout = 10;
    uint8_t ReactorModel = 0;
    uint16_t ReactorMaximumReceivedMessages = 1024;
    uint16_t ReactorMaximumSentMessages = 1024;
    uint16_t MaxPacketSize = 2000;
};

struct VNETConnectionSimulatorConfig
{
    int32_t OutMinDelay = 0;
    int32_t OutAvgDelay = 0;
    int32_t InMinDelay = 0;
    int32_t InAvgDelay = 0;
    float PacketLossPercentage = 0.0f;
};

namespace VNET
{
// What a QoS type means on the wire.
struct QosDescriptor
{
    enum Flags
    {
        kReliable = 0x01,
        kFragmented = 0x02,
        kStateUpdate = 0x04,
        kSequenced = 0x08,
        kAllCost = 0x10
    };
    uint8_t type = 0;
    uint8_t flags = 0;
    uint8_t headerSize = 3;

    bool IsReliable() const { return (flags & kReliable) != 0; }
    bool IsFragmented() const { return (flags & kFragmented) != 0; }
    bool IsStateUpdate() const { return (flags & kStateUpdate) != 0; }
    bool IsSequenced() const { return (flags & kSequenced) != 0; }
    bool IsAllCost() const { return (flags & kAllCost) != 0; }
};

// An unknown type is logged and treated as unreliable.
QosDescriptor convert_qos(uint8_t qos);

struct ConnectionConfig
{
    explicit ConnectionConfig(const VNETConnectionConfig& config);

    VNETConnectionConfig m_Config;
    const uint8_t* GetChannels() const { return m_Config.m_Channels.data(); }
    uint8_t m_ChannelCount;
    // The checksum with its bytes reversed: written big-endian, the CRC's low byte leaves first.
    uint32_t m_CRC;
    uint32_t m_MaxTimeout;

private:
    void InitCRC32();
    void CalculateMaxTimeout();
};

struct HostTopology
{
    explicit HostTopology(const VNETHostTopology& topology);

    const ConnectionConfig& GetConfigForSlot(uint16_t slot) const;

    VNETHostProfile m_Profile;
    ConnectionConfig m_Default;
    std::vector<ConnectionConfig> m_Special;
    uint16_t m_SlotCount;
    uint32_t m_ChannelTotal;
    uint32_t m_MaxTimeout;
    uint16_t m_MaxPacketSize;
    uint16_t m_Tick;

private:
    void CalculateThresholdValues();
};
} // namespace VNET
