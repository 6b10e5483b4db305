#include "Runtime/Mono/MonoScriptBehaviourBridge.h"

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"

#include <string>

namespace
{
MonoClass* AsMono(ScriptingClassPtr klass)
{
    return reinterpret_cast<MonoClass*>(klass);
}

ScriptingClassPtr AsScripting(MonoClass* klass)
{
    return reinterpret_cast<ScriptingClassPtr>(klass);
}

MonoBehaviour* AsBehaviour(Velto::Component& component)
{
    return dynamic_pptr_cast<MonoBehaviour>(&component);
}

bool Describe(MonoScript* script, RuntimeScriptInfo& result)
{
    if (script == nullptr)
        return false;
    result.scriptClass = AsScripting(script->GetClass());
    result.scriptType = script->GetScriptType();
    result.isEditorScript = false;
    result.name = script->GetScriptClassName().c_str();
    return true;
}

class MonoScriptBehaviourBridge : public ScriptBehaviourBridge
{
public:
    bool FindRuntimeScriptByName(const char* name, RuntimeScriptInfo& result) override
    {
        return Describe(GetMonoScriptManager().FindRuntimeScript(name), result);
    }
    bool FindRuntimeScriptForClass(ScriptingClassPtr scriptClass, RuntimeScriptInfo& result) override
    {
        return Describe(GetMonoScriptManager().FindRuntimeScript(AsMono(scriptClass)), result);
    }
    ScriptingClassPtr ClassIDToScriptingClass(int classID) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        return manager != nullptr ? AsScripting(manager->ClassIDToScriptingClass(classID)) : nullptr;
    }
    bool IsSameOrSubclass(ScriptingClassPtr scriptClass, ScriptingClassPtr baseClass) override
    {
        return scriptClass != nullptr && baseClass != nullptr
            && (scriptClass == baseClass || scripting_class_is_subclass_of(AsMono(scriptClass), AsMono(baseClass)));
    }
    const char* GetClassName(ScriptingClassPtr scriptClass) override
    {
        return scriptClass != nullptr ? scripting_class_get_name(AsMono(scriptClass)) : "";
    }
    const char* GetClassNamespace(ScriptingClassPtr scriptClass) override
    {
        return scriptClass != nullptr ? scripting_class_get_namespace(AsMono(scriptClass)) : "";
    }
    ScriptingClassPtr GetParentTypeDisallowingMultipleInclusion(ScriptingClassPtr scriptClass) override
    {
        ScriptingInvocation invocation(GetCoreScriptingClasses().getParentTypeDisallowingMultipleInclusion);
        invocation.arguments.AddObject(scripting_class_get_object(AsMono(scriptClass)));
        MonoObject* type = invocation.Invoke();
        return type != nullptr ? AsScripting(scripting_class_from_systemtypeinstance(type)) : nullptr;
    }
    void GetRequiredComponents(ScriptingClassPtr scriptClass, dynamic_array<ScriptingClassPtr>& result) override
    {
        MonoArray* types = MonoBehaviour::RequiredComponentsOf(AsMono(scriptClass));
        for (uintptr_t i = 0; types != nullptr && i < mono_array_length(types); ++i)
        {
            MonoObject* type = mono_array_get(types, MonoObject*, i);
            result.push_back(type != nullptr ? AsScripting(scripting_class_from_systemtypeinstance(type)) : nullptr);
        }
    }

    ScriptingClassPtr GetBehaviourClass(Velto::Component& behaviour) override
    {
        MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr ? AsScripting(script->GetClass()) : nullptr;
    }
    void AttachScript(Velto::Component& behaviour, ScriptingClassPtr scriptClass) override
    {
        MonoBehaviour* script = AsBehaviour(behaviour);
        if (script == nullptr)
            return;
        // A class with a run-time script is bound through it, so the behaviour stores the script.
        if (MonoScript* runtimeScript = GetMonoScriptManager().FindRuntimeScript(AsMono(scriptClass)))
            script->SetScript(PPtr<MonoScript>(runtimeScript));
        else
            script->SetClass(AsMono(scriptClass));
    }
    bool IsBehaviourBeingDestroyed(Velto::Component& behaviour) override
    {
        MonoBehaviour* script = AsBehaviour(behaviour);
        return script != nullptr && script->IsBeingDestroyed();
    }
    const char* GetScriptFullClassName(Velto::Component& behaviour) override
    {
        MonoBehaviour* script = AsBehaviour(behaviour);
        m_FullName = script != nullptr ? script->GetScriptFullClassName().c_str() : "";
        return m_FullName.c_str();
    }
    void SetScriptingDataFrom(Velto::Component& copy, Velto::Component& source) override
    {
        MonoBehaviour* to = AsBehaviour(copy);
        MonoBehaviour* from = AsBehaviour(source);
        if (to != nullptr && from != nullptr)
            to->SetScriptingDataFrom(*from);
    }

private:
    // The answer of the last full-name request; the object layer copies it before asking again.
    std::string m_FullName;
};

MonoScriptBehaviourBridge s_Bridge;
} // namespace

ScriptBehaviourBridge& GetMonoScriptBehaviourBridge()
{
    return s_Bridge;
}
