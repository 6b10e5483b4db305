#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class MonoBehaviour;

// A behaviour made by code gets its defaults, its default references and, when asked, its awake
// (created-by-code mode).
void ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour, bool awake);

// Script assets that scripts make: ScriptableObject.CreateInstance by class name or by type, and
// the engine side of one made with `new`.
namespace Scripting
{
// The new asset's managed instance; null, with an error naming the class, when no script of that
// name exists, its class is not a script-asset class or it did not compile.
MonoObject* CreateScriptableObject(const char* className);
// Null for a type that is none; defaults and the awake only when asked.
MonoObject* CreateScriptableObjectWithType(MonoObject* systemType, bool applyDefaults);
// Managed code ran a script asset's constructor itself: the engine object is made around that
// instance, with a warning that names the right way. Nothing for an instance already bound.
void CreateEngineScriptableObject(MonoObject* managedObject);
} // namespace Scripting
