#pragma once

// What Component and GameObject calls share: a component's calls act on its
// game object.
#include "Runtime/Bindings/BindingTypes.h"

namespace Velto
{
class Component;
class GameObject;
} // namespace Velto

// The component's game object; null with VeltoException "The component is not
// attached to any game object!" pending when it has none (or null pending for a
// gone component).
Velto::GameObject* GetGameObjectThrow(const ReadOnlyScriptingObjectOfType<Velto::Component>& component);

namespace GameObjectCalls
{
enum MessageKind
{
    kSendMessage,
    kSendMessageUpwards,
    kBroadcastMessage
};
void SendMessage(Velto::GameObject& gameObject, MessageKind kind, const ICallString& methodName, MonoObject* value);
bool CompareTag(const Velto::GameObject& gameObject, const ICallString& tag);
MonoObject* GetComponentByName(Velto::GameObject& gameObject, const ICallString& typeName);
// Stores the component found into the word before oneFurtherThanResultValue.
void GetComponentFastPath(Velto::GameObject& gameObject, MonoObject* type, void* oneFurtherThanResultValue);
void StoreFastPathResult(void* oneFurtherThanResultValue, MonoObject* result);
MonoObject* TransformOf(Velto::GameObject& gameObject);
} // namespace GameObjectCalls
