#pragma once

// One value of every type a legacy-networking call's parameters can hold, packed in one order: the
// fuzz targets read them from a peer's message, the seed generator writes them.
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkViewID.h"
#include "Platform/RakNet/RakNetTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A packet over the message, as if the peer had just handed it out from the sender.
inline Packet FuzzNetPacket(std::vector<unsigned char>& message, const SystemAddress& sender)
{
    Packet packet;
    packet.systemAddress = sender;
    packet.guid = UNASSIGNED_RAKNET_GUID;
    packet.length = static_cast<unsigned int>(message.size());
    packet.bitSize = packet.length * 8;
    packet.data = message.data();
    return packet;
}

struct FuzzNetParameters
{
    bool flag = false;
    uint32_t whole = 0;
    float real = 0;
    std::string text;
    NetworkViewID id;
    Vector3f vector;
    Quaternionf rotation;

    // Reads or writes, as the packer does; false once a read ran short.
    bool Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(whole);
        packer.Serialize(real, 0);
        packer.Serialize(text);
        packer.Serialize(id);
        packer.Serialize(vector, 0);
        packer.Serialize(rotation, 0);
        return packer.IsValid();
    }
};
