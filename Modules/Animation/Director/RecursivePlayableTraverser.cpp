#include "Modules/Animation/Director/RecursivePlayableTraverser.h"

#include "Modules/Animation/Director/Playable.h"

namespace
{
uint64_t RotateLeft64(uint64_t value, unsigned shift)
{
    shift &= 63;
    return shift == 0 ? value : (value << shift) | (value >> (64 - shift));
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
    if (m_AllMultithreadable && !node->IsMultithreadable())
        m_AllMultithreadable = false;
    if (weight > 0.0f)
        m_Visitor(frameData, node, parent, player, port, user);

    const int count = node->GetInputCount();
    for (int k = 0; k < count; ++k)
    {
        const PortConnection& input = node->GetInput(k);
        Playable* source = input.playable;
        const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(source));
        m_TopologyHash ^= RotateLeft64(address * kTopologyHashMultiplier, static_cast<unsigned>(k + 1));
        if (!IsRealPlayable(source))
            continue;
        const bool descend = input.weight > 0.0f
            || (m_DescendIntoPlayingUnweightedInputs && source->GetPlayState() == kPlayStatePlaying);
        if (descend)
            Traverse(frameData, source, node, player, port, user, weight * input.weight);
    }
}
