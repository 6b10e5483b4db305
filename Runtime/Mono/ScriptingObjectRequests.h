#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class Object;

// What scripts ask of engine objects as a whole: finding every object of a managed type, and
// destroying or unloading one.
namespace Scripting
{
enum FindMode
{
    kFindObjectsIncludingAssets = 0, // everything but objects hidden from the build (hide flag 4)
    kFindSceneObjectsInUse = 1, // what is live in the scene: active, not stored in a file
    kFindEverything = 2
};

// A managed array of the type holding the wrapper of every object that passes the mode, in
// address order; null, with an error, for a type that is none or not an engine object's.
MonoArray* FindObjectsOfType(MonoObject* systemType, FindMode mode);

// Play mode only. With no delay, behaviours stop at once (of a game object: its own and its
// direct children's); the object itself goes at the end of the frame or after the delay.
void DestroyObjectFromScripting(Object* object, float delay);
void DestroyObjectFromScriptingImmediate(Object* object, bool allowAssets);
// Unloads a stored asset from memory; game objects, components and bundles are refused.
void UnloadAssetFromScripting(Object* object);
} // namespace Scripting
