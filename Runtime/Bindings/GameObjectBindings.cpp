// GameObject: creation, component searches, activity, layer and tag, messages
// and its scene.
#include "VeltoEngineGameObjectBindings.gen.h"

#include "Runtime/Bindings/GameObjectCalls.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingComponentQueries.h"
#include "Runtime/Mono/ScriptingGameObjectHelpers.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<Velto::GameObject> GameObjectArg;

MonoObject* SearchOne(Velto::GameObject& gameObject, MonoObject* type, bool recursive, bool includeInactive,
    int direction, bool childrenOrParents)
{
    ScriptingGetComponentsArgs args;
    args.gameObject = &gameObject;
    args.type = type;
    args.recursive = recursive;
    args.firstOnly = true;
    args.includeInactive = includeInactive;
    args.direction = direction;
    args.typeAsElementType = true;
    args.fastPathFlag1 = true;
    args.fastPathFlag2 = !childrenOrParents;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}
} // namespace

MonoObject* GameObject_CUSTOM_GetComponent(GameObjectArg self, MonoObject* type)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? SearchOne(*gameObject, type, false, true, 0, false) : nullptr;
}

void GameObject_CUSTOM_GetComponentFastPath(GameObjectArg self, MonoObject* type, void* oneFurtherThanResultValue)
{
    Velto::GameObject* gameObject = self.GetPtr();
    if (gameObject == nullptr)
    {
        // The caller's variable must not keep an older value when the exception
        // arrives.
        GameObjectCalls::StoreFastPathResult(oneFurtherThanResultValue, nullptr);
        self.GetReference();
        return;
    }
    GameObjectCalls::GetComponentFastPath(*gameObject, type, oneFurtherThanResultValue);
}

MonoObject* GameObject_CUSTOM_GetComponentByName(GameObjectArg self, const ICallString& type)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? GameObjectCalls::GetComponentByName(*gameObject, type) : nullptr;
}

MonoObject* GameObject_CUSTOM_GetComponentInChildren(GameObjectArg self, MonoObject* type, bool includeInactive)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? SearchOne(*gameObject, type, true, includeInactive, 0, true) : nullptr;
}

MonoObject* GameObject_CUSTOM_GetComponentInParent(GameObjectArg self, MonoObject* type)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? SearchOne(*gameObject, type, true, false, 1, true) : nullptr;
}

MonoObject* GameObject_CUSTOM_GetComponentsInternal(GameObjectArg self, MonoObject* type,
    bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, MonoObject* resultList)
{
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    ScriptingGetComponentsArgs args;
    args.gameObject = gameObject;
    args.type = type;
    args.resultList = resultList;
    args.recursive = recursive;
    args.includeInactive = includeInactive;
    args.direction = reverse ? 1 : 0;
    args.typeAsElementType = useSearchTypeAsArrayReturnType;
    args.fastPathFlag1 = true;
    args.fastPathFlag2 = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

MonoObject* GameObject_CUSTOM_AddComponentInternal(GameObjectArg self, const ICallString& className)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? MonoAddComponent(*gameObject, ICallStringToUTF8(className).c_str()) : nullptr;
}

MonoObject* GameObject_Get_Custom_PropTransform(GameObjectArg self)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? GameObjectCalls::TransformOf(*gameObject) : nullptr;
}

// Static batching is an editor's step; the player never marks objects static.
bool GameObject_Get_Custom_PropIsStatic(GameObjectArg self)
{
    self.GetReference();
    return false;
}

void GameObject_Set_Custom_PropIsStatic(GameObjectArg self, bool)
{
    self.GetReference();
}

bool GameObject_Get_Custom_PropIsStaticBatchable(GameObjectArg self)
{
    self.GetReference();
    return false;
}

MonoString* GameObject_Get_Custom_PropTag(GameObjectArg self)
{
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return nullptr;
    const VeltoStr& name = GetTagManager().TagToString(gameObject->GetTag());
    if (name.empty())
    {
        Scripting::RaiseMonoException("GameObject has undefined tag!");
        return nullptr;
    }
    return MonoStringNewLength(name.c_str(), name.size());
}

void GameObject_Set_Custom_PropTag(GameObjectArg self, const ICallString& value)
{
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return;
    const int tag = ExtractTagThrowing(value);
    if (tag >= 0)
        gameObject->SetTag(static_cast<uint32_t>(tag));
}

bool GameObject_CUSTOM_CompareTag(GameObjectArg self, const ICallString& tag)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr && GameObjectCalls::CompareTag(*gameObject, tag);
}

MonoObject* GameObject_CUSTOM_FindGameObjectWithTag(const ICallString& tag)
{
    const int number = ExtractTagThrowing(tag);
    return number >= 0 ? Scripting::ScriptingWrapperFor(Velto::FindGameObjectWithTag(static_cast<uint32_t>(number)))
                       : nullptr;
}

MonoArray* GameObject_CUSTOM_FindGameObjectsWithTag(const ICallString& tag)
{
    const int number = ExtractTagThrowing(tag);
    if (number < 0)
        return nullptr;
    dynamic_array<Velto::GameObject*> found(kMemTempAlloc);
    Velto::FindGameObjectsWithTag(static_cast<uint32_t>(number), found);
    dynamic_array<MonoObject*> wrappers(kMemTempAlloc);
    wrappers.reserve(found.size());
    for (Velto::GameObject* gameObject : found)
        wrappers.push_back(Scripting::ScriptingWrapperFor(gameObject));
    return Scripting::CreateScriptingArrayFromScriptingObjects(
        wrappers.data(), static_cast<int>(wrappers.size()), Scripting::ClassIDToScriptingType(kClassIDGameObject));
}

void GameObject_CUSTOM_SendMessageUpwards(GameObjectArg self, const ICallString& methodName, MonoObject* value, int)
{
    if (Velto::GameObject* gameObject = self.GetReference())
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kSendMessageUpwards, methodName, value);
}

void GameObject_CUSTOM_SendMessage(GameObjectArg self, const ICallString& methodName, MonoObject* value, int)
{
    if (Velto::GameObject* gameObject = self.GetReference())
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kSendMessage, methodName, value);
}

void GameObject_CUSTOM_BroadcastMessage(GameObjectArg self, const ICallString& methodName, MonoObject* parameter, int)
{
    if (Velto::GameObject* gameObject = self.GetReference())
        GameObjectCalls::SendMessage(*gameObject, GameObjectCalls::kBroadcastMessage, methodName, parameter);
}

MonoObject* GameObject_CUSTOM_Internal_AddComponentWithType(GameObjectArg self, MonoObject* componentType)
{
    Velto::GameObject* gameObject = self.GetReference();
    return gameObject != nullptr ? MonoAddComponentWithType(*gameObject, componentType) : nullptr;
}

void GameObject_CUSTOM_Internal_CreateGameObject(ScriptingObjectOfType<Velto::GameObject> mono, const ICallString& name)
{
    const std::string text = ICallStringToUTF8(name);
    Velto::GameObject* gameObject = MonoCreateGameObject(name.IsNull() ? nullptr : text.c_str());
    if (gameObject != nullptr)
        Scripting::ConnectScriptingWrapperToObject(mono.GetScriptingObject(), gameObject);
}

MonoObject* GameObject_CUSTOM_Find(const ICallString& name)
{
    Velto::Transform* transform = Velto::FindActiveTransformWithPath(ICallStringToUTF8(name).c_str());
    return transform != nullptr ? Scripting::ScriptingWrapperFor(transform->GetGameObjectPtr()) : nullptr;
}

void GameObject_CUSTOM_INTERNAL_get_scene(GameObjectArg self, ScriptingSceneHandle& value)
{
    value.handle = 0;
    Velto::GameObject* gameObject = self.GetReference();
    if (gameObject == nullptr)
        return;
    Velto::Transform* transform = gameObject->QueryComponentTransform();
    VeltoScene* scene = transform != nullptr ? transform->GetScene() : nullptr;
    value.handle = scene != nullptr ? scene->GetHandle() : 0;
}
