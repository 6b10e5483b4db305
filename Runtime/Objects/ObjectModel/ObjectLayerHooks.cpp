// The two services of upper layers that the object layer reaches through installed interfaces.
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"

namespace
{
ScriptingObjectBridge* s_ScriptingObjectBridge = nullptr;
PersistentObjectProvider* s_PersistentObjectProvider = nullptr;
} // namespace

ScriptingObjectBridge* GetScriptingObjectBridge()
{
    return s_ScriptingObjectBridge;
}

void SetScriptingObjectBridge(ScriptingObjectBridge* bridge)
{
    s_ScriptingObjectBridge = bridge;
}

PersistentObjectProvider* GetPersistentObjectProvider()
{
    return s_PersistentObjectProvider;
}

void SetPersistentObjectProvider(PersistentObjectProvider* provider)
{
    s_PersistentObjectProvider = provider;
}
