#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

struct AnimationEvent;

// The managed AnimationEvent class of the engine assembly; null without a managed runtime.
MonoClass* GetManagedAnimationEventClass();
// Fills a managed AnimationEvent object from an event (its delivery fields included).
void AnimationEventToMono(const AnimationEvent& event, MonoObject* managed);
// Fills the stored fields of an event from a managed AnimationEvent object; delivery fields stay.
void AnimationEventFromMono(MonoObject* managed, AnimationEvent& event);
// A new managed AnimationEvent holding the event.
MonoObject* NewManagedAnimationEvent(const AnimationEvent& event);
