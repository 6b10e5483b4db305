// The curve scripts edit and evaluate: a native float curve owned through the managed object's
// first field.
#include "MathBindings.gen.h"

#include "Runtime/Bindings/MirroredShellCalls.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Math/AnimationCurveUtility.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"

#include <algorithm>

namespace
{
typedef ScriptingObjectWithIntPtrField<AnimationCurve> ScriptCurve;

// The key index a call names, or false with IndexOutOfRangeException (the call's name) pending.
bool IsCurveKeyIndex(const AnimationCurve& curve, int index, const char* call)
{
    if (index >= 0 && index < curve.GetKeyCount())
        return true;
    Scripting::RaiseOutOfRangeException("%s", call);
    return false;
}

void AssignScriptKeys(AnimationCurve& curve, MonoArray* keys)
{
    const int count = static_cast<int>(scripting_array_length_safe(keys));
    const Keyframe* first = count > 0 ? Scripting::GetScriptingArrayStart<Keyframe>(keys) : nullptr;
    // Keys whose time or value is not finite are dropped; the rest are put in time order.
    curve.Assign(first, first + count);
    std::sort(curve.begin(), curve.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.InvalidateCache();
}
} // namespace

void AnimationCurve_CUSTOM_Init(ScriptCurve self, MonoArray* keys)
{
    AnimationCurve* curve = InitMirroredShell(self);
    if (curve != nullptr && keys != nullptr)
        AssignScriptKeys(*curve, keys);
}

void AnimationCurve_CUSTOM_Cleanup(ScriptCurve self)
{
    CleanupMirroredShell(self);
}

int AnimationCurve_CUSTOM_AddKey(ScriptCurve self, float time, float value)
{
    AnimationCurve* curve = self.GetReference();
    return curve != nullptr ? AddKeySmoothTangents(*curve, time, value) : -1;
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptCurve self, const Keyframe& key)
{
    AnimationCurve* curve = self.GetReference();
    return curve != nullptr ? curve->AddKey(key) : -1;
}

int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptCurve self, int index, const Keyframe& key)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr || !IsCurveKeyIndex(*curve, index, "MoveKey"))
        return -1;
    return MoveCurveKey(*curve, index, key);
}

void AnimationCurve_CUSTOM_RemoveKey(ScriptCurve self, int index)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr || !IsCurveKeyIndex(*curve, index, "RemoveKey"))
        return;
    curve->RemoveKeys(index, index + 1);
}

void AnimationCurve_CUSTOM_SetKeys(ScriptCurve self, MonoArray* keys)
{
    if (AnimationCurve* curve = self.GetReference())
        AssignScriptKeys(*curve, keys);
}

void AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal(ScriptCurve self, int index, Keyframe& value)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr || !IsCurveKeyIndex(*curve, index, "GetKey"))
        return;
    value = curve->GetKey(index);
}

MonoArray* AnimationCurve_CUSTOM_GetKeys(ScriptCurve self)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr)
        return nullptr;
    const int count = curve->GetKeyCount();
    return CreateScriptingArray(count > 0 ? &curve->GetKey(0) : nullptr, count, GetCoreScriptingClasses().keyframe);
}

void AnimationCurve_CUSTOM_SmoothTangents(ScriptCurve self, int index, float weight)
{
    AnimationCurve* curve = self.GetReference();
    if (curve == nullptr || !IsCurveKeyIndex(*curve, index, "SmoothTangents"))
        return;
    RecalculateSplineSlope(*curve, index, weight);
}
