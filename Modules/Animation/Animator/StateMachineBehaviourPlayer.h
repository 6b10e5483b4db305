#pragma once

#include "Modules/Animation/Animator/StateMachineBehaviourVectorDescription.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class MonoBehaviour;
class Object;
class Playable;
class ScriptingArguments;
struct AnimatorStateInfo;

// What a controller playable tells the behaviour player about itself: whether it is still set up
// (a behaviour callback may destroy or reset its Animator), its behaviour objects and which of them
// sit on which state.
class IStateMachineBehaviourSender
{
public:
    virtual ~IStateMachineBehaviourSender() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool HasStateMachineBehaviour() const = 0;
    virtual const dynamic_array<PPtr<MonoBehaviour>>& GetStateMachineBehaviours() const = 0;
    // Null without a controller: then no state has behaviours.
    virtual const StateMachineBehaviourVectorDescription* GetStateMachineBehaviourVectorDescription() const = 0;
};

// Calls the state machine behaviours of one controller playable: the Animator's wrapper comes
// first in every call, the playable's script instance last for methods declared to take it.
class StateMachineBehaviourPlayer
{
public:
    explicit StateMachineBehaviourPlayer(IStateMachineBehaviourSender* sender)
        : m_Sender(sender)
    {
    }

    // Set by the first behaviour setup; they stay.
    void SetOwner(Object* owner) { m_Owner = owner; }
    void SetPlayable(Playable* playable) { m_Playable = playable; }
    Object* GetOwner() const { return m_Owner; }

    bool IsSenderEnabled() const { return m_Sender != nullptr && m_Sender->IsInitialized(); }
    bool SenderHasBehaviours() const { return m_Sender != nullptr && m_Sender->HasStateMachineBehaviour(); }
    StateRange FindStateBehavioursRange(const StateKey& key) const;
    // Calls the message's method on every enabled behaviour of the key's run, stopping once the
    // sender is torn down; true when one returned without an exception.
    bool FireBehaviour(const StateKey& key, ScriptingArguments& arguments, uint32_t message, bool isStateMessage);
    // A nested machine's enter (32) or exit (64) message to the behaviours placed on it.
    bool FireStateMachineBehaviour(uint32_t stateMachinePathID, int32_t layer, uint32_t message);
    // A state message (1 enter, 2 exit, 4 update, 8 move, 16 IK) to the behaviours of info's state.
    bool FireStateBehaviour(AnimatorStateInfo& info, int32_t layer, uint32_t message);

private:
    Object* m_Owner = nullptr;
    Playable* m_Playable = nullptr;
    IStateMachineBehaviourSender* m_Sender;
};
