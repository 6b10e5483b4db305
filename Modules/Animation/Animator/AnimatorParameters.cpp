// The Animator's parameters, layer and state queries and gotos: each goes to the controller
// playables of the graph the Animator plays. Writes reach all of them, reads and triggers the first.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Modules/Animation/Runtime/Damp.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"

uint32_t Animator::ScriptingStringToCRC32(const ICallString& name)
{
    if (name.IsNull())
        return 0;
    const uint16_t* units = name.GetUTF16();
    const int length = name.Length();
    bool ascii = true;
    for (int i = 0; i < length && ascii; ++i)
        ascii = units[i] < 0x80;
    kelvora::crc32 crc;
    if (ascii)
    {
        // Fed a unit at a time: the low byte of each, as the name's text would be.
        for (int i = 0; i < length; ++i)
        {
            const uint8_t byte = uint8_t(units[i]);
            crc.process_block(&byte, &byte + 1);
        }
        return crc.checksum();
    }
    const std::string text = ICallStringToUTF8(name);
    crc.process_block(text.data(), text.data() + text.size());
    return crc.checksum();
}

// The Animator's warnings are kept silent: scripts poll parameters and states every frame, and a
// line per failed call would flood the console. m_LogWarnings stays a stored script property only.
void Animator::WarningStringIfLoggingActive(const char*) const { }

bool Animator::ValidateHasPlayable() const
{
    if (m_CurrentPlayable != nullptr)
        return true;
    WarningStringIfLoggingActive("Animator is not playing a Playable");
    return false;
}

bool Animator::ValidateHasAnimatorController() const
{
    if (HasAnimatorController())
        return true;
    WarningStringIfLoggingActive("Animator does not have an AnimatorController");
    return false;
}

bool Animator::ValidateGoalIndex(int goal) const
{
    if (goal >= 0 && goal < kGoalCount)
        return true;
    WarningStringIfLoggingActive("Invalid Goal Index");
    return false;
}

bool Animator::ValidateTargetIndex(int target) const
{
    if (target >= 0 && target < kMatchTargetCount)
        return true;
    WarningStringIfLoggingActive("Invalid Target Index");
    return false;
}

void Animator::ValidateParameterString(GetSetValueResult result, const char* name) const
{
    const char* format = nullptr;
    switch (result)
    {
    case kGetSetTypeMismatch:
        format = "Parameter type '%s' does not match.";
        break;
    case kGetSetParameterNotFound:
        format = "Parameter '%s' does not exist.";
        break;
    case kGetSetNotInitialized:
        format = "Animator has not been initialized.";
        break;
    case kGetSetControlledByCurve:
        format = "Parameter '%s' is controlled by a curve.";
        break;
    default:
        return;
    }
    WarningStringIfLoggingActive(Format(format, name).c_str());
}

void Animator::ValidateParameterID(GetSetValueResult result, uint32_t id) const
{
    ValidateParameterString(result, Format("Hash %d", int(id)).c_str());
}

template<class Function>
int Animator::ForEachControllerPlayable(Function f)
{
    PrepareAnimatorControllerPlayableCache();
    int result = 0;
    for (AnimatorControllerPlayable* playable : m_ControllerPlayableCache)
        result |= f(*playable);
    return result;
}

AnimatorControllerPlayable* Animator::FirstControllerPlayable()
{
    PrepareAnimatorControllerPlayableCache();
    return m_ControllerPlayableCache.empty() ? nullptr : m_ControllerPlayableCache[0];
}

GetSetValueResult Animator::SetFloat(uint32_t id, float value)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    return GetSetValueResult(
        ForEachControllerPlayable([&](AnimatorControllerPlayable& playable) { return playable.SetFloat(id, value); }));
}

GetSetValueResult Animator::SetInteger(uint32_t id, int value)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    return GetSetValueResult(ForEachControllerPlayable(
        [&](AnimatorControllerPlayable& playable) { return playable.SetInteger(id, value); }));
}

GetSetValueResult Animator::SetBool(uint32_t id, bool value)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    return GetSetValueResult(
        ForEachControllerPlayable([&](AnimatorControllerPlayable& playable) { return playable.SetBool(id, value); }));
}

GetSetValueResult Animator::SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    if (dampTime > 0.0f)
    {
        kelvora::dynamics::ScalDamp damper;
        ForEachControllerPlayable(
            [&](AnimatorControllerPlayable& playable)
            {
                float current = 0.0f;
                if (playable.GetFloat(id, current) == kGetSetSuccess)
                    damper.m_Value = current;
                return 0;
            });
        damper.m_DampTime = dampTime;
        damper.Evaluate(value, deltaTime);
        value = damper.m_Value;
    }
    return SetFloat(id, value);
}

GetSetValueResult Animator::SetTrigger(uint32_t id)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->SetTrigger(id) : kGetSetNoControllerPlayable;
}

GetSetValueResult Animator::ResetTrigger(uint32_t id)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->ResetTrigger(id) : kGetSetNoControllerPlayable;
}

GetSetValueResult Animator::GetFloat(uint32_t id, float& value, bool fromSample)
{
    value = 0.0f;
    if (fromSample)
    {
        // Values sampled from a single clip live in the one-shot sampling records, which only
        // exist once a clip was sampled with generic bindings; until then nothing can be read.
        Prepare();
        if (!ValidateHasPlayable())
            return kGetSetNoControllerPlayable;
        return kGetSetNotInitialized;
    }
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->GetFloat(id, value) : kGetSetNoControllerPlayable;
}

GetSetValueResult Animator::GetInteger(uint32_t id, int& value)
{
    value = 0;
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->GetInteger(id, value) : kGetSetNoControllerPlayable;
}

GetSetValueResult Animator::GetBool(uint32_t id, bool& value)
{
    value = false;
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->GetBool(id, value) : kGetSetNoControllerPlayable;
}

bool Animator::HasParameter(uint32_t id)
{
    if (!ValidateHasPlayable())
        return false;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr && first->HasParameter(id);
}

GetSetValueResult Animator::ParameterControlledByCurve(uint32_t id)
{
    if (!ValidateHasPlayable())
        return kGetSetNoControllerPlayable;
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->ParameterControlledByCurve(id) : kGetSetNoControllerPlayable;
}

std::vector<AnimatorControllerParameter> Animator::GetParameters()
{
    if (!ValidateHasPlayable())
        return std::vector<AnimatorControllerParameter>();
    AnimatorControllerPlayable* first = FirstControllerPlayable();
    return first != nullptr ? first->GetParameters() : std::vector<AnimatorControllerParameter>();
}

bool Animator::HasState(int layer, uint32_t stateID)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->HasState(layer, stateID);
}

bool Animator::GetAnimatorStateInfo(int layer, StateInfoIndex which, AnimatorStateInfo& info)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorStateInfo(layer, which, info);
}

bool Animator::GetAnimatorTransitionInfo(int layer, AnimatorTransitionInfo& info)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorTransitionInfo(layer, info);
}

bool Animator::GetAnimatorClipInfo(int layer, bool current, dynamic_array<AnimatorClipInfo>& clips)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->GetAnimatorClipInfo(layer, current, clips);
}

bool Animator::IsInTransition(int layer)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr && first->IsInTransition(layer);
}

VeltoStr Animator::GetAnimatorStateName(int layer, bool current)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetAnimatorStateName(layer, current) : VeltoStr();
}

VeltoStr Animator::GetLayerName(int layer)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerName(layer) : VeltoStr();
}

float Animator::GetLayerWeight(int layer)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerWeight(layer) : -1.0f;
}

int Animator::GetLayerIndex(const char* name)
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerIndex(name) : -1;
}

int Animator::GetLayerCount()
{
    AnimatorControllerPlayable* first = ValidateHasPlayable() ? FirstControllerPlayable() : nullptr;
    return first != nullptr ? first->GetLayerCount() : 0;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    if (!ValidateHasPlayable())
        return;
    ForEachControllerPlayable(
        [&](AnimatorControllerPlayable& playable)
        {
            playable.SetLayerWeight(layer, weight);
            return 0;
        });
}

void Animator::GotoState(
    int layer, uint32_t stateID, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateHasAnimatorController())
        return;
    ForEachControllerPlayable(
        [&](AnimatorControllerPlayable& playable)
        {
            playable.GotoState(layer, stateID, normalizedTime, transitionDuration, transitionTime);
            return 0;
        });
}

void Animator::GotoStateInFixedTime(
    int layer, uint32_t stateID, float fixedTime, float transitionDuration, float transitionTime)
{
    if (!ValidateHasAnimatorController())
        return;
    ForEachControllerPlayable(
        [&](AnimatorControllerPlayable& playable)
        {
            playable.GotoStateInFixedTime(layer, stateID, fixedTime, transitionDuration, transitionTime);
            return 0;
        });
}

VeltoStr Animator::ResolveHash(uint32_t hash) const
{
    if (!ValidateHasAnimatorController())
        return VeltoStr();
    return m_OwnedControllerPlayable->ResolveHash(hash);
}

MonoBehaviour* Animator::GetBehaviour(MonoClass* klass)
{
    if (m_CurrentPlayable == nullptr)
        return nullptr;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    m_CurrentPlayable->CollectAnimatorControllerPlayables(playables);
    for (AnimatorControllerPlayable* playable : playables)
        if (MonoBehaviour* behaviour = playable->GetBehaviour(klass))
            return behaviour;
    return nullptr;
}

dynamic_array<MonoBehaviour*> Animator::GetBehaviours(MonoClass* klass)
{
    dynamic_array<MonoBehaviour*> behaviours(kMemDynamicArray);
    if (m_CurrentPlayable == nullptr)
        return behaviours;
    dynamic_array<AnimatorControllerPlayable*> playables(kMemTempAlloc);
    m_CurrentPlayable->CollectAnimatorControllerPlayables(playables);
    for (AnimatorControllerPlayable* playable : playables)
    {
        const dynamic_array<MonoBehaviour*> found = playable->GetBehaviours(klass);
        for (MonoBehaviour* behaviour : found)
            behaviours.push_back(behaviour);
    }
    return behaviours;
}
