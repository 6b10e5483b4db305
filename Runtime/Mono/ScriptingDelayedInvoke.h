#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class MonoBehaviour;

// A script's own method called by name after a delay, once or repeatedly; the entries live in
// the delayed-call manager, served by both its fixed-step and its per-frame passes.
namespace Scripting
{
// A repeat rate that is neither 0 nor above 0.00001 raises a managed exception in the calling
// script (so only from internal calls).
void InvokeDelayed(MonoBehaviour* behaviour, MonoString* methodName, float delay, float repeatRate);
void CancelInvoke(MonoBehaviour* behaviour, MonoString* methodName);
void CancelInvoke(MonoBehaviour* behaviour);
bool IsInvoking(MonoBehaviour* behaviour);
bool IsInvoking(MonoBehaviour* behaviour, MonoString* methodName);
// The runtime's UTF-8 copy of a managed string, freed with mono_free.
char* ScriptingStringToAllocatedChars(MonoString* string);
} // namespace Scripting
