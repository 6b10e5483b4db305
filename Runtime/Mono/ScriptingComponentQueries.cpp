#include "Runtime/Mono/ScriptingComponentQueries.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstring>

using Velto::Component;
using Velto::GameObject;
using Velto::Transform;

namespace
{
struct TypeFilter
{
    enum Kind
    {
        kDerivedEngineClass = 0,
        kExactEngineClass = 1,
        kScriptClass = 2,
        kInterface = 3
    };
    Kind kind;
    int classID;
    MonoClass* klass;
};

TypeFilter DecodeType(MonoObject* type)
{
    TypeFilter filter { TypeFilter::kScriptClass, -1, scripting_class_from_systemtypeinstance(type) };
    int classID = -1;
    bool isSealed = false;
    if (scripting_get_veltoclassinformation_from_systemtypeinstance(type, classID, isSealed) && classID != -1)
    {
        filter.kind = isSealed ? TypeFilter::kExactEngineClass : TypeFilter::kDerivedEngineClass;
        filter.classID = classID;
    }
    else if (filter.klass != nullptr && scripting_class_is_interface(filter.klass))
        filter.kind = TypeFilter::kInterface;
    return filter;
}

MonoClass* ManagedClassOf(Component& component, int classID)
{
    if (classID == kClassIDMonoBehaviour)
        return static_cast<MonoBehaviour&>(component).GetClass();
    return Scripting::ClassIDToScriptingType(classID);
}

bool Matches(const TypeFilter& filter, Component& component, int classID)
{
    switch (filter.kind)
    {
    case TypeFilter::kDerivedEngineClass:
        return Object::IsDerivedFromClassID(classID, filter.classID);
    case TypeFilter::kExactEngineClass:
        return classID == filter.classID;
    case TypeFilter::kScriptClass:
    {
        if (classID != kClassIDMonoBehaviour)
            return false;
        MonoClass* klass = static_cast<MonoBehaviour&>(component).GetClass();
        return klass != nullptr && scripting_class_has_parent(klass, filter.klass);
    }
    case TypeFilter::kInterface:
    {
        MonoClass* klass = ManagedClassOf(component, classID);
        return klass != nullptr && scripting_class_is_subclass_of(klass, filter.klass);
    }
    }
    return false;
}

// Appends the matches of one game object; true when first-only found one.
bool CollectFrom(GameObject& gameObject, const TypeFilter& filter, bool firstOnly, dynamic_array<Component*>& found)
{
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(index);
        if (component == nullptr || !Matches(filter, *component, gameObject.GetComponentClassIDAtIndex(index)))
            continue;
        found.push_back(component);
        if (firstOnly)
            return true;
    }
    return false;
}

bool CollectChildren(GameObject& gameObject, const TypeFilter& filter, const ScriptingGetComponentsArgs& args,
    dynamic_array<Component*>& found)
{
    if (CollectFrom(gameObject, filter, args.firstOnly, found))
        return true;
    Transform* transform = gameObject.QueryComponentTransform();
    if (transform == nullptr)
        return false;
    for (int index = 0; index < transform->GetChildrenCount(); ++index)
    {
        GameObject* child = transform->GetChild(index).GetGameObjectPtr();
        if (child == nullptr || (!args.includeInactive && !child->IsSelfActive()))
            continue;
        if (CollectChildren(*child, filter, args, found))
            return true;
    }
    return false;
}

void CollectParents(GameObject& gameObject, const TypeFilter& filter, const ScriptingGetComponentsArgs& args,
    dynamic_array<Component*>& found)
{
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        if ((args.includeInactive || current->IsActive()) && CollectFrom(*current, filter, args.firstOnly, found))
            return;
        Transform* transform = current->QueryComponentTransform();
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

void FillList(MonoObject* list, MonoClass* elementClass, const dynamic_array<Component*>& found)
{
    dynamic_array<MonoObject*> wrappers(kMemTempAlloc);
    wrappers.reserve(found.size());
    for (Component* component : found)
        wrappers.push_back(Scripting::ScriptingWrapperFor(component));
    FillScriptingListFromSimpleObjects(list, elementClass, wrappers.data(), static_cast<int>(wrappers.size()));
}
} // namespace

MonoObject* ScriptingGetComponentsOfTypeFromGameObject(const ScriptingGetComponentsArgs& args)
{
    if (args.type == nullptr)
    {
        Scripting::RaiseArgumentException("Type cannot be null.");
        return nullptr;
    }
    const TypeFilter filter = DecodeType(args.type);
    dynamic_array<Component*> found(kMemTempAlloc);
    found.reserve(10);
    if (!args.recursive)
        CollectFrom(*args.gameObject, filter, args.firstOnly, found);
    else if (args.direction == 0)
        CollectChildren(*args.gameObject, filter, args, found);
    else if (args.direction == 1)
        CollectParents(*args.gameObject, filter, args, found);

    if (args.firstOnly)
        return found.empty() ? nullptr : Scripting::ScriptingWrapperFor(found[0]);
    MonoClass* elementClass = args.typeAsElementType ? filter.klass : GetCoreScriptingClasses().component;
    if (args.resultList != nullptr)
    {
        FillList(args.resultList, elementClass, found);
        return nullptr;
    }
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, found.size());
    for (size_t index = 0; index < found.size(); ++index)
        mono_array_setref(array, index, Scripting::ScriptingWrapperFor(found[index]));
    return reinterpret_cast<MonoObject*>(array);
}

MonoObject* ScriptingGetComponentsOfTypeFromGameObjectFastPath(GameObject& gameObject, MonoObject* type)
{
    int classID = -1;
    bool isSealed = false;
    if (type != nullptr && scripting_get_veltoclassinformation_from_systemtypeinstance(type, classID, isSealed)
        && classID != -1)
    {
        Component* component = isSealed ? gameObject.QueryComponentExactTypeImplementation(classID)
                                        : gameObject.QueryComponentImplementation(classID);
        return Scripting::ScriptingWrapperFor(component);
    }
    ScriptingGetComponentsArgs args;
    args.gameObject = &gameObject;
    args.type = type;
    args.firstOnly = true;
    args.includeInactive = true;
    args.typeAsElementType = true;
    return ScriptingGetComponentsOfTypeFromGameObject(args);
}

namespace Scripting
{
MonoObject* GetScriptingWrapperOfComponentOfGameObject(GameObject& gameObject, const std::string& typeName)
{
    const int classID = Object::StringToClassID(typeName.c_str());
    if (classID >= 0 && Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return ScriptingWrapperFor(gameObject.QueryComponentImplementation(classID));

    MonoClass* klass = nullptr;
    if (MonoScript* script = GetMonoScriptManager().FindRuntimeScript(typeName.c_str()))
        klass = script->GetClass();
    if (klass == nullptr && !typeName.empty())
    {
        for (int index = 0; index < gameObject.GetComponentCount(); ++index)
        {
            if (gameObject.GetComponentClassIDAtIndex(index) != kClassIDMonoBehaviour)
                continue;
            MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
            if (behaviour != nullptr && strcmp(behaviour->GetScriptFullClassName().c_str(), typeName.c_str()) == 0)
                klass = behaviour->GetClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        if (gameObject.GetComponentClassIDAtIndex(index) != kClassIDMonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        if (instance != nullptr && scripting_class_has_parent(mono_object_get_class(instance), klass))
            return instance;
    }
    return nullptr;
}

bool SendScriptingMessage(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    const int instanceID = gameObject.GetInstanceID();
    bool found = false;
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        if (gameObject.GetComponentClassIDAtIndex(index) != kClassIDMonoBehaviour)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethodMono method = behaviour->FindMethod(methodName);
        if (method.IsNull())
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
        if (Object::IDToPointer(instanceID) == nullptr)
            return true;
        found = true;
    }
    return found;
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    bool found = false;
    for (GameObject* current = &gameObject; current != nullptr;)
    {
        const int instanceID = current->GetInstanceID();
        found |= SendScriptingMessage(*current, methodName, argument);
        current = static_cast<GameObject*>(Object::IDToPointer(instanceID));
        Transform* transform = current != nullptr ? current->QueryComponentTransform() : nullptr;
        Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
    return found;
}

bool BroadcastScriptingMessage(GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    const int instanceID = gameObject.GetInstanceID();
    bool found = SendScriptingMessage(gameObject, methodName, argument);
    GameObject* self = static_cast<GameObject*>(Object::IDToPointer(instanceID));
    Transform* transform = self != nullptr ? self->QueryComponentTransform() : nullptr;
    if (transform == nullptr)
        return found;
    dynamic_array<int> children(kMemTempAlloc);
    for (int index = 0; index < transform->GetChildrenCount(); ++index)
        if (GameObject* child = transform->GetChild(index).GetGameObjectPtr())
            children.push_back(child->GetInstanceID());
    for (int childID : children)
    {
        PPtr<GameObject> child(childID);
        if (GameObject* loaded = child)
            found |= BroadcastScriptingMessage(*loaded, methodName, argument);
    }
    return found;
}

bool SendScriptingMessage(GameObject& gameObject, const std::string& methodName, MonoObject* argument, int)
{
    return SendScriptingMessage(gameObject, methodName.c_str(), argument);
}

bool SendScriptingMessageUpwards(GameObject& gameObject, const std::string& methodName, MonoObject* argument, int)
{
    return SendScriptingMessageUpwards(gameObject, methodName.c_str(), argument);
}

bool BroadcastScriptingMessage(GameObject& gameObject, const std::string& methodName, MonoObject* argument, int)
{
    return BroadcastScriptingMessage(gameObject, methodName.c_str(), argument);
}
} // namespace Scripting
