#include "Runtime/Mono/MonoScriptManager.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cstring>

namespace
{
MonoScript* ScriptOf(int instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetClassID() == kClassIDMonoScript ? static_cast<MonoScript*>(object) : nullptr;
}
} // namespace

MonoScriptManager& GetMonoScriptManager()
{
    static MonoScriptManager* s_Manager = new MonoScriptManager();
    return *s_Manager;
}

void MonoScriptManager::RegisterRuntimeScript(MonoScript& script)
{
    m_RuntimeScripts.insert(script.GetInstanceID());
}

template<class Match>
MonoScript* MonoScriptManager::FindFirst(const Match& match)
{
    for (std::set<int>::iterator it = m_RuntimeScripts.begin(); it != m_RuntimeScripts.end();)
    {
        MonoScript* script = ScriptOf(*it);
        if (script == nullptr)
        {
            it = m_RuntimeScripts.erase(it);
            continue;
        }
        if (match(*script))
            return script;
        ++it;
    }
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    return FindFirst([klass](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoScriptManager::FindRuntimeScript(const char* className)
{
    return FindFirst(
        [className](MonoScript& script) { return strcmp(script.GetScriptClassName().c_str(), className) == 0; });
}

MonoScript* MonoScriptManager::FindRuntimeScript(const char* className, const char* nameSpace, const char* assemblyName)
{
    return FindFirst(
        [=](MonoScript& script)
        {
            return strcmp(script.GetScriptClassName().c_str(), className) == 0
                && strcmp(script.GetNameSpace().c_str(), nameSpace) == 0
                && strcmp(script.GetAssemblyName().c_str(), assemblyName) == 0;
        });
}

std::set<MonoScript*> MonoScriptManager::GetAllRuntimeScripts()
{
    std::set<MonoScript*> scripts;
    FindFirst(
        [&scripts](MonoScript& script)
        {
            scripts.insert(&script);
            return false;
        });
    return scripts;
}
