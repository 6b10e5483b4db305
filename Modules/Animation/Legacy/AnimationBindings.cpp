// The internal calls of AnimationClip, Animation and AnimationState.
#include "AnimationsBindings.gen.h"

#include "Modules/Animation/Legacy/AnimationEventToMono.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/TrackedReference.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<AnimationClip> ClipArg;
typedef ReadOnlyScriptingObjectOfType<Animation> AnimationArg;
typedef ScriptingObjectWithIntPtrField<AnimationState> StateArg;

const int kBindingScriptClassID = 114;

VeltoStr BindingText(const ICallString& text)
{
    return VeltoStr(ICallStringToUTF8(text).c_str());
}

MonoObject* ManagedState(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    MonoClass* klass = OptionalType("VeltoEngine.dll", "VeltoEngine", "AnimationState");
    return klass != nullptr ? Scripting::TrackedReferenceBaseToScriptingObjectImpl(state, klass) : nullptr;
}
} // namespace

// ---- AnimationClip ----

void AnimationClip_CUSTOM_SampleAnimation(ClipArg self, ReadOnlyScriptingObjectOfType<Velto::GameObject> go, float time)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    Velto::GameObject* gameObject = go.GetReference();
    if (gameObject == nullptr)
    {
        Scripting::RaiseNullException("go");
        return;
    }
    SampleAnimation(*gameObject, *clip, time, clip->GetWrapMode());
}
void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectOfType<AnimationClip> self)
{
    AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    clip->Reset();
    Scripting::ConnectScriptingWrapperToObject(self.GetScriptingObject(), clip);
    clip->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
void AnimationClip_CUSTOM_SetCurve(ClipArg self, const ICallString& relativePath, MonoObject* type,
    const ICallString& propertyName, ScriptingObjectWithIntPtrField<AnimationCurve> curve)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    if (type == nullptr)
    {
        Scripting::RaiseNullException("type");
        return;
    }
    MonoClass* klass = scripting_class_from_systemtypeinstance(type);
    const int classID = Scripting::GetClassIDFromScriptingClass(klass);
    MonoScript* script = nullptr;
    if (classID == kBindingScriptClassID)
    {
        script = GetMonoScriptManager().FindRuntimeScript(klass);
        if (script == nullptr)
        {
            ErrorString("The script class couldn't be found");
            return;
        }
    }
    clip->SetCurve(BindingText(relativePath), classID, script, BindingText(propertyName), curve.GetPtr(), true);
}
void AnimationClip_CUSTOM_AddEventInternal(ClipArg self, MonoObject* evt)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    if (evt == nullptr)
    {
        Scripting::RaiseNullException("Element %d is null", 0);
        return;
    }
    AnimationEvent event;
    AnimationEventFromMono(evt, event);
    clip->AddRuntimeEvent(event);
}
void AnimationClip_CUSTOM_SetEventsInternal(ClipArg self, MonoObject* evts)
{
    AnimationClip* clip = self.GetReference();
    if (clip == nullptr)
        return;
    MonoArray* array = reinterpret_cast<MonoArray*>(evts);
    const uintptr_t count = scripting_array_length_safe(array);
    AnimationClip::ClipVector<AnimationEvent> events;
    events.resize(count);
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoObject* element
            = *reinterpret_cast<MonoObject**>(scripting_array_element_ptr(array, i, sizeof(MonoObject*)));
        if (element == nullptr)
        {
            // The clip's events stay as they were.
            Scripting::RaiseNullException("Element %d is null", static_cast<int>(i));
            return;
        }
        AnimationEventFromMono(element, events[i]);
    }
    clip->SetRuntimeEvents(events);
}
MonoObject* AnimationClip_CUSTOM_GetEventsInternal(ClipArg self)
{
    AnimationClip* clip = self.GetReference();
    MonoClass* klass = GetManagedAnimationEventClass();
    if (clip == nullptr || klass == nullptr)
        return nullptr;
    const AnimationClip::ClipVector<AnimationEvent>& events = clip->GetEvents();
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        AnimationEvent plain = events[i];
        plain.stateSender = nullptr;
        plain.animatorStateInfo = nullptr;
        plain.animatorClipInfo = nullptr;
        *reinterpret_cast<MonoObject**>(scripting_array_element_ptr(array, i, sizeof(MonoObject*)))
            = NewManagedAnimationEvent(plain);
    }
    return reinterpret_cast<MonoObject*>(array);
}

// ---- Animation ----

void Animation_Set_Custom_PropClip(AnimationArg self, ClipArg value)
{
    if (Animation* animation = self.GetReference())
        animation->SetClip(PPtr<AnimationClip>(value.GetInstanceID()));
}
MonoObject* Animation_CUSTOM_CrossFadeQueued(
    AnimationArg self, const ICallString& name, float fadeLength, int queue, int mode)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? ManagedState(animation->QueueCrossFade(BindingText(name), fadeLength, queue, mode))
                                : nullptr;
}
MonoObject* Animation_CUSTOM_PlayQueued(AnimationArg self, const ICallString& name, int queue, int mode)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? ManagedState(animation->QueueCrossFade(BindingText(name), 0.0f, queue, mode))
                                : nullptr;
}
void Animation_CUSTOM_AddClip(
    AnimationArg self, ClipArg clip, const ICallString& newName, int firstFrame, int lastFrame, bool addLoopFrame)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return;
    AnimationClip* source = clip.GetReference();
    if (source == nullptr)
        return;
    animation->AddClip(*source, BindingText(newName), firstFrame, lastFrame, addLoopFrame);
}
void Animation_CUSTOM_RemoveClip(AnimationArg self, ClipArg clip)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return;
    if (AnimationClip* removed = clip.GetReference())
        animation->RemoveClip(*removed);
}
MonoObject* Animation_CUSTOM_GetState(AnimationArg self, const ICallString& name)
{
    Animation* animation = self.GetReference();
    return animation != nullptr ? ManagedState(animation->GetState(BindingText(name))) : nullptr;
}
MonoObject* Animation_CUSTOM_GetStateAtIndex(AnimationArg self, int index)
{
    Animation* animation = self.GetReference();
    if (animation == nullptr)
        return nullptr;
    if (index < 0 || index >= animation->GetStateCount())
    {
        Scripting::RaiseMonoException("Animation State out of bounds!");
        return nullptr;
    }
    return ManagedState(animation->GetStateAtIndex(index));
}
bool Animation_Get_Custom_PropAnimateOnlyIfVisible(AnimationArg self)
{
    Animation* animation = self.GetReference();
    return animation != nullptr && animation->GetCullingType() == Animation::kCulling_BasedOnRenderers;
}
void Animation_Set_Custom_PropAnimateOnlyIfVisible(AnimationArg self, bool value)
{
    if (Animation* animation = self.GetReference())
        animation->SetCullingType(value ? Animation::kCulling_BasedOnRenderers : Animation::kCulling_AlwaysAnimate);
}
void Animation_CUSTOM_INTERNAL_get_localBounds(AnimationArg self, AABB& value)
{
    if (self.GetReference() != nullptr)
        value = AABB::zero;
}
void Animation_CUSTOM_INTERNAL_set_localBounds(AnimationArg self, const AABB&)
{
    self.GetReference();
}

// ---- AnimationState ----

float AnimationState_Get_Custom_PropNormalizedTime(StateArg self)
{
    AnimationState* state = self.GetReference();
    return state != nullptr ? static_cast<float>(state->GetTime() / state->GetLength()) : 0.0f;
}
void AnimationState_Set_Custom_PropNormalizedTime(StateArg self, float value)
{
    if (AnimationState* state = self.GetReference())
        state->SetTime(value * state->GetLength());
}
float AnimationState_Get_Custom_PropNormalizedSpeed(StateArg self)
{
    AnimationState* state = self.GetReference();
    return state != nullptr ? state->GetSpeed() / state->GetLength() : 0.0f;
}
void AnimationState_Set_Custom_PropNormalizedSpeed(StateArg self, float value)
{
    if (AnimationState* state = self.GetReference())
        state->SetSpeedDirect(value * state->GetLength());
}
void AnimationState_CUSTOM_AddMixingTransform(
    StateArg self, ReadOnlyScriptingObjectOfType<Velto::Transform> mix, bool recursive)
{
    AnimationState* state = self.GetReference();
    if (state == nullptr)
        return;
    if (Velto::Transform* transform = mix.GetReference())
        state->AddMixingTransform(*transform, recursive);
}
void AnimationState_CUSTOM_RemoveMixingTransform(StateArg self, ReadOnlyScriptingObjectOfType<Velto::Transform> mix)
{
    AnimationState* state = self.GetReference();
    if (state == nullptr)
        return;
    if (Velto::Transform* transform = mix.GetReference())
        state->RemoveMixingTransform(*transform);
}
