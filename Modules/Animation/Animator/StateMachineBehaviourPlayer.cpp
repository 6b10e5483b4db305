#include "Modules/Animation/Animator/StateMachineBehaviourPlayer.h"

#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

namespace
{
// The method slot of a message bit: 1, 2, 4, 8 and 16 are the state callbacks, 32 and 64 the
// nested machine's; anything else has none.
int MethodSlotOfMessage(uint32_t message)
{
    for (int bit = 0; bit <= kLastAnimatorSlot - kFirstAnimatorSlot; ++bit)
        if (message == (1u << bit))
            return kFirstAnimatorSlot + bit;
    return -1;
}

int InstanceIDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

StateRange StateMachineBehaviourPlayer::FindStateBehavioursRange(const StateKey& key) const
{
    const StateMachineBehaviourVectorDescription* description
        = m_Sender != nullptr ? m_Sender->GetStateMachineBehaviourVectorDescription() : nullptr;
    return description != nullptr ? description->FindRange(key) : StateRange();
}

bool StateMachineBehaviourPlayer::FireBehaviour(
    const StateKey& key, ScriptingArguments& arguments, uint32_t message, bool isStateMessage)
{
    const StateRange range = FindStateBehavioursRange(key);
    bool called = false;
    for (uint32_t position = range.m_StartIndex; position < range.m_StartIndex + range.m_Count; ++position)
    {
        // A callback that destroyed or reset the Animator took the behaviours with it.
        if (!IsSenderEnabled())
            break;
        const StateMachineBehaviourVectorDescription* description
            = m_Sender->GetStateMachineBehaviourVectorDescription();
        if (description == nullptr || position >= description->m_StateMachineBehaviourIndices.size())
            break;
        const uint32_t index = description->m_StateMachineBehaviourIndices[position];
        const dynamic_array<PPtr<MonoBehaviour>>& behaviours = m_Sender->GetStateMachineBehaviours();
        if (index >= behaviours.size())
            continue;
        MonoBehaviour* behaviour
            = dynamic_pptr_cast<MonoBehaviour>(InstanceIDToObject(behaviours[index].GetInstanceID()));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int slot = MethodSlotOfMessage(message);
        if (slot < 0)
        {
            DebugStringToFileFormatted(
                kLogModeWarning, __FILE__, __LINE__, InstanceIDOf(m_Owner), "Unknow Message ID: %x", message);
            continue;
        }
        MonoScriptCache* cache = behaviour->GetScriptCache();
        const ScriptingMethodMono method = cache != nullptr ? cache->GetMethod(slot) : ScriptingMethodMono();
        if (method.IsNull())
            continue;
        ScriptingInvocation invocation(behaviour->GetInstance(), method);
        invocation.arguments = arguments;
        if (scripting_method_get_argument_count(method) == (isStateMessage ? 4 : 3))
            invocation.arguments.AddObject(m_Playable != nullptr ? m_Playable->GetScriptInstance() : nullptr);
        invocation.objectInstanceIDContextForException = behaviour->GetInstanceID();
        MonoObject* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception == nullptr)
            called = true;
    }
    return called;
}

bool StateMachineBehaviourPlayer::FireStateMachineBehaviour(
    uint32_t stateMachinePathID, int32_t layer, uint32_t message)
{
    ScriptingArguments arguments;
    arguments.AddObject(Scripting::ScriptingWrapperFor(m_Owner));
    arguments.AddInt(static_cast<int>(stateMachinePathID));
    StateKey key;
    key.m_StateID = stateMachinePathID;
    key.m_LayerIndex = layer;
    return FireBehaviour(key, arguments, message, false);
}

bool StateMachineBehaviourPlayer::FireStateBehaviour(AnimatorStateInfo& info, int32_t layer, uint32_t message)
{
    ScriptingArguments arguments;
    arguments.AddObject(Scripting::ScriptingWrapperFor(m_Owner));
    arguments.AddStruct(&info);
    arguments.AddInt(layer);
    StateKey key;
    key.m_StateID = info.m_FullPathHash;
    key.m_LayerIndex = layer;
    return FireBehaviour(key, arguments, message, true);
}
