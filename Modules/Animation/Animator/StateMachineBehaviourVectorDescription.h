#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <map>

// Which behaviours of a controller belong to which state (or nested machine) of which layer: a run
// of indices into the controller's behaviour list per key.
struct StateKey
{
    DECLARE_SERIALIZE(StateKey)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }

    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    friend bool operator<(const StateKey& a, const StateKey& b)
    {
        return a.m_StateID != b.m_StateID ? a.m_StateID < b.m_StateID : a.m_LayerIndex < b.m_LayerIndex;
    }
};

struct StateRange
{
    DECLARE_SERIALIZE(StateRange)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }

    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;
};

struct StateMachineBehaviourVectorDescription
{
    DECLARE_SERIALIZE(StateMachineBehaviourVectorDescription)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineBehaviourRanges, "m_StateMachineBehaviourRanges");
        transfer.Transfer(m_StateMachineBehaviourIndices, "m_StateMachineBehaviourIndices");
    }

    // The run stored for the key, or an empty one.
    StateRange FindRange(const StateKey& key) const
    {
        const auto found = m_StateMachineBehaviourRanges.find(key);
        return found != m_StateMachineBehaviourRanges.end() ? found->second : StateRange();
    }
    void Clear()
    {
        m_StateMachineBehaviourRanges.clear();
        m_StateMachineBehaviourIndices.clear();
    }

    std::map<StateKey, StateRange> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices { kMemAnimation };
};
