#include "Platform/RakNet/NatPunchthroughClient.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

namespace
{
const RakNet::TimeMS kNatProbeInterval = 100;
// How long the ends probe each other before the attempt fails.
const RakNet::TimeMS kNatPunchTimeout = 5000;
// Attempts at once; a facilitator announcing more is ignored beyond them.
const size_t kMaxNatAttempts = 32;
} // namespace

bool NatPunchthroughClient::OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(facilitator))
        return false;
    RakNet::BitStream request;
    request.Write(static_cast<unsigned char>(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(target.g);
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, facilitator, false);
}

void NatPunchthroughClient::SendProbe(const Attempt& attempt, bool answer)
{
    RakNet::BitStream probe;
    probe.Write(static_cast<unsigned char>(ID_NAT_PUNCH_PROBE));
    probe.Write(m_Peer->GetMyGUID().g);
    probe.Write(answer);
    m_Peer->SendOffline(attempt.address, probe.GetData(), probe.GetNumberOfBytesUsed());
}

void NatPunchthroughClient::Finish(size_t index, bool succeeded)
{
    const Attempt attempt = m_Attempts[index];
    m_Attempts.erase(m_Attempts.begin() + static_cast<std::ptrdiff_t>(index));
    RakNet::BitStream result;
    if (succeeded)
    {
        result.Write(static_cast<unsigned char>(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
        result.Write(static_cast<unsigned char>(attempt.initiator ? 1 : 0));
    }
    else
    {
        result.Write(static_cast<unsigned char>(ID_NAT_PUNCHTHROUGH_FAILED));
        result.Write(attempt.initiator);
    }
    m_Peer->PushBackPacket(result.GetData(), result.GetNumberOfBytesUsed(), attempt.address, attempt.guid);
}

void NatPunchthroughClient::Update()
{
    if (m_Peer == nullptr)
        return;
    // A peer that stopped ended its attempts with its connections: nothing of them is reported later.
    if (!m_Peer->IsActive())
    {
        m_Attempts.clear();
        return;
    }
    const RakNet::TimeMS now = RakNet::GetTimeMS();
    for (size_t index = 0; index < m_Attempts.size();)
    {
        Attempt& attempt = m_Attempts[index];
        if (static_cast<int32_t>(now - attempt.deadline) >= 0)
        {
            Finish(index, false);
            continue;
        }
        if (static_cast<int32_t>(now - attempt.nextProbe) >= 0)
        {
            attempt.nextProbe = now + kNatProbeInterval;
            SendProbe(attempt, false);
        }
        ++index;
    }
}

bool NatPunchthroughClient::OnReceive(Packet* packet)
{
    if (m_Peer == nullptr || packet->length == 0 || packet->data[0] != ID_NAT_CONNECT_AT_TIME)
        return false;
    // Only a facilitator this peer is connected to tells it where to probe; anything else is dropped.
    RakNet::BitStream stream(packet->data, packet->length, false);
    Attempt attempt;
    attempt.facilitator = packet->systemAddress;
    attempt.address = UNASSIGNED_SYSTEM_ADDRESS;
    attempt.guid = UNASSIGNED_RAKNET_GUID;
    if (!stream.IgnoreBytes(1) || !attempt.address.Read(stream) || !stream.Read(attempt.guid.g)
        || !stream.Read(attempt.initiator) || !m_Peer->IsConnected(packet->systemAddress))
        return true;
    for (const Attempt& existing : m_Attempts)
        if (existing.address == attempt.address)
            return true;
    if (m_Attempts.size() >= kMaxNatAttempts)
        return true;
    const RakNet::TimeMS now = RakNet::GetTimeMS();
    attempt.nextProbe = now + kNatProbeInterval;
    attempt.deadline = now + kNatPunchTimeout;
    m_Attempts.push_back(attempt);
    SendProbe(attempt, false);
    return true;
}

bool NatPunchthroughClient::OnOfflineMessage(const Packet& packet)
{
    if (packet.length == 0 || packet.data[0] != ID_NAT_PUNCH_PROBE)
        return false;
    RakNet::BitStream stream(packet.data, packet.length, false);
    RakNetGUID guid = UNASSIGNED_RAKNET_GUID;
    bool answer = false;
    if (!stream.IgnoreBytes(1) || !stream.Read(guid.g) || !stream.Read(answer))
        return true;
    // A probe counts only from the address and GUID the facilitator announced.
    for (size_t index = 0; index < m_Attempts.size(); ++index)
    {
        const Attempt& attempt = m_Attempts[index];
        if (attempt.address != packet.systemAddress || attempt.guid != guid)
            continue;
        if (!answer)
            SendProbe(attempt, true);
        Finish(index, true);
        return true;
    }
    return true;
}
