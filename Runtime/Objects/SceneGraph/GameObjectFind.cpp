// Finding game objects and components, describing objects in text, and a few small helpers.
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstdlib>

namespace Velto
{
namespace
{
const uint32_t kMainCameraTag = 5;

ComponentEnabledQuery s_ComponentEnabledQuery = nullptr;
bool s_DebuggerChanceToAttachRequested = false;

bool IsComponentEnabled(Component& component)
{
    return s_ComponentEnabledQuery == nullptr || s_ComponentEnabledQuery(component);
}

GameObject* GameObjectOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(kClassIDGameObject))
        return static_cast<GameObject*>(object);
    if (object->IsDerivedFrom(kClassIDComponent))
        return static_cast<Component*>(object)->GetGameObjectPtr();
    return nullptr;
}

GameObject* ParentGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponentTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

void AppendDerivedComponents(GameObject& gameObject, int classID, dynamic_array<Component*>& result)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Object::IsDerivedFromClassID(gameObject.GetComponentClassIDAtIndex(i), classID))
            result.push_back(gameObject.GetComponentPtrAtIndex(i));
}

template<class Visitor>
void ForEachChild(GameObject& gameObject, Visitor visit)
{
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                visit(*child);
}
} // namespace

void SetComponentEnabledQuery(ComponentEnabledQuery query)
{
    s_ComponentEnabledQuery = query;
}

GameObject* FindGameObjectWithTag(uint32_t tag)
{
    if (tag == 0)
        return nullptr;
    List<ListNode<GameObject>>& tagged = GetGameObjectManager().m_TaggedNodes;
    for (List<ListNode<GameObject>>::iterator it = tagged.begin(); it != tagged.end(); ++it)
        if (it->GetData()->GetTag() == tag)
            return it->GetData();
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result)
{
    List<ListNode<GameObject>>& tagged = GetGameObjectManager().m_TaggedNodes;
    for (List<ListNode<GameObject>>::iterator it = tagged.begin(); it != tagged.end(); ++it)
        if (it->GetData()->GetTag() == tag)
            result.push_back(it->GetData());
}

Component* FindMainCamera()
{
    List<ListNode<GameObject>>& tagged = GetGameObjectManager().m_TaggedNodes;
    for (List<ListNode<GameObject>>::iterator it = tagged.begin(); it != tagged.end(); ++it)
    {
        GameObject& gameObject = *it->GetData();
        if (gameObject.GetTag() != kMainCameraTag)
            continue;
        Component* camera = gameObject.QueryComponentExactTypeImplementation(kClassIDCamera);
        if (camera != nullptr && IsComponentEnabled(*camera))
            return camera;
    }
    return nullptr;
}

Component* GetComponentWithScript(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass)
{
    if (classID != kClassIDMonoBehaviour)
        return gameObject.QueryComponentImplementation(classID);
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (scriptClass == nullptr || bridge == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassIDMonoBehaviour)
            continue;
        Component* behaviour = gameObject.GetComponentPtrAtIndex(i);
        ScriptingClassPtr klass = behaviour != nullptr ? bridge->GetBehaviourClass(*behaviour) : nullptr;
        if (klass != nullptr && bridge->IsSameOrSubclass(klass, scriptClass))
            return behaviour;
    }
    return nullptr;
}

Component* FindAncestorComponentExactTypeImpl(GameObject& gameObject, int classID)
{
    for (GameObject* current = &gameObject; current != nullptr; current = ParentGameObject(*current))
        if (Component* component = current->QueryComponentExactTypeImplementation(classID))
            return component;
    return nullptr;
}

Component* FindAncestorComponentImpl(GameObject& gameObject, int classID)
{
    for (GameObject* current = &gameObject; current != nullptr; current = ParentGameObject(*current))
        if (Component* component = current->QueryComponentImplementation(classID))
            return component;
    return nullptr;
}

void GetComponentsInChildren(
    GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Component*>& result)
{
    if (includeInactive || gameObject.IsActive())
        AppendDerivedComponents(gameObject, classID, result);
    ForEachChild(
        gameObject, [&](GameObject& child) { GetComponentsInChildren(child, includeInactive, classID, result); });
}

void GetComponentsInChildrenImpl(GameObject& gameObject, int classID, dynamic_array<Component*>& result)
{
    AppendDerivedComponents(gameObject, classID, result);
    ForEachChild(gameObject, [&](GameObject& child) { GetComponentsInChildrenImpl(child, classID, result); });
}

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    // A snapshot of ids: receivers may create or destroy game objects.
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    Object::FindInstanceIDsOfType(kClassIDGameObject, instanceIDs);
    for (int instanceID : instanceIDs)
    {
        GameObject* gameObject = static_cast<GameObject*>(Object::IDToPointer(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

// ---- naming ----

VeltoStr GetComponentOrScriptName(Component& component)
{
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (component.GetClassID() == kClassIDMonoBehaviour && bridge != nullptr)
        if (ScriptingClassPtr klass = bridge->GetBehaviourClass(component))
            return Format("%s (Script)", bridge->GetClassName(klass));
    return component.GetClassName();
}

VeltoStr VeltoObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (object->GetClassID() == kClassIDMonoBehaviour && bridge != nullptr)
        return Format("%s (%s)", object->GetName(), bridge->GetScriptFullClassName(*static_cast<Component*>(object)));
    return Format("%s (VeltoEngine.%s)", object->GetName(), object->GetClassName());
}

VeltoStr GetSceneHierarchyPath(Object* object)
{
    GameObject* gameObject = GameObjectOf(object);
    if (gameObject == nullptr || gameObject->QueryComponentTransform() == nullptr)
        return VeltoStr();
    VeltoStr path = gameObject->GetName();
    for (GameObject* parent = ParentGameObject(*gameObject); parent != nullptr; parent = ParentGameObject(*parent))
        path = VeltoStr(parent->GetName()) + "/" + path;
    return path;
}

VeltoStr GetSceneHierarchyPathDescriptive(Object* object)
{
    const VeltoStr path = GetSceneHierarchyPath(object);
    if (path.empty())
        return path;
    return "Scene hierarchy path \"" + path + "\"";
}

// ---- other ----

void SmartResetObject(Object& object)
{
    object.Reset();
    object.SmartReset();
    object.AwakeFromLoad(kDefaultAwakeFromLoad);
}

void GiveDebuggerChanceToAttachIfRequired()
{
    if (!s_DebuggerChanceToAttachRequested && getenv("VELTO_GIVE_CHANCE_TO_ATTACH_DEBUGGER") != nullptr)
        s_DebuggerChanceToAttachRequested = true;
}

bool GetDebuggerChanceToAttachRequested()
{
    return s_DebuggerChanceToAttachRequested;
}
} // namespace Velto
