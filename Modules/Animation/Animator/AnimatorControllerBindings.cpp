// The internal calls of RuntimeAnimatorController, AnimatorOverrideController and AnimatorUtility.
#include "AnimatorOverrideControllerBindings.gen.h"
#include "AnimatorUtilityBindings.gen.h"
#include "RuntimeAnimatorControllerBindings.gen.h"

#include "Modules/Animation/Animator/TransformHierarchyOptimization.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <string>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AnimatorOverrideController> OverrideArg;

// A managed clip array as long as the list, each element the wrapper of its clip (null when the
// clip does not resolve).
MonoArray* ClipArray(const AnimationClipVector& clips)
{
    std::vector<MonoObject*> wrappers;
    wrappers.reserve(clips.size());
    for (const PPtr<AnimationClip>& clip : clips)
        wrappers.push_back(Scripting::ScriptingWrapperFor(clip));
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        wrappers.data(), int(wrappers.size()), Scripting::ClassIDToScriptingType(kClassIDAnimationClip));
}
} // namespace

MonoArray* RuntimeAnimatorController_Get_Custom_PropAnimationClips(
    ReadOnlyScriptingObjectOfType<RuntimeAnimatorController> self)
{
    const RuntimeAnimatorController* controller = self.GetReference();
    return controller != nullptr ? ClipArray(controller->GetAnimationClips()) : nullptr;
}

// ---- AnimatorOverrideController ----

void AnimatorOverrideController_CUSTOM_Internal_CreateAnimationSet(
    ScriptingObjectOfType<AnimatorOverrideController> self)
{
    AnimatorOverrideController* controller
        = VELTO_NEW(AnimatorOverrideController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(controller);
    controller->Reset();
    Scripting::ConnectScriptingWrapperToObject(self.GetScriptingObject(), controller);
    controller->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
MonoObject* AnimatorOverrideController_CUSTOM_Internal_GetClipByName(
    OverrideArg self, const ICallString& name, bool returnEffectiveClip)
{
    const AnimatorOverrideController* controller = self.GetReference();
    if (controller == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(controller->GetClip(ICallStringToUTF8(name).c_str(), returnEffectiveClip));
}
void AnimatorOverrideController_CUSTOM_Internal_SetClipByName(
    OverrideArg self, const ICallString& name, ReadOnlyScriptingObjectOfType<AnimationClip> clip)
{
    if (AnimatorOverrideController* controller = self.GetReference())
        controller->SetClip(ICallStringToUTF8(name).c_str(), PPtr<AnimationClip>(clip), true);
}
MonoObject* AnimatorOverrideController_CUSTOM_Internal_GetClip(
    OverrideArg self, ReadOnlyScriptingObjectOfType<AnimationClip> originalClip, bool returnEffectiveClip)
{
    const AnimatorOverrideController* controller = self.GetReference();
    if (controller == nullptr)
        return nullptr;
    return Scripting::ScriptingWrapperFor(controller->GetClip(PPtr<AnimationClip>(originalClip), returnEffectiveClip));
}
void AnimatorOverrideController_CUSTOM_Internal_SetClip(OverrideArg self,
    ReadOnlyScriptingObjectOfType<AnimationClip> originalClip,
    ReadOnlyScriptingObjectOfType<AnimationClip> overrideClip, bool notify)
{
    if (AnimatorOverrideController* controller = self.GetReference())
        controller->SetClip(PPtr<AnimationClip>(originalClip), PPtr<AnimationClip>(overrideClip), notify);
}
MonoArray* AnimatorOverrideController_CUSTOM_GetOriginalClips(OverrideArg self)
{
    const AnimatorOverrideController* controller = self.GetReference();
    return controller != nullptr ? ClipArray(controller->GetOriginalClips()) : nullptr;
}
MonoArray* AnimatorOverrideController_CUSTOM_GetOverrideClips(OverrideArg self)
{
    const AnimatorOverrideController* controller = self.GetReference();
    return controller != nullptr ? ClipArray(controller->GetOverrideClips()) : nullptr;
}

// ---- AnimatorUtility ----

void AnimatorUtility_CUSTOM_OptimizeTransformHierarchy(
    ReadOnlyScriptingObjectOfType<Velto::GameObject> go, MonoArray* exposedTransforms)
{
    Velto::GameObject* gameObject = go.GetReference();
    if (gameObject == nullptr)
        return;
    std::vector<std::string> names;
    StringScriptingToVector(exposedTransforms, names);
    std::vector<VeltoStr> exposed;
    exposed.reserve(names.size());
    for (const std::string& name : names)
        exposed.push_back(VeltoStr(name.c_str()));
    OptimizeTransformHierarchy(*gameObject, exposed.empty() ? nullptr : exposed.data(), unsigned(exposed.size()));
}
void AnimatorUtility_CUSTOM_DeoptimizeTransformHierarchy(ReadOnlyScriptingObjectOfType<Velto::GameObject> go)
{
    if (Velto::GameObject* gameObject = go.GetReference())
        DeoptimizeTransformHierarchy(*gameObject);
}
