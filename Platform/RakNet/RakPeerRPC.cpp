#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/RakPeerInterface.h"
#include "Platform/RakNet/StringCompressor.h"

#include <cstring>
#include <vector>

namespace
{
// Function names are short; a longer one is refused on both ends.
const int kMaxFunctionName = 256;
const unsigned char kRelayToServer = 133;
const unsigned char kRelayToClient = 134;
} // namespace

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* uniqueID, RPCFunction function)
{
    if (uniqueID != nullptr && function != nullptr && strlen(uniqueID) < static_cast<size_t>(kMaxFunctionName))
        m_Functions[uniqueID] = function;
}

void RakPeerInterface::UnregisterAsRemoteProcedureCall(const char* uniqueID)
{
    if (uniqueID != nullptr)
        m_Functions.erase(uniqueID);
}

bool RakPeerInterface::RPC(const char* uniqueID, const RakNet::BitStream* parameters, PacketPriority priority,
    PacketReliability reliability, char orderingChannel, const SystemAddress& systemAddress, bool broadcast,
    const RakNet::Time* includedTimestamp, unsigned char relayType, const SystemAddress& relayTarget)
{
    if (uniqueID == nullptr || strlen(uniqueID) >= static_cast<size_t>(kMaxFunctionName))
        return false;
    if (relayType != 0 && relayType != kRelayToServer && relayType != kRelayToClient)
        return false;
    RakNet::BitStream message;
    if (relayType != 0)
    {
        message.Write(relayType);
        if (relayType == kRelayToClient)
            relayTarget.Write(message);
    }
    message.Write(static_cast<unsigned char>(ID_RPC));
    message.Write(includedTimestamp != nullptr);
    if (includedTimestamp != nullptr)
        message.Write(static_cast<uint64_t>(*includedTimestamp));
    RakNet::StringCompressor::Instance()->EncodeString(uniqueID, kMaxFunctionName, &message);
    const uint32_t bits = parameters != nullptr ? static_cast<uint32_t>(parameters->GetNumberOfBitsUsed()) : 0;
    message.Write(bits);
    if (bits != 0)
        message.WriteBits(parameters->GetData(), bits, false);
    return Send(&message, priority, reliability, orderingChannel, systemAddress, broadcast);
}

const char* RakPeerInterface::HandleRPCPacket(
    const unsigned char* data, unsigned int length, const SystemAddress& sender)
{
    if (data == nullptr || length == 0 || data[0] != ID_RPC)
        return "Malformed RPC packet";
    RakNet::BitStream stream(data, length, false);
    stream.IgnoreBits(8);
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    if (!stream.Read(hasTimestamp) || (hasTimestamp && !stream.Read(timestamp)))
        return "Malformed RPC packet";
    char name[kMaxFunctionName];
    uint32_t bits = 0;
    if (!RakNet::StringCompressor::Instance()->DecodeString(name, kMaxFunctionName, &stream) || !stream.Read(bits)
        || bits > stream.GetNumberOfUnreadBits())
        return "Malformed RPC packet";
    auto found = m_Functions.find(name);
    if (found == m_Functions.end())
        return "Unknown RPC function";
    // The parameters start on a byte of their own, as the function reads them from the start.
    std::vector<unsigned char> input((bits + 7) / 8 + 1, 0);
    stream.ReadBits(input.data(), bits, false);
    RakNet::BitStream reply;
    RPCParameters parameters;
    parameters.input = bits != 0 ? input.data() : nullptr;
    parameters.numberOfBitsOfData = bits;
    parameters.sender = sender;
    parameters.recipient = this;
    parameters.remoteTimestamp = hasTimestamp ? timestamp : 0;
    parameters.functionName = found->first.c_str();
    parameters.replyToSender = &reply;
    found->second(&parameters);
    return nullptr;
}
