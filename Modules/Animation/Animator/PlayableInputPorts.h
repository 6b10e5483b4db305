#pragma once

#include "Modules/Animation/Animator/AnimationPlayable.h"
#include "Modules/Animation/Director/ConnectionPool.h"

// The input ports of a node read in place. Animation evaluation walks the ports of every node of
// its graph every frame, several times for the state machines' mixers: reading the connection
// list directly spares an out-of-line call per port and per query.
inline const dynamic_array<PortConnection>& InputPortsOf(const Playable& playable)
{
    return playable.GetConnections().m_Inputs;
}

// The same ports for a walk that writes their weights in place, as SetInputWeight would one by one.
inline dynamic_array<PortConnection>& WritableInputPortsOf(Playable& playable)
{
    return playable.GetConnections().m_Inputs;
}

// The animation playable a port holds, or null for an empty port or another kind of node.
inline AnimationPlayable* AnimationPlayableOf(const PortConnection& port)
{
    return IsRealPlayable(port.playable) ? port.playable->AsAnimationPlayable() : nullptr;
}
