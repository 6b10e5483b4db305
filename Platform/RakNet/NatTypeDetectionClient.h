#pragma once

#include "Platform/RakNet/PluginInterface.h"
#include "Platform/RakNet/RakNetTypes.h"

// Asks a NAT type detection service (a connection of the peer) which kind of NAT this peer sits
// behind. The service answers with ID_NAT_TYPE_DETECTION_RESULT and the type in its second byte:
// 0 none, 1 full cone, 2 address restricted, 3 port restricted, 4 symmetric. The answer reaches
// the application as it came.
class NatTypeDetectionClient : public PluginInterface
{
public:
    enum NATType
    {
        kNATTypeNone = 0,
        kNATTypeFullCone = 1,
        kNATTypeAddressRestricted = 2,
        kNATTypePortRestricted = 3,
        kNATTypeSymmetric = 4,
        kNATTypeCount = 5
    };

    // False when the peer is not connected to the service.
    bool DetectNATType(const SystemAddress& service);
};
