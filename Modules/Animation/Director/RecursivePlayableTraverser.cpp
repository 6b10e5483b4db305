#include "Modules/Animation/Director/RecursivePlayableTraverser.h"

#include "Modules/Animation/Director/ConnectionPool.h"
#include "Modules/Animation/Director/Playable.h"

namespace
{
uint64_t RotateLeft64(uint64_t value, unsigned shift)
{
    shift &= 63;
    return shift == 0 ? value : (value << shift) | (value >> (64 - shift));
}

// What one walk gathers on its way.
struct PlayableWalkRecord
{
    uint64_t topologyHash;
    bool allMultithreadable;
    bool descendIntoPlayingUnweightedInputs;
};

// The nodes a walk has entered whose inputs it is still going through; deeper graphs go on in a
// fresh walk of their own, so the walk needs no storage beyond the stack.
const int kFlatPlayableWalkDepth = 32;

// A node reached with its weight: it may veto running off the main thread, and it is visited
// when the weight is above 0.
template<bool kAskMultithreadable, class Visit>
inline void EnterPlayable(PlayableWalkRecord& record, Playable* node, Playable* parent, float weight, Visit& visit)
{
    if (kAskMultithreadable && record.allMultithreadable && !node->IsMultithreadable())
        record.allMultithreadable = false;
    if (weight > 0.0f)
        visit(node, parent);
}

// Goes through the inputs of a node already entered, depth first, in port order, as the
// recursive walk would: input k of a node is looked at after the subtree of input k - 1, so
// whatever a visited node changes in the graph is seen by the rest of the walk.
template<bool kAskMultithreadable, bool kHash, class Visit>
void WalkPlayableInputs(PlayableWalkRecord& record, Playable* top, float topWeight, Visit& visit)
{
    struct Pending
    {
        Playable* node;
        float weight;
        uint32_t nextInput;
    };
    Pending pending[kFlatPlayableWalkDepth];
    int depth = 0;
    pending[0] = Pending { top, topWeight, 0 };
    for (;;)
    {
        Pending& current = pending[depth];
        // Read afresh at each step: a visit may have moved the node's ports to a larger list.
        const dynamic_array<PortConnection>& inputs = current.node->GetConnections().m_Inputs;
        if (current.nextInput >= inputs.size())
        {
            if (depth == 0)
                return;
            --depth;
            continue;
        }
        const uint32_t port = current.nextInput++;
        const PortConnection input = inputs[port];
        if (kHash)
        {
            const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(input.playable));
            record.topologyHash ^= RotateLeft64(
                address * RecursivePlayableTraverser::kTopologyHashMultiplier, static_cast<unsigned>(port + 1));
        }
        Playable* source = input.playable;
        if (!IsRealPlayable(source))
            continue;
        const bool descend = input.weight > 0.0f
            || (record.descendIntoPlayingUnweightedInputs && source->GetPlayState() == kPlayStatePlaying);
        if (!descend)
            continue;
        const float weight = current.weight * input.weight;
        EnterPlayable<kAskMultithreadable>(record, source, current.node, weight, visit);
        if (depth + 1 < kFlatPlayableWalkDepth)
            pending[++depth] = Pending { source, weight, 0 };
        else
            WalkPlayableInputs<kAskMultithreadable, kHash>(record, source, weight, visit);
    }
}

template<bool kAskMultithreadable, bool kHash, class Visit>
void WalkPlayables(PlayableWalkRecord& record, Playable* node, Playable* parent, float weight, Visit& visit)
{
    EnterPlayable<kAskMultithreadable>(record, node, parent, weight, visit);
    WalkPlayableInputs<kAskMultithreadable, kHash>(record, node, weight, visit);
}
} // namespace

void RecursivePlayableTraverser::Traverse(const FrameData& frameData, Playable* node, Playable* parent,
    DirectorPlayer* player, int port, void* user, float weight)
{
    if (node == nullptr)
        return;
    if (parent == nullptr)
    {
        m_AllMultithreadable = true;
        m_TopologyHash = 0;
    }
    PlayableWalkRecord record = { m_TopologyHash, m_AllMultithreadable, m_DescendIntoPlayingUnweightedInputs };
    const Visitor visitor = m_Visitor;
    auto visit = [&](Playable* visited, Playable* visitedParent)
    { visitor(frameData, visited, visitedParent, player, port, user); };
    WalkPlayables<true, true>(record, node, parent, weight, visit);
    m_TopologyHash = record.topologyHash;
    m_AllMultithreadable = record.allMultithreadable;
}

uint64_t RecursivePlayableTraverser::PrepareFrameWalk(const FrameData& frameData, Playable* root)
{
    if (root == nullptr)
        return 0;
    PlayableWalkRecord record = { 0, true, true };
    auto visit = [&frameData](Playable* node, Playable* parent) { node->PrepareFrame(frameData, parent); };
    WalkPlayables<false, true>(record, root, nullptr, 1.0f, visit);
    return record.topologyHash;
}

void RecursivePlayableTraverser::ProcessWalk(
    const FrameData& frameData, Playable* root, DirectorPlayer* player, int port)
{
    if (root == nullptr)
        return;
    PlayableWalkRecord record = { 0, true, false };
    auto visit = [&](Playable* node, Playable*) { node->Process(port, frameData, player, nullptr); };
    WalkPlayables<false, false>(record, root, nullptr, 1.0f, visit);
}
