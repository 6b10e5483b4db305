// The internal calls of the managed MonoBehaviour, Coroutine, Component and GameObject classes
// that script components need: coroutines, delayed invocation, component queries and messages.
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingDelayedInvoke.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
template<class T>
T& NativeOf(MonoObject* self)
{
    void* native = Scripting::GetCachedPtrFromScriptingWrapper(self);
    if (native == nullptr)
        Scripting::RaiseNullExceptionObject(self);
    return *static_cast<T*>(static_cast<Object*>(native));
}

void MonoBehaviour_Invoke(MonoObject* self, MonoString* name, float time)
{
    Scripting::InvokeDelayed(&NativeOf<MonoBehaviour>(self), name, time, 0.0f);
}
void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* name, float time, float rate)
{
    Scripting::InvokeDelayed(&NativeOf<MonoBehaviour>(self), name, time, rate);
}
void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* name)
{
    Scripting::CancelInvoke(&NativeOf<MonoBehaviour>(self), name);
}
void MonoBehaviour_CancelInvokeAll(MonoObject* self)
{
    Scripting::CancelInvoke(&NativeOf<MonoBehaviour>(self));
}
bool MonoBehaviour_IsInvoking(MonoObject* self, MonoString* name)
{
    return Scripting::IsInvoking(&NativeOf<MonoBehaviour>(self), name);
}
bool MonoBehaviour_IsInvokingAll(MonoObject* self)
{
    return Scripting::IsInvoking(&NativeOf<MonoBehaviour>(self));
}
MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    if (routine == nullptr)
        Scripting::RaiseArgumentNullException("routine");
    return NativeOf<MonoBehaviour>(self).StartCoroutineManaged2(routine);
}
MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* name, MonoObject* value)
{
    MonoBehaviour& behaviour = NativeOf<MonoBehaviour>(self);
    char* text = Scripting::ScriptingStringToAllocatedChars(name);
    MonoObject* result = text != nullptr ? behaviour.StartCoroutineManaged(text, value) : nullptr;
    mono_free(text);
    return result;
}
void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* name)
{
    MonoBehaviour& behaviour = NativeOf<MonoBehaviour>(self);
    char* text = Scripting::ScriptingStringToAllocatedChars(name);
    if (text != nullptr)
        behaviour.StopCoroutine(text);
    mono_free(text);
}
void MonoBehaviour_StopCoroutineViaEnumerator_Auto(MonoObject* self, MonoObject* routine)
{
    NativeOf<MonoBehaviour>(self).StopCoroutineFromEnumeratorManaged(routine);
}
void MonoBehaviour_StopCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    NativeOf<MonoBehaviour>(self).StopCoroutineManaged(CoroutineFromManaged(routine));
}
void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    NativeOf<MonoBehaviour>(self).StopAllCoroutines();
}
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    Coroutine::CleanupCoroutineGC(CoroutineFromManaged(self));
}
MonoObject* Component_GetGameObject(MonoObject* self)
{
    return Scripting::ScriptingWrapperFor(NativeOf<Velto::Component>(self).GetGameObjectPtr());
}
MonoObject* GameObject_GetComponent(MonoObject* self, MonoObject* type)
{
    return ScriptingGetComponentsOfTypeFromGameObjectFastPath(NativeOf<Velto::GameObject>(self), type);
}
MonoObject* GameObject_GetComponentsInternal(MonoObject* self, MonoObject* type, bool typeAsElementType, bool recursive,
    bool includeInactive, bool reverse, MonoObject* resultList)
{
    ScriptingGetComponentsArgs args;
    args.gameObject = &NativeOf<Velto::GameObject>(self);
    args.type = type;
    args.resultList = resultList;
    args.recursive = recursive;
    args.includeInactive = includeInactive;
    args.direction = reverse ? 1 : 0;
    args.typeAsElementType = typeAsElementType;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}
void GameObject_SendMessage(MonoObject* self, MonoString* name, MonoObject* value)
{
    Velto::GameObject& gameObject = NativeOf<Velto::GameObject>(self);
    char* text = Scripting::ScriptingStringToAllocatedChars(name);
    if (text != nullptr)
        Scripting::SendScriptingMessage(gameObject, text, value);
    mono_free(text);
}

#define VELTO_ICALL(function) reinterpret_cast<const void*>(&function)
const char* const kNames[] = { "VeltoEngine.MonoBehaviour::Invoke", "VeltoEngine.MonoBehaviour::InvokeRepeating",
    "VeltoEngine.MonoBehaviour::CancelInvoke", "VeltoEngine.MonoBehaviour::Internal_CancelInvokeAll",
    "VeltoEngine.MonoBehaviour::IsInvoking", "VeltoEngine.MonoBehaviour::Internal_IsInvokingAll",
    "VeltoEngine.MonoBehaviour::StartCoroutine_Auto", "VeltoEngine.MonoBehaviour::StartCoroutine",
    "VeltoEngine.MonoBehaviour::StopCoroutine", "VeltoEngine.MonoBehaviour::StopCoroutineViaEnumerator_Auto",
    "VeltoEngine.MonoBehaviour::StopCoroutine_Auto", "VeltoEngine.MonoBehaviour::StopAllCoroutines",
    "VeltoEngine.Coroutine::ReleaseCoroutine", "VeltoEngine.Component::Internal_GetGameObject",
    "VeltoEngine.GameObject::GetComponent", "VeltoEngine.GameObject::GetComponentsInternal",
    "VeltoEngine.GameObject::SendMessage", nullptr };
const void* const kFunctions[] = { VELTO_ICALL(MonoBehaviour_Invoke), VELTO_ICALL(MonoBehaviour_InvokeRepeating),
    VELTO_ICALL(MonoBehaviour_CancelInvoke), VELTO_ICALL(MonoBehaviour_CancelInvokeAll),
    VELTO_ICALL(MonoBehaviour_IsInvoking), VELTO_ICALL(MonoBehaviour_IsInvokingAll),
    VELTO_ICALL(MonoBehaviour_StartCoroutine_Auto), VELTO_ICALL(MonoBehaviour_StartCoroutine),
    VELTO_ICALL(MonoBehaviour_StopCoroutine), VELTO_ICALL(MonoBehaviour_StopCoroutineViaEnumerator_Auto),
    VELTO_ICALL(MonoBehaviour_StopCoroutine_Auto), VELTO_ICALL(MonoBehaviour_StopAllCoroutines),
    VELTO_ICALL(Coroutine_ReleaseCoroutine), VELTO_ICALL(Component_GetGameObject), VELTO_ICALL(GameObject_GetComponent),
    VELTO_ICALL(GameObject_GetComponentsInternal), VELTO_ICALL(GameObject_SendMessage) };
#undef VELTO_ICALL
} // namespace

void ExportVeltoEngineMonoBehaviourBindings()
{
    RegisterInternalCallTable(kNames, kFunctions);
}
