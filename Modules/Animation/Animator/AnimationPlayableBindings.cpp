// The internal calls of the animation playables scripts make: each node is made for its managed
// object, which owns it through its native pointer field.
#include "AnimationClipPlayableBindings.gen.h"
#include "AnimationMixerPlayableBindings.gen.h"
#include "AnimationPlayableBindings.gen.h"
#include "AnimatorControllerPlayableBindings.gen.h"

#include "Modules/Animation/Animator/AnimatorScriptingConversion.h"
#include "Modules/Animation/Animator/ParameterCallSupport.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<AnimatorControllerPlayable> ControllerArg;

// A second call keeps the node the object has: a new one would leak it.
template<class Native, class Arg>
Native* InstantiateFor(Arg self)
{
    if (self.IsNull() || self.GetPtr() != nullptr)
        return nullptr;
    Native* node = VELTO_NEW(Native, kMemDirector)();
    node->AttachScriptInstance(self.GetScriptingObject());
    self.SetPtr(node);
    return node;
}
} // namespace

void AnimationPlayable_CUSTOM_InstantiateEnginePlayable(ScriptingObjectWithIntPtrField<AnimationPlayable> self)
{
    InstantiateFor<AnimationPlayable>(self);
}

void AnimationMixerPlayable_CUSTOM_InstantiateEnginePlayable(
    ScriptingObjectWithIntPtrField<AnimationMixerPlayable> self)
{
    InstantiateFor<AnimationMixerPlayable>(self);
}

// ---- AnimationClipPlayable ----

void AnimationClipPlayable_CUSTOM_InstantiateEnginePlayable(
    ScriptingObjectWithIntPtrField<AnimationClipPlayable> self, ReadOnlyScriptingObjectOfType<AnimationClip> clip)
{
    if (AnimationClipPlayable* node = InstantiateFor<AnimationClipPlayable>(self))
        node->SetClip(clip.GetPtr());
}

// ---- AnimatorControllerPlayable ----

void AnimatorControllerPlayable_CUSTOM_InstantiateEnginePlayable(
    ControllerArg self, ReadOnlyScriptingObjectOfType<RuntimeAnimatorController> controller)
{
    if (AnimatorControllerPlayable* node = InstantiateFor<AnimatorControllerPlayable>(self))
        node->SetAnimatorController(controller.GetPtr());
}
float AnimatorControllerPlayable_CUSTOM_GetFloatID(ControllerArg self, int id)
{
    return ParameterCalls::ReadByID<float>(
        self, id, [](AnimatorControllerPlayable& p, uint32_t h, float& v) { return p.GetFloat(h, v); });
}
float AnimatorControllerPlayable_CUSTOM_GetFloatString(ControllerArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<float>(
        self, name, [](AnimatorControllerPlayable& p, uint32_t h, float& v) { return p.GetFloat(h, v); });
}
void AnimatorControllerPlayable_CUSTOM_SetFloatID(ControllerArg self, int id, float value)
{
    ParameterCalls::ByID(self, id, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetFloat(h, value); });
}
void AnimatorControllerPlayable_CUSTOM_SetFloatString(ControllerArg self, const ICallString& name, float value)
{
    ParameterCalls::ByName(self, name, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetFloat(h, value); });
}
bool AnimatorControllerPlayable_CUSTOM_GetBoolID(ControllerArg self, int id)
{
    return ParameterCalls::ReadByID<bool>(
        self, id, [](AnimatorControllerPlayable& p, uint32_t h, bool& v) { return p.GetBool(h, v); });
}
bool AnimatorControllerPlayable_CUSTOM_GetBoolString(ControllerArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<bool>(
        self, name, [](AnimatorControllerPlayable& p, uint32_t h, bool& v) { return p.GetBool(h, v); });
}
void AnimatorControllerPlayable_CUSTOM_SetBoolID(ControllerArg self, int id, bool value)
{
    ParameterCalls::ByID(self, id, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetBool(h, value); });
}
void AnimatorControllerPlayable_CUSTOM_SetBoolString(ControllerArg self, const ICallString& name, bool value)
{
    ParameterCalls::ByName(self, name, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetBool(h, value); });
}
int AnimatorControllerPlayable_CUSTOM_GetIntegerID(ControllerArg self, int id)
{
    return ParameterCalls::ReadByID<int>(
        self, id, [](AnimatorControllerPlayable& p, uint32_t h, int& v) { return p.GetInteger(h, v); });
}
int AnimatorControllerPlayable_CUSTOM_GetIntegerString(ControllerArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<int>(
        self, name, [](AnimatorControllerPlayable& p, uint32_t h, int& v) { return p.GetInteger(h, v); });
}
void AnimatorControllerPlayable_CUSTOM_SetIntegerID(ControllerArg self, int id, int value)
{
    ParameterCalls::ByID(self, id, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetInteger(h, value); });
}
void AnimatorControllerPlayable_CUSTOM_SetIntegerString(ControllerArg self, const ICallString& name, int value)
{
    ParameterCalls::ByName(
        self, name, [&](AnimatorControllerPlayable& p, uint32_t h) { return p.SetInteger(h, value); });
}
void AnimatorControllerPlayable_CUSTOM_SetTriggerID(ControllerArg self, int id)
{
    ParameterCalls::ByID(self, id, [](AnimatorControllerPlayable& p, uint32_t h) { return p.SetTrigger(h); });
}
void AnimatorControllerPlayable_CUSTOM_SetTriggerString(ControllerArg self, const ICallString& name)
{
    ParameterCalls::ByName(self, name, [](AnimatorControllerPlayable& p, uint32_t h) { return p.SetTrigger(h); });
}
void AnimatorControllerPlayable_CUSTOM_ResetTriggerID(ControllerArg self, int id)
{
    ParameterCalls::ByID(self, id, [](AnimatorControllerPlayable& p, uint32_t h) { return p.ResetTrigger(h); });
}
void AnimatorControllerPlayable_CUSTOM_ResetTriggerString(ControllerArg self, const ICallString& name)
{
    ParameterCalls::ByName(self, name, [](AnimatorControllerPlayable& p, uint32_t h) { return p.ResetTrigger(h); });
}
bool AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveID(ControllerArg self, int id)
{
    return ParameterCalls::ControlledByCurveID(self, id);
}
bool AnimatorControllerPlayable_CUSTOM_IsParameterControlledByCurveString(ControllerArg self, const ICallString& name)
{
    return ParameterCalls::ControlledByCurveName(self, name);
}
int AnimatorControllerPlayable_CUSTOM_GetLayerIndex(ControllerArg self, const ICallString& layerName)
{
    const AnimatorControllerPlayable* node = self.GetReference();
    return node != nullptr ? node->GetLayerIndex(ICallStringToUTF8(layerName).c_str()) : -1;
}
void AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorStateInfo(
    ControllerArg self, int layerIndex, AnimatorStateInfo& info)
{
    LayerQueries::FillStateInfo(self, layerIndex, kCurrentState, info);
}
void AnimatorControllerPlayable_CUSTOM_GetNextAnimatorStateInfo(
    ControllerArg self, int layerIndex, AnimatorStateInfo& info)
{
    LayerQueries::FillStateInfo(self, layerIndex, kNextState, info);
}
void AnimatorControllerPlayable_CUSTOM_GetAnimatorTransitionInfo(
    ControllerArg self, int layerIndex, AnimatorTransitionInfo& info)
{
    info = AnimatorTransitionInfo();
    if (AnimatorControllerPlayable* node = self.GetReference())
        node->GetAnimatorTransitionInfo(layerIndex, info);
}
MonoArray* AnimatorControllerPlayable_CUSTOM_GetCurrentAnimatorClipInfo(ControllerArg self, int layerIndex)
{
    return LayerQueries::ClipInfoArray(self, layerIndex, true);
}
MonoArray* AnimatorControllerPlayable_CUSTOM_GetNextAnimatorClipInfo(ControllerArg self, int layerIndex)
{
    return LayerQueries::ClipInfoArray(self, layerIndex, false);
}
MonoArray* AnimatorControllerPlayable_Get_Custom_PropParameters(ControllerArg self)
{
    const AnimatorControllerPlayable* node = self.GetReference();
    return node != nullptr ? AnimatorControllerParametersToMono(node->GetParameters()) : nullptr;
}
int AnimatorControllerPlayable_CUSTOM_StringToHash(const ICallString& name)
{
    return int(Animator::ScriptingStringToCRC32(name));
}
