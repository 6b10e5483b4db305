#pragma once

// A managed generic list (System.Collections.Generic.List) as the list-taking internal calls read
// it: its backing array and how many of its elements are in use.
#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptingListData
{
    MonoArray* items = nullptr;
    int size = 0;
};

// The items and size of list; a null list, or one whose size does not fit its array, is read as
// no data (the size never reaches past the array).
ScriptingListData ReadScriptingList(MonoObject* list);
// Sets the list's size field and nothing else. False for a null list or a size outside 0 to the
// length of its backing array, which would let the list read past its array.
bool SetScriptingListSize(MonoObject* list, int size);
