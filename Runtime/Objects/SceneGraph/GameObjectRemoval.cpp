// Whether a component may go, and destroying game objects and components the way scripts do.
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Objects/ObjectModel/BatchDelete.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PersistentObjectProvider.h"
#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace Velto
{
namespace
{
const char kDestroyedMultipleTimes[]
    = "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char kDestroyWhileActivating[] = "Cannot destroy GameObject while it is being activated or deactivated.";

void LogError(const char* message, const Object& object)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeError, object.GetInstanceID());
}

bool IsAlive(int instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

ScriptingClassPtr BehaviourClassOf(ScriptBehaviourBridge* bridge, Component& component)
{
    if (bridge == nullptr || component.GetClassID() != kClassIDMonoBehaviour)
        return nullptr;
    return bridge->GetBehaviourClass(component);
}

bool SatisfiesScriptType(ScriptBehaviourBridge& bridge, Component& component, ScriptingClassPtr type)
{
    ScriptingClassPtr klass = BehaviourClassOf(&bridge, component);
    if (klass == nullptr)
        klass = bridge.ClassIDToScriptingClass(component.GetClassID());
    return klass != nullptr && bridge.IsSameOrSubclass(klass, type);
}

// A script behaviour needs the removed component when it satisfies one of its required types and
// neither another component nor the replacement does.
bool ScriptDependsOn(ScriptBehaviourBridge& bridge, GameObject& gameObject, Component& dependent, Component& removed,
    int replacementClassID)
{
    ScriptingClassPtr dependentClass = bridge.GetBehaviourClass(dependent);
    if (dependentClass == nullptr)
        return false;
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    bridge.GetRequiredComponents(dependentClass, required);
    ScriptingClassPtr replacement
        = replacementClassID >= 0 ? bridge.ClassIDToScriptingClass(replacementClassID) : nullptr;
    for (ScriptingClassPtr type : required)
    {
        if (type == nullptr || !SatisfiesScriptType(bridge, removed, type))
            continue;
        bool satisfiedElsewhere = replacement != nullptr && bridge.IsSameOrSubclass(replacement, type);
        for (int i = 0; i < gameObject.GetComponentCount() && !satisfiedElsewhere; ++i)
        {
            Component* other = gameObject.GetComponentPtrAtIndex(i);
            if (other != nullptr && other != &removed && other != &dependent
                && SatisfiesScriptType(bridge, *other, type))
                satisfiedElsewhere = true;
        }
        if (!satisfiedElsewhere)
            return true;
    }
    return false;
}

// ---- the batch of a hierarchy ----

struct HierarchyBatch
{
    BatchDelete batch;

    explicit HierarchyBatch(unsigned capacity) { CreateBatchDelete(batch, capacity); }

    void Add(Object& object)
    {
        if (object.IsPersistent())
            if (PersistentObjectProvider* provider = GetPersistentObjectProvider())
                provider->MakeObjectUnpersistent(object.GetInstanceID(), kDestroyFromFile);
        batch.objects[batch.objectCount++] = &object;
        if (batch.objectCount == batch.reservedCount)
        {
            CommitBatchDelete(batch);
            CreateBatchDelete(batch, kMaxBatchDeleteObjects);
        }
    }
    void Commit() { CommitBatchDelete(batch); }
};

// Tells the subtree it is about to go; answers how many objects the batch will hold.
unsigned PrepareHierarchyForDestruction(GameObject& gameObject)
{
    if (gameObject.IsActivating())
    {
        LogError(kDestroyWhileActivating, gameObject);
        return 0;
    }
    gameObject.WillDestroyGameObject();
    unsigned total = static_cast<unsigned>(gameObject.GetComponentCount()) + 1;
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                total += PrepareHierarchyForDestruction(*child);
    return total;
}

// Children before their parent. A game object that is being activated survives, detached; the
// children it loses are taken out of its list so that it keeps no reference to them.
void CollectHierarchy(GameObject& gameObject, HierarchyBatch& batch)
{
    const bool survives = gameObject.IsActivating();
    Transform* transform = gameObject.QueryComponentTransform();
    if (survives)
    {
        // It lives on as a root; RemoveFromParent would leave it pointing at its destroyed parent.
        if (transform != nullptr)
            transform->SetParent(nullptr,
                static_cast<Transform::SetParentOption>(
                    Transform::kLocalPositionStays | Transform::kDisableNotifications));
        LogError(kDestroyWhileActivating, gameObject);
    }
    if (transform != nullptr)
    {
        dynamic_array<Transform*> children(kMemTempAlloc);
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            children.push_back(&transform->GetChild(i));
        for (Transform* child : children)
        {
            GameObject* childObject = child->GetGameObjectPtr();
            // A child without a game object (it failed to load) is not destroyed with the
            // hierarchy, so it must not keep its father.
            if (childObject == nullptr)
                child->DetachFromFatherQuietly();
            else if (survives)
                child->RemoveFromParent(false);
            if (childObject != nullptr)
                CollectHierarchy(*childObject, batch);
        }
    }
    if (survives)
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            batch.Add(*component);
    batch.Add(gameObject);
}

void DestroyComponentHighLevel(Component& component, bool skipDependencyCheck)
{
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (component.GetClassID() == kClassIDMonoBehaviour && bridge != nullptr
        && bridge->IsBehaviourBeingDestroyed(component))
    {
        LogError(kDestroyedMultipleTimes, component);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        // A transform whose game object failed to load can still be part of a stored hierarchy:
        // neither its father's list nor its children may keep a link to it once it is freed.
        if (Transform* transform = dynamic_pptr_cast<Transform>(&component))
        {
            transform->DetachFromFatherQuietly();
            transform->ClearChildrenParentPointer();
        }
        component.WillDestroyComponent();
        DestroySingleObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
    {
        LogError("Destroying components immediately is not permitted during physics trigger/contact, animation event "
                 "callbacks or OnValidate. You must use Destroy instead.",
            component);
        return;
    }
    if (gameObject->IsDestroying())
    {
        LogError(kDestroyedMultipleTimes, component);
        return;
    }
    if (gameObject->IsActivating())
    {
        LogError("Cannot destroy Component while GameObject is being activated or deactivated.", component);
        return;
    }
    if (!skipDependencyCheck)
    {
        VeltoStr error;
        if (!CanRemoveComponent(component, &error))
        {
            if (!error.empty())
                LogError(error.c_str(), component);
            return;
        }
    }
    if (component.GetClassID() == kClassIDRectTransform)
    {
        LogError(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game object, please "
                        "call 'Destroy' on the game object instead. Destroying the RectTransform component is not "
                        "allowed.",
                     gameObject->GetName())
                     .c_str(),
            component);
        return;
    }

    // The component's own callbacks may destroy it; then there is nothing left to do.
    const int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(kWillDestroySingleComponentDeactivate);
        if (!IsAlive(instanceID))
            return;
    }
    component.WillDestroyComponent();
    if (!IsAlive(instanceID))
        return;
    gameObject = component.GetGameObjectPtr();
    const int index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index < 0)
        LogError("Component Removing internal failure", component);
    else
        gameObject->RemoveComponentAtIndex(index);
    DestroySingleObject(&component);
}

void DestroyGameObjectHighLevel(GameObject& gameObject)
{
    if (GetDisableImmediateDestruction())
    {
        LogError("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation event "
                 "callbacks or OnValidate. You must use Destroy instead.",
            gameObject);
        return;
    }
    if (gameObject.IsDestroying())
    {
        LogError(kDestroyedMultipleTimes, gameObject);
        return;
    }
    Transform* transform = gameObject.QueryComponentTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    if (gameObject.IsActivating() || (parentObject != nullptr && parentObject->IsActivating()))
    {
        LogError(kDestroyWhileActivating, gameObject);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}
} // namespace

bool CanRemoveComponent(Component& component, VeltoStr* error)
{
    return CanReplaceComponent(component, -1, error);
}

bool CanReplaceComponent(Component& component, int replacementClassID, VeltoStr* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;
    const int removedClassID = component.GetClassID();
    if (removedClassID == kClassIDTransform)
    {
        if (error != nullptr)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                            "call 'Destroy' on the game object instead. Destroying the transform component is not "
                            "allowed.",
                gameObject->GetName());
        return false;
    }

    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    const ScriptingClassPtr removedScript = BehaviourClassOf(bridge, component);
    int sameKind = 0;
    VeltoStr dependents;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const int otherClassID = other->GetClassID();
        if (otherClassID == removedClassID && BehaviourClassOf(bridge, *other) == removedScript)
            ++sameKind;
        if (other == &component)
            continue;
        bool depends = FindRequiredComponentsForComponent(otherClassID).count(removedClassID) != 0;
        if (!depends && otherClassID == kClassIDMonoBehaviour && bridge != nullptr)
            depends = ScriptDependsOn(*bridge, *gameObject, *other, component, replacementClassID);
        if (!depends)
            continue;
        if (!dependents.empty())
            dependents += ", ";
        dependents += GetComponentOrScriptName(*other);
    }
    if (dependents.empty() || sameKind > 1)
    {
        if (error != nullptr)
            error->clear();
        return true;
    }
    if (error != nullptr)
        *error = Format("Can't remove %s because %s depends on it", GetComponentOrScriptName(component).c_str(),
            dependents.c_str());
    return false;
}

void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (object->IsDerivedFrom(kClassIDComponent))
        DestroyComponentHighLevel(*static_cast<Component*>(object), skipDependencyCheck);
    else if (object->IsDerivedFrom(kClassIDGameObject))
        DestroyGameObjectHighLevel(*static_cast<GameObject*>(object));
    else if (object->IsDerivedFrom(kClassIDAssetBundle))
        LogError("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                 "AssetBundle.",
            *object);
    else
        DestroySingleObject(object);
}

void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kWillDestroyGameObjectDeactivate);
    const unsigned total = PrepareHierarchyForDestruction(gameObject);
    if (Transform* transform = gameObject.QueryComponentTransform())
        transform->RemoveFromParent(true);
    if (total == 0)
        return;
    HierarchyBatch batch(total);
    CollectHierarchy(gameObject, batch);
    batch.Commit();
}

void DestroyTransformComponentAndChildHierarchy(Transform& transform)
{
    dynamic_array<Transform*> children(kMemTempAlloc);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        children.push_back(&transform.GetChild(i));
    unsigned total = 0;
    for (Transform* child : children)
    {
        if (GameObject* childObject = child->GetGameObjectPtr())
        {
            childObject->Deactivate(kWillDestroyGameObjectDeactivate);
            total += PrepareHierarchyForDestruction(*childObject);
        }
    }
    // The transform stays: it must not keep its destroyed children.
    for (Transform* child : children)
        child->RemoveFromParent(true);
    if (total == 0)
        return;
    HierarchyBatch batch(total);
    for (Transform* child : children)
        if (GameObject* childObject = child->GetGameObjectPtr())
            CollectHierarchy(*childObject, batch);
    batch.Commit();
}

void UnloadGameObjectAndComponents(GameObject& gameObject)
{
    Mutex::AutoLock lock(gCreateObjectMutex);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentPtrAtIndex(i))
            UnloadObject(component);
    UnloadObject(&gameObject);
}

namespace
{
void UnloadHierarchyRecursive(GameObject& gameObject)
{
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                UnloadHierarchyRecursive(*child);
    UnloadGameObjectAndComponents(gameObject);
}
} // namespace

void UnloadGameObjectHierarchy(GameObject& gameObject)
{
    // The parent outlives the unloaded subtree; it must not keep a reference into it.
    if (Transform* transform = gameObject.QueryComponentTransform())
        transform->RemoveFromParent(false);
    UnloadHierarchyRecursive(gameObject);
}
} // namespace Velto
