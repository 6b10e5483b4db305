#pragma once

#include "Modules/VNET/VNETConfig.h"

#include <cstdint>
#include <sys/socket.h>
#include <vector>

namespace VNET
{
// Delay and loss of one connection, per direction; due times 0 = none.
struct ConnectionSimulatorParams
{
    explicit ConnectionSimulatorParams(const VNETConnectionSimulatorConfig& config);

    uint32_t outMinDelay;
    uint32_t outAvgDelay;
    uint32_t inMinDelay;
    uint32_t inAvgDelay;
    float packetLoss;
    uint32_t lastOutgoingDue = 0;
    uint32_t lastIncomingDue = 0;
};

// One delayed datagram.
struct SimulationPacket
{
    sockaddr_storage address;
    uint32_t addressLength = 0;
    uint32_t length = 0;
    std::vector<uint8_t> data;
};

// The packets of one wheel slot.
struct SimulationPackets
{
    std::vector<SimulationPacket*> packets;
};

// The connection a packet belongs to, as the simulator sees it.
struct SimulatedConnection
{
    ConnectionSimulatorParams* params = nullptr;
    sockaddr_storage address;
    uint32_t addressLength = 0;
};

// Imitates a poor network by delaying and dropping datagrams on three timing wheels (outgoing,
// incoming, pings). No host creates one in the player: simulated hosts and connections are refused.
class NetworkSimulator
{
public:
    NetworkSimulator(uint32_t maxPacketLength, uint32_t packetCount, uint32_t tick, uint32_t maxDelay);
    ~NetworkSimulator();

    NetworkSimulator(const NetworkSimulator&) = delete;
    NetworkSimulator& operator=(const NetworkSimulator&) = delete;

    // True when the simulator took the packet (dropped or queued); false to handle it now.
    bool AddSendPacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length);
    bool AddReceivePacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length);
    bool AddPingPacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length);

    // The slot whose time has come (the wheel moves one tick when due), or null.
    SimulationPackets* GetSendPackets();
    SimulationPackets* GetReceivePackets();
    SimulationPackets* GetPingPackets();
    void ReleasePackets(SimulationPackets* slot);

    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_Wheels[0].slots.size()); }

private:
    struct Wheel
    {
        std::vector<SimulationPackets> slots;
        uint32_t current = 0;
        uint32_t nextTick = 0;
    };

    bool Add(Wheel& wheel, SimulatedConnection& connection, bool outgoing, const uint8_t* data, uint32_t length);
    SimulationPackets* Advance(Wheel& wheel);
    SimulationPacket* TakeRecord();

    uint32_t m_MaxPacketLength;
    uint32_t m_Tick;
    uint32_t m_MaxDelay;
    Wheel m_Wheels[3];
    // "SimPacketPool": records made once and reused.
    std::vector<SimulationPacket*> m_Pool;
    std::vector<SimulationPacket*> m_All;
};
} // namespace VNET
