#pragma once

#include "Modules/Networking/NetworkViewID.h"

// What a receiver learns about a message: when it was sent (seconds of the network clock, -1 when
// the message carried no timestamp), who sent it (a player id, -1 when unknown) and the view it is for.
struct NetworkMessageInfo
{
    double timestamp;
    int sender;
    NetworkViewID viewID;
};
