// The legacy networking's readers of peer messages: every byte a peer sends is outside input. The
// first byte picks the reader, the rest is the message: view ids read until the bits run out, the
// string decoder, a call by name whose function reads every parameter type, a delta read of a
// synchronised state against a stored state taken from the input, the relayed-message header and
// the layer's address. Each must refuse what is short or damaged, never read past its end or size
// an allocation by a count it read.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/LegacyNetFuzzParameters.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkViewID.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/StringCompressor.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void ReadEveryParameterType(RakNet::BitStream& stream)
{
    BitstreamPacker packer(stream, true);
    for (int round = 0; round < 8; ++round)
    {
        FuzzNetParameters parameters;
        if (!parameters.Serialize(packer))
            break;
    }
}

void FuzzCallFunction(RPCParameters* parameters)
{
    RakNet::BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8, false);
    ReadEveryParameterType(stream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const uint8_t reader = input.TakeByte();
    // An exact copy, so a read past the message's end is a read past this allocation.
    const std::vector<uint8_t> message(input.Rest(), input.Rest() + input.RestSize());
    RakNet::BitStream stream(message.data(), message.size(), false);
    switch (reader % 6)
    {
    case 0:
    {
        NetworkViewID id;
        // Whatever was read can be sent on unchanged.
        while (id.Read(stream))
            if (!id.IsEncodable())
                std::abort();
        break;
    }
    case 1:
    {
        char text[4096];
        RakNet::StringCompressor::Instance()->DecodeString(text, sizeof(text), &stream);
        break;
    }
    case 2:
    {
        RakPeerInterface peer;
        peer.RegisterAsRemoteProcedureCall("__RPCFuzzCall", FuzzCallFunction);
        peer.HandleRPCPacket(message.data(), static_cast<unsigned>(message.size()), UNASSIGNED_SYSTEM_ADDRESS);
        break;
    }
    case 3:
    {
        // The stored state first, behind its length, then the update.
        FuzzInput parts(message.data(), message.size());
        const size_t storedSize = parts.TakeLength16();
        const std::vector<uint8_t> stored(parts.Rest(), parts.Rest() + storedSize);
        const std::vector<uint8_t> update(parts.Rest() + storedSize, message.data() + message.size());
        RakNet::BitStream updateStream(update.data(), update.size(), false);
        std::vector<uint8_t> next;
        BitstreamPacker packer(
            updateStream, &next, stored.empty() ? nullptr : stored.data(), static_cast<int>(stored.size()), true);
        for (int value = 0; value < 12; ++value)
        {
            float real = 0;
            std::string text;
            NetworkViewID id;
            bool flag = false;
            packer.Serialize(real, 0.01f);
            packer.Serialize(text);
            packer.Serialize(id);
            packer.Serialize(flag);
        }
        break;
    }
    case 4:
    {
        SystemAddress proxy;
        proxy.SetBinaryAddress("127.0.0.1");
        proxy.port = 10746;
        RelayedFromClient relayed;
        if (ReadRelayedFromClient(message.data(), message.size(), proxy, proxy, true, &relayed)
            && relayed.innerOffset >= message.size())
            std::abort();
        GetPacketMessageID(message.data(), message.size());
        break;
    }
    default:
    {
        SystemAddress address = UNASSIGNED_SYSTEM_ADDRESS;
        while (address.Read(stream))
            address.ToString();
        ReadEveryParameterType(stream);
        break;
    }
    }
    return 0;
}
