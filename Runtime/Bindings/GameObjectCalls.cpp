#include "Runtime/Bindings/GameObjectCalls.h"

#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

Velto::GameObject* GetGameObjectThrow(const ReadOnlyScriptingObjectOfType<Velto::Component>& component)
{
    Velto::Component* native = component.GetReference();
    if (native == nullptr)
        return nullptr;
    Velto::GameObject* gameObject = native->GetGameObjectPtr();
    if (gameObject == nullptr)
        Scripting::RaiseMonoException("The component is not attached to any game object!");
    return gameObject;
}

namespace GameObjectCalls
{
void SendMessage(Velto::GameObject& gameObject, MessageKind kind, const ICallString& methodName, MonoObject* value)
{
    // The options are accepted and change nothing: a message nothing receives is
    // not reported.
    const std::string name = ICallStringToUTF8(methodName);
    if (kind == kSendMessage)
        Scripting::SendScriptingMessage(gameObject, name.c_str(), value);
    else if (kind == kSendMessageUpwards)
        Scripting::SendScriptingMessageUpwards(gameObject, name.c_str(), value);
    else
        Scripting::BroadcastScriptingMessage(gameObject, name.c_str(), value);
}

bool CompareTag(const Velto::GameObject& gameObject, const ICallString& tag)
{
    const int number = ExtractTagThrowing(tag);
    return number >= 0 && static_cast<uint32_t>(number) == (gameObject.GetTag() & 0xFFFF);
}

MonoObject* GetComponentByName(Velto::GameObject& gameObject, const ICallString& typeName)
{
    return Scripting::GetScriptingWrapperOfComponentOfGameObject(gameObject, ICallStringToUTF8(typeName));
}

void StoreFastPathResult(void* oneFurtherThanResultValue, MonoObject* result)
{
    memcpy(static_cast<char*>(oneFurtherThanResultValue) - sizeof(result), &result, sizeof(result));
}

void GetComponentFastPath(Velto::GameObject& gameObject, MonoObject* type, void* oneFurtherThanResultValue)
{
    StoreFastPathResult(
        oneFurtherThanResultValue, ScriptingGetComponentsOfTypeFromGameObjectFastPath(gameObject, type));
}

MonoObject* TransformOf(Velto::GameObject& gameObject)
{
    return Scripting::ScriptingWrapperFor(gameObject.QueryComponentTransform());
}
} // namespace GameObjectCalls
