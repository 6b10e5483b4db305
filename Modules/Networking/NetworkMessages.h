#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <cstddef>

// The engine's message numbers, the first byte of a message (behind a timestamp when it has one),
// right above the layer's own; peers depend on each number.
enum NetworkMessageID
{
    MSG_STATE_UPDATE = 127,
    MSG_INITIAL_STATE = 128,
    MSG_CLIENT_INIT = 129,
    MSG_REMOVE_RPCS = 130,
    MSG_REQUEST_CLIENT_INIT = 131,
    MSG_PROXY_CLIENT_INIT = 132,
    MSG_RELAY_TO_SERVER = 133,
    MSG_RELAY_TO_CLIENT = 134,
    MSG_RELAYED_FROM_CLIENT = 135,
    MSG_PROXY_SERVER_INIT = 136,
    MSG_MASTER_ROW_ID = 200,
    MSG_MASTER_REDIRECT = 201,
    MSG_MASTER_NOTICE = 202,
    MSG_TESTER_REQUEST = 253,
    MSG_TESTER_PORT_BLOCKED = 254
};

const int kNetworkProtocolVersion = 1;
// The timestamp prefix: its byte and the 64-bit time.
const size_t kTimestampPrefixSize = 9;

// The message id of a packet: its first byte, or the byte behind a timestamp prefix when the
// packet is longer than the prefix (a bare prefix is dispatched as the timestamp byte). 0 for none.
unsigned char GetPacketMessageID(const unsigned char* data, size_t length);

// A message a proxy forwarded from one of its clients: the client, and where and what the
// forwarded message is.
struct RelayedFromClient
{
    SystemAddress client;
    size_t innerOffset;
    unsigned char innerID;
    bool timestamped;
};

// Reads the header of a relayed message. Only the proxy may relay, and only to a server that uses
// it: anyone else could otherwise speak as any client. False for a message from another sender,
// with the proxy off, or too short to hold its inner id (8 bytes, 17 behind a timestamp).
bool ReadRelayedFromClient(const unsigned char* data, size_t length, const SystemAddress& sender,
    const SystemAddress& proxyAddress, bool useProxy, RelayedFromClient* relayed);
