#include "Runtime/Mono/ScriptableObjectCreation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace
{
MonoBehaviour& ProduceBehaviour()
{
    MonoBehaviour* behaviour = VELTO_NEW(MonoBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(behaviour);
    return *behaviour;
}
} // namespace

void ResetAndApplyDefaultReferencesOnNewMonoBehaviour(MonoBehaviour& behaviour, bool awake)
{
    behaviour.Reset();
    behaviour.SmartReset();
    if (awake)
        behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

namespace Scripting
{
MonoObject* CreateScriptableObject(const char* className)
{
    MonoScript* script = GetMonoScriptManager().FindRuntimeScript(className);
    if (script == nullptr)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", className));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ErrorString(
            Format("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                className));
        return nullptr;
    }
    if (script->GetClass() == nullptr)
    {
        ErrorString(
            Format("Instance of %s couldn't be created. All script needs to successfully compile first!", className));
        return nullptr;
    }
    MonoBehaviour& behaviour = ProduceBehaviour();
    behaviour.SetScript(PPtr<MonoScript>(script));
    ResetAndApplyDefaultReferencesOnNewMonoBehaviour(behaviour, true);
    return behaviour.GetInstance();
}

MonoObject* CreateScriptableObjectWithType(MonoObject* systemType, bool applyDefaults)
{
    MonoClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
        return nullptr;
    MonoBehaviour& behaviour = ProduceBehaviour();
    behaviour.SetClass(klass);
    ResetAndApplyDefaultReferencesOnNewMonoBehaviour(behaviour, applyDefaults);
    return behaviour.GetInstance();
}

void CreateEngineScriptableObject(MonoObject* managedObject)
{
    if (managedObject == nullptr || GetInstanceIDFromScriptingWrapper(managedObject) != 0)
        return;
    MonoClass* klass = scripting_object_get_class(managedObject);
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    WarningString(
        Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
            nameSpace, nameSpace[0] != '\0' ? "." : "", name, name));
    MonoBehaviour& behaviour = ProduceBehaviour();
    behaviour.SetClass(klass, managedObject);
    ResetAndApplyDefaultReferencesOnNewMonoBehaviour(behaviour, true);
}
} // namespace Scripting
