#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Fills a managed generic list (System.Collections.Generic.List): a backing array shorter than
// count is replaced by a new one of exactly count elements of the class (null: the element class
// of the list's own array), the items are stored from index 0 and the slots after them cleared,
// the list's size becomes count and its version moves on.
void FillScriptingListFromSimpleObjects(MonoObject* list, MonoClass* elementClass, MonoObject* const* items, int count);
// The same for a list of value types: count elements of elementSize bytes are copied from items.
// False, with the list untouched, for a null list or one whose element size is not elementSize.
bool FillScriptingListFromStructs(
    MonoObject* list, MonoClass* elementClass, const void* items, int elementSize, int count);
