// Coroutine handles (the rest of the group comes with system information and profiling).
#include "BaseClassBindings.gen.h"

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectWithIntPtrField<Coroutine> self)
{
    // The finalizer: the handle may be released before its coroutine finished or after.
    Coroutine::CleanupCoroutineGC(self.GetPtr());
}
