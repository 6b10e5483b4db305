#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// A native object that scripts reach through a managed object of its own class (an animation
// state, not an engine Object): the managed object is made on first use, points back at the native
// one through its first field, and is held by a handle the reference keeps.
struct TrackedReferenceBase
{
    // The collector handle of the managed object; 0 while there is none.
    int m_MonoObjectReference = 0;
};

namespace Scripting
{
// The reference's managed object of `klass`, made without a constructor the first time (and again
// when the one it held is gone); null for a null reference.
MonoObject* TrackedReferenceBaseToScriptingObjectImpl(TrackedReferenceBase* reference, MonoClass* klass);
// For a native object going away: its managed object, if still alive, no longer points at it (calls
// through it raise the null-reference error), and the handle is freed.
void ReleaseTrackedReference(TrackedReferenceBase& reference);
} // namespace Scripting
