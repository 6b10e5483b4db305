#pragma once

#include <cstdint>

// What a controller playable tells the behaviour player about itself: whether it is still set up
// (a behaviour callback may destroy or reset its Animator) and whether it has behaviours at all.
class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
};

// Calls the state machine behaviours of one controller playable.
class StateMachineBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(IStateMachineBehaviourSender* sender)
        : m_Sender(sender)
    {
    }

    bool IsSenderEnabled() const { return m_Sender != nullptr && m_Sender->IsInitialized(); }
    bool SenderHasBehaviours() const { return m_Sender != nullptr && m_Sender->HasStateMachineBehaviour(); }
    // A nested machine's enter (32) or exit (64) message to the behaviours placed on it; true when
    // one was called.
    bool FireStateMachineBehaviour(uint32_t stateMachinePathID, int32_t layer, uint32_t message);

private:
    IStateMachineBehaviourSender* m_Sender;
};
