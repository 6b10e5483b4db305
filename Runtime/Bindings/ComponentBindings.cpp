// Component: its game object and Transform, component searches and messages on
// its game object.
#include "VeltoEngineComponentBindings.gen.h"

#include "Runtime/Bindings/GameObjectCalls.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

MonoObject* Component_Get_Custom_PropTransform(ReadOnlyScriptingObjectOfType<Velto::Component> self)
{
    Velto::GameObject* gameObject = GetGameObjectThrow(self);
    return gameObject != nullptr ? GameObjectCalls::TransformOf(*gameObject) : nullptr;
}

void Component_CUSTOM_GetComponentFastPath(
    ReadOnlyScriptingObjectOfType<Velto::Component> self, MonoObject* type, void* oneFurtherThanResultValue)
{
    if (self.GetPtr() == nullptr)
        GameObjectCalls::StoreFastPathResult(oneFurtherThanResultValue, nullptr);
    if (Velto::GameObject* gameObject = GetGameObjectThrow(self))
        GameObjectCalls::GetComponentFastPath(*gameObject, type, oneFurtherThanResultValue);
}

MonoObject* Component_CUSTOM_GetComponent(ReadOnlyScriptingObjectOfType<Velto::Component> self, const ICallString& type)
{
    Velto::GameObject* gameObject = GetGameObjectThrow(self);
    return gameObject != nullptr ? GameObjectCalls::GetComponentByName(*gameObject, type) : nullptr;
}

void Component_CUSTOM_GetComponentsForListInternal(
    ReadOnlyScriptingObjectOfType<Velto::Component> self, MonoObject* searchType, MonoObject* resultList)
{
    Velto::GameObject* gameObject = GetGameObjectThrow(self);
    if (gameObject == nullptr)
        return;
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.type = searchType;
    args.resultList = resultList;
    args.includeInactive = true;
    args.fastPathFlag1 = true;
    args.fastPathFlag2 = true;
    ScriptingGetComponentsOfTypeFromGameObject(args);
}

bool Component_CUSTOM_CompareTag(ReadOnlyScriptingObjectOfType<Velto::Component> self, const ICallString& tag)
{
    Velto::GameObject* gameObject = GetGameObjectThrow(self);
    return gameObject != nullptr && GameObjectCalls::CompareTag(*gameObject, tag);
}

void Component_CUSTOM_SendMessageUpwards(
    ReadOnlyScriptingObjectOfType<Velto::Component> self, const ICallString& methodName, MonoObject* value, int)
{
    if (Velto::GameObject* gameObject = GetGameObjectThrow(self))
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kSendMessageUpwards, methodName, value);
}

void Component_CUSTOM_SendMessage(
    ReadOnlyScriptingObjectOfType<Velto::Component> self, const ICallString& methodName, MonoObject* value, int)
{
    if (Velto::GameObject* gameObject = GetGameObjectThrow(self))
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kSendMessage, methodName, value);
}

void Component_CUSTOM_BroadcastMessage(
    ReadOnlyScriptingObjectOfType<Velto::Component> self, const ICallString& methodName, MonoObject* parameter, int)
{
    if (Velto::GameObject* gameObject = GetGameObjectThrow(self))
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kBroadcastMessage, methodName, parameter);
}
