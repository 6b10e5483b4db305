// MonoBehaviour: delayed calls by name, coroutines and the GUI-layout switch.
#include "VeltoEngineMonoBehaviourBindings.gen.h"

#include "Runtime/Mono/ScriptingDelayedInvoke.h"

void MonoBehaviour_CUSTOM__ctor(ReadOnlyScriptingObjectOfType<MonoBehaviour>)
{
    // The engine makes the native behaviour when the component is added and ties it there.
}

void MonoBehaviour_CUSTOM_Invoke(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, const ICallString& methodName, float time)
{
    if (MonoBehaviour* behaviour = self.GetReference())
        Scripting::InvokeDelayed(behaviour, ScriptingStringOf(methodName), time, 0.0f);
}

void MonoBehaviour_CUSTOM_InvokeRepeating(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, const ICallString& methodName, float time, float repeatRate)
{
    if (MonoBehaviour* behaviour = self.GetReference())
        Scripting::InvokeDelayed(behaviour, ScriptingStringOf(methodName), time, repeatRate);
}

void MonoBehaviour_CUSTOM_CancelInvoke(ReadOnlyScriptingObjectOfType<MonoBehaviour> self, const ICallString& methodName)
{
    if (MonoBehaviour* behaviour = self.GetReference())
        Scripting::CancelInvoke(behaviour, ScriptingStringOf(methodName));
}

bool MonoBehaviour_CUSTOM_IsInvoking(ReadOnlyScriptingObjectOfType<MonoBehaviour> self, const ICallString& methodName)
{
    MonoBehaviour* behaviour = self.GetReference();
    return behaviour != nullptr && Scripting::IsInvoking(behaviour, ScriptingStringOf(methodName));
}

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine_Auto(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, MonoObject* routine)
{
    if (Scripting::RaiseIfNull(routine) == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = self.GetReference();
    return behaviour != nullptr ? behaviour->StartCoroutineManaged2(routine) : nullptr;
}

MonoObject* MonoBehaviour_CUSTOM_StartCoroutine(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, const ICallString& methodName, MonoObject* value)
{
    if (methodName.IsNull())
    {
        Scripting::RaiseNullException("(null)");
        return nullptr;
    }
    MonoBehaviour* behaviour = self.GetReference();
    if (behaviour == nullptr)
        return nullptr;
    return behaviour->StartCoroutineManaged(ICallStringToUTF8(methodName).c_str(), value);
}

void MonoBehaviour_CUSTOM_StopCoroutineViaEnumerator_Auto(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, MonoObject* routine)
{
    if (Scripting::RaiseIfNull(routine) == nullptr)
        return;
    if (MonoBehaviour* behaviour = self.GetReference())
        behaviour->StopCoroutineFromEnumeratorManaged(routine);
}

void MonoBehaviour_CUSTOM_StopCoroutine_Auto(
    ReadOnlyScriptingObjectOfType<MonoBehaviour> self, ScriptingObjectWithIntPtrField<Coroutine> routine)
{
    Coroutine* coroutine = routine.GetPtr();
    if (Scripting::RaiseIfNull(coroutine) == nullptr)
        return;
    if (MonoBehaviour* behaviour = self.GetReference())
        behaviour->StopCoroutineManaged(coroutine);
}
