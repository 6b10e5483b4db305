#include "Runtime/Mono/ScriptImageEffects.h"

namespace
{
ScriptImageEffectHooks s_ScriptImageEffectHooks;
} // namespace

void SetScriptImageEffectHooks(const ScriptImageEffectHooks* hooks)
{
    s_ScriptImageEffectHooks = hooks != nullptr ? *hooks : ScriptImageEffectHooks();
}

const ScriptImageEffectHooks& GetScriptImageEffectHooks()
{
    return s_ScriptImageEffectHooks;
}
