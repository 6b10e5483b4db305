#pragma once

// What the last successful Material.SetPass from a script left for immediate-mode drawing: the
// material's shader and the pass's vertex channel assignment (null until a pass was set).
#include "Runtime/Objects/ObjectModel/PPtr.h"

class ChannelAssigns;
class Shader;

struct ScriptingDrawState
{
    PPtr<Shader> shader;
    const ChannelAssigns* channels = nullptr;
};

ScriptingDrawState& GetScriptingDrawState();
