#pragma once

#include "Modules/Animation/Director/PlayableTypes.h"

#include <cstdint>

class DirectorPlayer;

// Depth-first walk of a graph from its root. Weighted nodes are visited; every input slot of
// every node examined enters the topology hash, so replacing, moving, adding or removing a
// source, or entering or leaving a subtree through a weight change, changes the hash.
struct RecursivePlayableTraverser
{
    typedef void (*Visitor)(
        const FrameData& frameData, Playable* node, Playable* parent, DirectorPlayer* player, int port, void* user);

    static const uint64_t kTopologyHashMultiplier = 0x106689D45497FDB5ull;

    Visitor m_Visitor = nullptr;
    bool m_AllMultithreadable = true;
    uint64_t m_TopologyHash = 0;
    // The prepare walk also enters playing inputs of weight 0, to hash them, without visiting.
    bool m_DescendIntoPlayingUnweightedInputs = false;

    void Traverse(const FrameData& frameData, Playable* node, Playable* parent, DirectorPlayer* player, int port,
        void* user, float weight);

    // The walks the director runs for every graph in every frame, with the node calls made
    // directly. The prepare walk answers the topology hash; neither asks the nodes whether they
    // may run off the main thread, which only binding records.
    static uint64_t PrepareFrameWalk(const FrameData& frameData, Playable* root);
    static void ProcessWalk(const FrameData& frameData, Playable* root, DirectorPlayer* player, int port);
};
