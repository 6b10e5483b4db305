#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

// A new managed AsyncOperation whose pointer field holds the operation; the managed object takes
// over the caller's reference. Null for no operation.
MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation);
