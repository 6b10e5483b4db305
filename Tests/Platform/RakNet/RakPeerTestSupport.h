#pragma once

#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace RakPeerTest
{
// A packet as a test keeps it: the peer's copy goes back at once.
struct Received
{
    std::vector<unsigned char> data;
    SystemAddress sender;
    RakNetGUID guid;
};

// A peer on 127.0.0.1 with a free port, and what it has received so far.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(unsigned short maxConnections = 4, unsigned short maxIncoming = 4)
        : m_Peer(RakNetworkFactory::GetRakPeerInterface())
    {
        SocketDescriptor descriptor(0, "127.0.0.1");
        m_Started = m_Peer->Startup(maxConnections, 1, &descriptor, 1);
        m_Peer->SetMaximumIncomingConnections(maxIncoming);
    }
    ~LoopbackPeer() { RakNetworkFactory::DestroyRakPeerInterface(m_Peer); }

    RakPeerInterface& operator*() { return *m_Peer; }
    RakPeerInterface* operator->() { return m_Peer; }
    bool Started() const { return m_Started; }
    SystemAddress Address() const { return m_Peer->GetInternalID(); }
    unsigned short Port() const { return m_Peer->GetInternalID().port; }

    void Pump()
    {
        while (Packet* packet = m_Peer->Receive())
        {
            m_Received.push_back({ std::vector<unsigned char>(packet->data, packet->data + packet->length),
                packet->systemAddress, packet->guid });
            m_Peer->DeallocatePacket(packet);
        }
    }
    // The received packets whose first byte is id.
    std::vector<Received> WithId(unsigned char id) const
    {
        std::vector<Received> found;
        for (const Received& packet : m_Received)
            if (!packet.data.empty() && packet.data[0] == id)
                found.push_back(packet);
        return found;
    }
    bool Got(unsigned char id) const { return !WithId(id).empty(); }
    std::vector<Received>& All() { return m_Received; }

private:
    RakPeerInterface* m_Peer;
    bool m_Started;
    std::vector<Received> m_Received;
};

// Pumps the peers until the condition holds or two seconds pass; whether it held.
inline bool PumpUntil(
    std::initializer_list<LoopbackPeer*> peers, const std::function<bool()>& condition, RakNet::TimeMS limit = 2000)
{
    const RakNet::TimeMS start = RakNet::GetTimeMS();
    while (RakNet::GetTimeMS() - start < limit)
    {
        for (LoopbackPeer* peer : peers)
            peer->Pump();
        if (condition())
            return true;
        RakSleep(1);
    }
    return false;
}

inline bool ConnectPair(LoopbackPeer& server, LoopbackPeer& client, const char* password = nullptr)
{
    const int length = password != nullptr ? static_cast<int>(std::string(password).size()) : 0;
    if (!client->Connect("127.0.0.1", server.Port(), password, length))
        return false;
    return PumpUntil({ &server, &client },
        [&] { return client.Got(ID_CONNECTION_REQUEST_ACCEPTED) && server.Got(ID_NEW_INCOMING_CONNECTION); });
}
} // namespace RakPeerTest
