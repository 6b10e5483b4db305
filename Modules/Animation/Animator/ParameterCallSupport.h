#pragma once

#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorInfo.h"
#include "Modules/Animation/Animator/AnimatorScriptingConversion.h"
#include "Runtime/Bindings/BindingTypes.h"

// The parameter calls the Animator and the controller playable share: a write or read by hash or
// by name (hashed as the Animator hashes names), with a failed result handed to the target's own
// validation; reads then give 0 or false.
namespace ParameterCalls
{
template<class Target>
void ValidateByID(const Target& target, GetSetValueResult result, int id)
{
    if (result != kGetSetSuccess)
        target.ValidateParameterID(result, uint32_t(id));
}

template<class Target>
void ValidateByName(const Target& target, GetSetValueResult result, const ICallString& name)
{
    if (result != kGetSetSuccess)
        target.ValidateParameterString(result, ICallStringToUTF8(name).c_str());
}

template<class Arg, class Operation>
void ByID(Arg self, int id, Operation operation)
{
    if (auto* target = self.GetReference())
        ValidateByID(*target, operation(*target, uint32_t(id)), id);
}

template<class Arg, class Operation>
void ByName(Arg self, const ICallString& name, Operation operation)
{
    if (auto* target = self.GetReference())
        ValidateByName(*target, operation(*target, Animator::ScriptingStringToCRC32(name)), name);
}

template<typename T, class Arg, class Operation>
T ReadByID(Arg self, int id, Operation operation)
{
    T value = T();
    ByID(self, id, [&](auto& target, uint32_t hash) { return operation(target, hash, value); });
    return value;
}

template<typename T, class Arg, class Operation>
T ReadByName(Arg self, const ICallString& name, Operation operation)
{
    T value = T();
    ByName(self, name, [&](auto& target, uint32_t hash) { return operation(target, hash, value); });
    return value;
}

// True only for a parameter a curve drives; any other result but success is validated.
template<class Target>
GetSetValueResult QueryControlledByCurve(Target& target, uint32_t hash, bool& controlled)
{
    const GetSetValueResult result = target.ParameterControlledByCurve(hash);
    controlled = result == kGetSetControlledByCurve;
    return controlled ? kGetSetSuccess : result;
}

template<class Arg>
bool ControlledByCurveID(Arg self, int id)
{
    bool controlled = false;
    ByID(self, id, [&](auto& target, uint32_t hash) { return QueryControlledByCurve(target, hash, controlled); });
    return controlled;
}

template<class Arg>
bool ControlledByCurveName(Arg self, const ICallString& name)
{
    bool controlled = false;
    ByName(self, name, [&](auto& target, uint32_t hash) { return QueryControlledByCurve(target, hash, controlled); });
    return controlled;
}
} // namespace ParameterCalls

// The layer queries both answer the same way: a state info cleared first, clip infos as a managed
// array (null for a null target).
namespace LayerQueries
{
template<class Arg>
void FillStateInfo(Arg self, int layer, StateInfoIndex which, AnimatorStateInfo& info)
{
    info.Clear();
    if (auto* target = self.GetReference())
        target->GetAnimatorStateInfo(layer, which, info);
}

template<class Arg>
MonoArray* ClipInfoArray(Arg self, int layer, bool current)
{
    auto* target = self.GetReference();
    if (target == nullptr)
        return nullptr;
    dynamic_array<AnimatorClipInfo> clips(kMemTempAlloc);
    target->GetAnimatorClipInfo(layer, current, clips);
    return AnimatorClipInfoArrayToMono(clips);
}
} // namespace LayerQueries
