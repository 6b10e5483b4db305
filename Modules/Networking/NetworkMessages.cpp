#include "Modules/Networking/NetworkMessages.h"

#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/MessageIdentifiers.h"

namespace
{
// The relayed header: the message byte and the client's 48-bit address.
const size_t kRelayedHeaderSize = 7;
} // namespace

unsigned char GetPacketMessageID(const unsigned char* data, size_t length)
{
    if (data == nullptr || length == 0)
        return 0;
    if (data[0] == ID_TIMESTAMP && length > kTimestampPrefixSize)
        return data[kTimestampPrefixSize];
    return data[0];
}

bool ReadRelayedFromClient(const unsigned char* data, size_t length, const SystemAddress& sender,
    const SystemAddress& proxyAddress, bool useProxy, RelayedFromClient* relayed)
{
    if (!useProxy || sender != proxyAddress || data == nullptr || length < kRelayedHeaderSize + 1
        || data[0] != MSG_RELAYED_FROM_CLIENT)
        return false;
    RakNet::BitStream stream(data, length, false);
    stream.IgnoreBits(8);
    SystemAddress client;
    if (!client.Read(stream))
        return false;
    const bool timestamped = data[kRelayedHeaderSize] == ID_TIMESTAMP;
    if (timestamped && length < kRelayedHeaderSize + kTimestampPrefixSize + 1)
        return false;
    relayed->client = client;
    relayed->innerOffset = kRelayedHeaderSize;
    relayed->timestamped = timestamped;
    relayed->innerID = data[kRelayedHeaderSize + (timestamped ? kTimestampPrefixSize : 0)];
    return true;
}
