#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class AsyncOperation;

// A new managed AsyncOperation whose pointer field holds the operation; the managed object takes
// over the caller's reference. Null for no operation.
MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation);
// The same with a class derived from AsyncOperation (the bundle requests); null without the class.
MonoObject* CreateScriptingAsyncOperation(AsyncOperation* operation, MonoClass* klass);
