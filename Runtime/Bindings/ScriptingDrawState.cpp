#include "Runtime/Bindings/ScriptingDrawState.h"

ScriptingDrawState& GetScriptingDrawState()
{
    static ScriptingDrawState s_State;
    return s_State;
}
