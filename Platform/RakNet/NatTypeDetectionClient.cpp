#include "Platform/RakNet/NatTypeDetectionClient.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"

bool NatTypeDetectionClient::DetectNATType(const SystemAddress& service)
{
    if (m_Peer == nullptr || !m_Peer->IsConnected(service))
        return false;
    RakNet::BitStream request;
    request.Write(static_cast<unsigned char>(ID_NAT_TYPE_DETECTION_REQUEST));
    return m_Peer->Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, service, false);
}
