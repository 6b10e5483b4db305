#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

class Object;

namespace Scripting
{
// The engine object's one managed wrapper, created on first use; null when its class has none.
MonoObject* ScriptingWrapperFor(Object* object);
MonoObject* ConnectScriptingWrapperToObject(MonoObject* wrapper, Object* object);
MonoObject* GetScriptingWrapperForInstanceID(int instanceID);
MonoArray* CreateScriptingArrayFromScriptingObjects(MonoObject** objects, int count, MonoClass* klass);
// Logs the exception with its managed stack trace, naming the object of the instance id.
void LogException(MonoObject* exception, int instanceID, const std::string& prefix);
} // namespace Scripting

// Attaches the calling thread (at most 4 threads at once; a fifth gets 0). Counted: a thread
// attached twice is detached by its second detach.
int AttachScriptingThread(MonoDomain* domain);
bool DetachScriptingThread(int handle);
