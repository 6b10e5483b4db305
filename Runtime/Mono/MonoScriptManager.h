#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <set>

class MonoScript;

// The scripts made at run time for classes added by managed type, one per class. Entries whose
// script is gone are dropped by the searches.
class MonoScriptManager
{
public:
    void RegisterRuntimeScript(MonoScript& script);
    MonoScript* FindRuntimeScript(MonoClass* klass);
    MonoScript* FindRuntimeScript(const char* className);
    MonoScript* FindRuntimeScript(const char* className, const char* nameSpace, const char* assemblyName);
    std::set<MonoScript*> GetAllRuntimeScripts();
    void Clear() { m_RuntimeScripts.clear(); }

private:
    template<class Match>
    MonoScript* FindFirst(const Match& match);

    // Instance ids, in ascending order.
    std::set<int> m_RuntimeScripts;
};

MonoScriptManager& GetMonoScriptManager();
