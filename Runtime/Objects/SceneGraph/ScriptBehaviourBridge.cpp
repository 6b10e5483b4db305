#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"

namespace
{
ScriptBehaviourBridge* s_ScriptBehaviourBridge = nullptr;
} // namespace

ScriptBehaviourBridge* GetScriptBehaviourBridge()
{
    return s_ScriptBehaviourBridge;
}

void SetScriptBehaviourBridge(ScriptBehaviourBridge* bridge)
{
    s_ScriptBehaviourBridge = bridge;
}
