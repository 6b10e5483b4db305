// The internal calls of Animator and AnimatorClipInfo: each unwraps its arguments, calls one
// operation of the Animator and converts the result.
#include "AnimatorBindings.gen.h"

#include "Modules/Animation/Animator/AnimatorScriptingConversion.h"
#include "Modules/Animation/Animator/ParameterCallSupport.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Animator> AnimatorArg;

template<typename T, typename Getter>
T AnimatorValue(AnimatorArg self, Getter getter, T fallback = T())
{
    const Animator* animator = self.GetReference();
    return animator != nullptr ? (animator->*getter)() : fallback;
}

template<typename T, typename Setter>
void SetAnimatorValue(AnimatorArg self, Setter setter, T value)
{
    if (Animator* animator = self.GetReference())
        (animator->*setter)(value);
}
} // namespace

// ---- Parameters ----

float Animator_CUSTOM_GetFloatID(AnimatorArg self, int id)
{
    return ParameterCalls::ReadByID<float>(
        self, id, [](Animator& a, uint32_t h, float& v) { return a.GetFloat(h, v); });
}
float Animator_CUSTOM_GetFloatString(AnimatorArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<float>(
        self, name, [](Animator& a, uint32_t h, float& v) { return a.GetFloat(h, v); });
}
void Animator_CUSTOM_SetFloatID(AnimatorArg self, int id, float value)
{
    ParameterCalls::ByID(self, id, [&](Animator& a, uint32_t h) { return a.SetFloat(h, value); });
}
void Animator_CUSTOM_SetFloatString(AnimatorArg self, const ICallString& name, float value)
{
    ParameterCalls::ByName(self, name, [&](Animator& a, uint32_t h) { return a.SetFloat(h, value); });
}
bool Animator_CUSTOM_GetBoolID(AnimatorArg self, int id)
{
    return ParameterCalls::ReadByID<bool>(self, id, [](Animator& a, uint32_t h, bool& v) { return a.GetBool(h, v); });
}
bool Animator_CUSTOM_GetBoolString(AnimatorArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<bool>(
        self, name, [](Animator& a, uint32_t h, bool& v) { return a.GetBool(h, v); });
}
void Animator_CUSTOM_SetBoolID(AnimatorArg self, int id, bool value)
{
    ParameterCalls::ByID(self, id, [&](Animator& a, uint32_t h) { return a.SetBool(h, value); });
}
void Animator_CUSTOM_SetBoolString(AnimatorArg self, const ICallString& name, bool value)
{
    ParameterCalls::ByName(self, name, [&](Animator& a, uint32_t h) { return a.SetBool(h, value); });
}
int Animator_CUSTOM_GetIntegerID(AnimatorArg self, int id)
{
    return ParameterCalls::ReadByID<int>(self, id, [](Animator& a, uint32_t h, int& v) { return a.GetInteger(h, v); });
}
int Animator_CUSTOM_GetIntegerString(AnimatorArg self, const ICallString& name)
{
    return ParameterCalls::ReadByName<int>(
        self, name, [](Animator& a, uint32_t h, int& v) { return a.GetInteger(h, v); });
}
void Animator_CUSTOM_SetIntegerID(AnimatorArg self, int id, int value)
{
    ParameterCalls::ByID(self, id, [&](Animator& a, uint32_t h) { return a.SetInteger(h, value); });
}
void Animator_CUSTOM_SetIntegerString(AnimatorArg self, const ICallString& name, int value)
{
    ParameterCalls::ByName(self, name, [&](Animator& a, uint32_t h) { return a.SetInteger(h, value); });
}
void Animator_CUSTOM_SetTriggerID(AnimatorArg self, int id)
{
    ParameterCalls::ByID(self, id, [](Animator& a, uint32_t h) { return a.SetTrigger(h); });
}
void Animator_CUSTOM_SetTriggerString(AnimatorArg self, const ICallString& name)
{
    ParameterCalls::ByName(self, name, [](Animator& a, uint32_t h) { return a.SetTrigger(h); });
}
void Animator_CUSTOM_ResetTriggerID(AnimatorArg self, int id)
{
    ParameterCalls::ByID(self, id, [](Animator& a, uint32_t h) { return a.ResetTrigger(h); });
}
void Animator_CUSTOM_ResetTriggerString(AnimatorArg self, const ICallString& name)
{
    ParameterCalls::ByName(self, name, [](Animator& a, uint32_t h) { return a.ResetTrigger(h); });
}
void Animator_CUSTOM_SetFloatIDDamp(AnimatorArg self, int id, float value, float dampTime, float deltaTime)
{
    ParameterCalls::ByID(
        self, id, [&](Animator& a, uint32_t h) { return a.SetFloatDamp(h, value, dampTime, deltaTime); });
}
void Animator_CUSTOM_SetFloatStringDamp(
    AnimatorArg self, const ICallString& name, float value, float dampTime, float deltaTime)
{
    ParameterCalls::ByName(
        self, name, [&](Animator& a, uint32_t h) { return a.SetFloatDamp(h, value, dampTime, deltaTime); });
}
bool Animator_CUSTOM_IsParameterControlledByCurveID(AnimatorArg self, int id)
{
    return ParameterCalls::ControlledByCurveID(self, id);
}
bool Animator_CUSTOM_IsParameterControlledByCurveString(AnimatorArg self, const ICallString& name)
{
    return ParameterCalls::ControlledByCurveName(self, name);
}

// ---- Properties ----

float Animator_Get_Custom_PropHumanScale(AnimatorArg self)
{
    return AnimatorValue<float>(self, &Animator::GetHumanScale, 1.0f);
}
void Animator_Set_Custom_PropUpdateMode(AnimatorArg self, int value)
{
    SetAnimatorValue(self, &Animator::SetUpdateMode, Animator::StoredUpdateMode(value));
}
void Animator_Set_Custom_PropCullingMode(AnimatorArg self, int value)
{
    SetAnimatorValue(self, &Animator::SetCullingMode, Animator::StoredCullingMode(value));
}
float Animator_Get_Custom_PropPlaybackTime(AnimatorArg self)
{
    return AnimatorValue<float>(self, &Animator::GetPlaybackTime, -1.0f);
}
float Animator_Get_Custom_PropRecorderStartTime(AnimatorArg self)
{
    return AnimatorValue<float>(self, &Animator::GetRecorderStartTime, -1.0f);
}
// The recording's range is the recorder's to say: a script's value is ignored.
void Animator_Set_Custom_PropRecorderStartTime(AnimatorArg, float) { }
float Animator_Get_Custom_PropRecorderStopTime(AnimatorArg self)
{
    return AnimatorValue<float>(self, &Animator::GetRecorderStopTime, -1.0f);
}
void Animator_Set_Custom_PropRecorderStopTime(AnimatorArg, float) { }
MonoObject* Animator_Get_Custom_PropAvatarRoot(AnimatorArg self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr && animator->GetGameObjectPtr() != nullptr
        ? Scripting::ScriptingWrapperFor(&animator->GetAvatarRoot())
        : nullptr;
}
MonoArray* Animator_Get_Custom_PropParameters(AnimatorArg self)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? AnimatorControllerParametersToMono(animator->GetParameters()) : nullptr;
}

// ---- Root motion, body and targets ----

// ---- IK ----

void Animator_CUSTOM_SetLookAtWeightInternal(
    AnimatorArg self, float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    Animator* animator = self.GetReference();
    if (animator == nullptr)
        return;
    animator->SetLookAtBodyWeight(weight * bodyWeight);
    animator->SetLookAtHeadWeight(weight * headWeight);
    animator->SetLookAtEyesWeight(weight * eyesWeight);
    animator->SetLookAtClampWeight(clampWeight);
}

// ---- States and layers ----

int Animator_CUSTOM_GetLayerIndex(AnimatorArg self, const ICallString& layerName)
{
    Animator* animator = self.GetReference();
    return animator != nullptr ? animator->GetLayerIndex(ICallStringToUTF8(layerName).c_str()) : -1;
}
void Animator_CUSTOM_GetCurrentAnimatorStateInfo(AnimatorArg self, int layerIndex, AnimatorStateInfo& info)
{
    LayerQueries::FillStateInfo(self, layerIndex, kCurrentState, info);
}
void Animator_CUSTOM_GetNextAnimatorStateInfo(AnimatorArg self, int layerIndex, AnimatorStateInfo& info)
{
    LayerQueries::FillStateInfo(self, layerIndex, kNextState, info);
}
void Animator_CUSTOM_GetAnimatorTransitionInfo(AnimatorArg self, int layerIndex, AnimatorTransitionInfo& info)
{
    info = AnimatorTransitionInfo();
    if (Animator* animator = self.GetReference())
        animator->GetAnimatorTransitionInfo(layerIndex, info);
}
MonoArray* Animator_CUSTOM_GetCurrentAnimatorClipInfo(AnimatorArg self, int layerIndex)
{
    return LayerQueries::ClipInfoArray(self, layerIndex, true);
}
MonoArray* Animator_CUSTOM_GetNextAnimatorClipInfo(AnimatorArg self, int layerIndex)
{
    return LayerQueries::ClipInfoArray(self, layerIndex, false);
}

// ---- Behaviours ----

MonoObject* Animator_CUSTOM_GetBehaviour(AnimatorArg self, MonoObject* type)
{
    Animator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    MonoClass* klass
        = Scripting::RaiseIfNull(type) != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(animator->GetBehaviour(klass));
}
MonoArray* Animator_CUSTOM_GetBehaviours(AnimatorArg self, MonoObject* type)
{
    Animator* animator = self.GetReference();
    if (animator == nullptr)
        return nullptr;
    MonoClass* klass
        = Scripting::RaiseIfNull(type) != nullptr ? scripting_class_from_systemtypeinstance(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    const dynamic_array<MonoBehaviour*> behaviours = animator->GetBehaviours(klass);
    std::vector<MonoObject*> wrappers;
    wrappers.reserve(behaviours.size());
    for (MonoBehaviour* behaviour : behaviours)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(behaviour);
        if (wrapper == nullptr)
        {
            Scripting::RaiseNullException("(null)");
            return nullptr;
        }
        wrappers.push_back(wrapper);
    }
    return Scripting::CreateScriptingArrayFromScriptingObjects(wrappers.data(), int(wrappers.size()), klass);
}

// ---- Other operations ----

int Animator_CUSTOM_StringToHash(const ICallString& name)
{
    return int(Animator::ScriptingStringToCRC32(name));
}
// No transform is driven from outside the Animator here.
bool Animator_CUSTOM_IsControlled(AnimatorArg self, ReadOnlyScriptingObjectOfType<Velto::Transform>)
{
    self.GetReference();
    return false;
}

// ---- AnimatorClipInfo ----

MonoObject* AnimatorClipInfo_CUSTOM_ClipInstanceToScriptingObject(int instanceID)
{
    return Scripting::ScriptingWrapperFor(PPtr<AnimationClip>(instanceID));
}
