#pragma once

#include "Platform/RakNet/RakNetTypes.h"

#include <cstdint>
#include <string>

// One connected peer as the network manager knows it: on a server one per client, on a client one
// for the server.
struct PlayerTable
{
    PlayerTable()
        : playerIndex(-1)
        , initIndex(-1)
        , playerAddress(UNASSIGNED_SYSTEM_ADDRESS)
        , mayReceiveGroups(0xFFFFFFFFu)
        , maySendGroups(0xFFFFFFFFu)
        , isDisconnected(false)
        , relayed(false)
    {
    }

    int playerIndex;
    // This player's bit in every network view's initial-state and scope sets.
    int initIndex;
    // A relayed client's own address, behind the proxy.
    SystemAddress playerAddress;
    uint32_t mayReceiveGroups;
    uint32_t maySendGroups;
    bool isDisconnected;
    bool relayed;
    std::string guid;
};

// Group g is bit 1 << g; groups from 32 on have no bit and are never allowed.
inline bool IsGroupInMask(uint32_t mask, int group)
{
    return group >= 0 && group < 32 && (mask & (1u << group)) != 0;
}
