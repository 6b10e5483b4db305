#pragma once

#include "Platform/RakNet/GetTime.h"
#include "Platform/RakNet/PluginInterface.h"
#include "Platform/RakNet/RakNetTypes.h"

#include <vector>

// Opens a path through the NATs between this peer and another peer that is connected to the same
// facilitator. The facilitator tells both ends where the other is seen from outside; each end then
// sends probes to that address until one from the other end arrives, which opens both mappings.
// The outcome reaches the application as a packet: ID_NAT_PUNCHTHROUGH_SUCCEEDED from the other
// end's address, with a byte that is 1 on the end that asked; ID_NAT_PUNCHTHROUGH_FAILED with a
// bit that is set on the end that asked. The facilitator's refusals (ID_NAT_TARGET_NOT_CONNECTED,
// ID_NAT_CONNECTION_TO_TARGET_LOST, each with the target's GUID) pass through as they came.
class NatPunchthroughClient : public PluginInterface
{
public:
    // Asks the facilitator (a connection of the peer) to open the NAT to the target; false when
    // the peer is not connected to it.
    bool OpenNAT(const RakNetGUID& target, const SystemAddress& facilitator);

    void Update() override;
    bool OnReceive(Packet* packet) override;
    bool OnOfflineMessage(const Packet& packet) override;

    size_t GetAttemptCount() const { return m_Attempts.size(); }

private:
    struct Attempt
    {
        SystemAddress facilitator;
        SystemAddress address;
        RakNetGUID guid;
        bool initiator;
        RakNet::TimeMS nextProbe;
        RakNet::TimeMS deadline;
    };

    void SendProbe(const Attempt& attempt, bool answer);
    void Finish(size_t index, bool succeeded);

    std::vector<Attempt> m_Attempts;
};
