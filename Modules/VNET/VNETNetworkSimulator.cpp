#include "Modules/VNET/VNETNetworkSimulator.h"
#include "Modules/VNET/VNETLog.h"
#include "Modules/VNET/VNETUtility.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VNET
{
ConnectionSimulatorParams::ConnectionSimulatorParams(const VNETConnectionSimulatorConfig& config)
    : outMinDelay(static_cast<uint32_t>(std::max(0, config.OutMinDelay)))
    , outAvgDelay(static_cast<uint32_t>(std::max(0, config.OutAvgDelay)))
    , inMinDelay(static_cast<uint32_t>(std::max(0, config.InMinDelay)))
    , inAvgDelay(static_cast<uint32_t>(std::max(0, config.InAvgDelay)))
    , packetLoss(config.PacketLossPercentage)
{
}

NetworkSimulator::NetworkSimulator(uint32_t maxPacketLength, uint32_t packetCount, uint32_t tick, uint32_t maxDelay)
    : m_MaxPacketLength(maxPacketLength)
    , m_Tick(tick == 0 ? 1 : tick)
    , m_MaxDelay(maxDelay)
{
    const uint32_t now = GetCurrentTimeStamp();
    for (Wheel& wheel : m_Wheels)
    {
        wheel.slots.resize(maxDelay / m_Tick + 1);
        wheel.nextTick = now;
    }
    for (uint32_t i = 0; i < packetCount; ++i)
    {
        SimulationPacket* record = VELTO_NEW(SimulationPacket, kMemVnet)();
        record->data.reserve(maxPacketLength);
        m_All.push_back(record);
        m_Pool.push_back(record);
    }
}

NetworkSimulator::~NetworkSimulator()
{
    for (SimulationPacket* record : m_All)
        VELTO_DELETE(record, kMemVnet);
}

SimulationPacket* NetworkSimulator::TakeRecord()
{
    if (!m_Pool.empty())
    {
        SimulationPacket* record = m_Pool.back();
        m_Pool.pop_back();
        return record;
    }
    SimulationPacket* record = VELTO_NEW(SimulationPacket, kMemVnet)();
    m_All.push_back(record);
    return record;
}

bool NetworkSimulator::Add(
    Wheel& wheel, SimulatedConnection& connection, bool outgoing, const uint8_t* data, uint32_t length)
{
    if (length > m_MaxPacketLength)
    {
        DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, 0,
            "packet length to big; packet length {%d}, max length {%d}", static_cast<int>(length),
            static_cast<int>(m_MaxPacketLength));
        return false;
    }
    ConnectionSimulatorParams* params = connection.params;
    if (params == nullptr)
        return false;
    const double loss = GetRand() * (1.0 / 4294967296.0) * 100.0;
    if (loss < params->packetLoss)
        return true;
    const uint32_t minimum = outgoing ? params->outMinDelay : params->inMinDelay;
    const uint32_t average = outgoing ? params->outAvgDelay : params->inAvgDelay;
    // The minimum plus an exponentially distributed extra with mean average - minimum. An average
    // below the minimum makes the extra negative: the delay stops at zero, the packet goes at once.
    const double extra = -(static_cast<double>(average) - minimum) * std::log(1.0 - GetRand() / 4294967295.0);
    const double computed = std::isnan(extra) ? minimum : minimum + extra;
    uint32_t delay = static_cast<uint32_t>(std::max(0.0, std::min<double>(m_MaxDelay, computed)));
    if (delay < m_Tick)
        return false;
    const uint32_t now = GetCurrentTimeStamp();
    uint32_t& lastDue = outgoing ? params->lastOutgoingDue : params->lastIncomingDue;
    // Packets keep their order: none is due before the one queued ahead of it.
    if (lastDue != 0 && VnetGtrThen32(lastDue, now + delay))
        delay = lastDue - now;
    lastDue = now + delay == 0 ? 1 : now + delay;
    SimulationPacket* record = TakeRecord();
    memcpy(&record->address, &connection.address, sizeof(record->address));
    record->addressLength = connection.addressLength;
    record->data.assign(data, data + length);
    record->length = length;
    const uint32_t slots = static_cast<uint32_t>(wheel.slots.size());
    const uint32_t k = std::min(delay / m_Tick, slots - 1);
    wheel.slots[(wheel.current + k) % slots].packets.push_back(record);
    return true;
}

bool NetworkSimulator::AddSendPacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length)
{
    return Add(m_Wheels[0], connection, true, data, length);
}

bool NetworkSimulator::AddReceivePacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length)
{
    return Add(m_Wheels[1], connection, false, data, length);
}

bool NetworkSimulator::AddPingPacket(SimulatedConnection& connection, const uint8_t* data, uint32_t length)
{
    return Add(m_Wheels[2], connection, false, data, length);
}

SimulationPackets* NetworkSimulator::Advance(Wheel& wheel)
{
    const uint32_t now = GetCurrentTimeStamp();
    if (VnetGtrThen32(wheel.nextTick, now))
        return nullptr;
    SimulationPackets* slot = &wheel.slots[wheel.current];
    wheel.current = (wheel.current + 1) % static_cast<uint32_t>(wheel.slots.size());
    wheel.nextTick += m_Tick;
    return slot;
}

SimulationPackets* NetworkSimulator::GetSendPackets()
{
    return Advance(m_Wheels[0]);
}

SimulationPackets* NetworkSimulator::GetReceivePackets()
{
    return Advance(m_Wheels[1]);
}

SimulationPackets* NetworkSimulator::GetPingPackets()
{
    return Advance(m_Wheels[2]);
}

void NetworkSimulator::ReleasePackets(SimulationPackets* slot)
{
    if (slot == nullptr)
        return;
    for (SimulationPacket* record : slot->packets)
        m_Pool.push_back(record);
    slot->packets.clear();
}
} // namespace VNET
