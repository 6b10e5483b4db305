#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <string>

namespace Velto
{
class GameObject;
}

// A request for components by managed type. The three fast-path flags at the end are set by
// the fast path and not read.
struct ScriptingGetComponentsArgs
{
    Velto::GameObject* gameObject = nullptr;
    MonoObject* type = nullptr;
    MonoObject* resultList = nullptr;
    bool recursive = false;
    bool firstOnly = false;
    bool includeInactive = false;
    int direction = 0; // 0 children, 1 parents
    bool typeAsElementType = false;
    bool fastPathFlag1 = false;
    bool fastPathFlag2 = false;
};

// A null type raises the managed "Type cannot be null." (so only from internal calls).
MonoObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args);
MonoObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(Velto::GameObject& gameObject, MonoObject* type);

namespace Scripting
{
MonoObject* GetScriptingWrapperOfComponentOfGameObject(Velto::GameObject& gameObject, const std::string& typeName);
bool SendScriptingMessage(Velto::GameObject& gameObject, const char* methodName, MonoObject* argument);
bool SendScriptingMessageUpwards(Velto::GameObject& gameObject, const char* methodName, MonoObject* argument);
bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const char* methodName, MonoObject* argument);
// The standard-string forms; the options are not used.
bool SendScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, MonoObject* argument, int);
bool SendScriptingMessageUpwards(
    Velto::GameObject& gameObject, const std::string& methodName, MonoObject* argument, int);
bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, MonoObject* argument, int);
} // namespace Scripting
