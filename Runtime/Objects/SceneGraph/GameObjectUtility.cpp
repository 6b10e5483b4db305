#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstring>
#include <strings.h>

namespace Velto
{
namespace
{
const int kHideFlagGeneratedPrefab = 8;

// One component to add: a native class, or a script behaviour (class 114) with its script class.
struct ComponentRequest
{
    int classID;
    ScriptingClassPtr scriptClass;
};
typedef dynamic_array<ComponentRequest> ComponentRequests;

const char* ClassName(int classID)
{
    return Object::ClassIDToString(classID);
}

bool Fail(VeltoStr* error, const VeltoStr& message)
{
    if (error != nullptr)
        *error = message;
    return false;
}

// The managed class a request or component stands for: its script class, else the managed class
// of its native class.
ScriptingClassPtr ScriptingClassOf(ScriptBehaviourBridge& bridge, int classID, ScriptingClassPtr scriptClass)
{
    return scriptClass != nullptr ? scriptClass : bridge.ClassIDToScriptingClass(classID);
}

bool IsComponentSubclassOfMonoClass(ScriptBehaviourBridge& bridge, Component& component, ScriptingClassPtr type)
{
    ScriptingClassPtr scriptClass
        = component.GetClassID() == kClassIDMonoBehaviour ? bridge.GetBehaviourClass(component) : nullptr;
    ScriptingClassPtr klass = ScriptingClassOf(bridge, component.GetClassID(), scriptClass);
    return klass != nullptr && bridge.IsSameOrSubclass(klass, type);
}

bool PendingDerivesFrom(const ComponentRequests& pending, int classID)
{
    for (const ComponentRequest& request : pending)
        if (Object::IsDerivedFromClassID(request.classID, classID))
            return true;
    return false;
}

} // namespace

bool CheckForAbstractClass(GameObject& gameObject, int classID, VeltoStr* error)
{
    const Object::RTTI* record = Object::ClassIDToRTTI(classID);
    if (record == nullptr || !record->isAbstract)
        return true;
    dynamic_array<ClassIDType> concrete(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, concrete, true);
    VeltoStr candidates;
    for (size_t i = 0; i < concrete.size(); ++i)
    {
        if (i != 0)
            candidates += " or ";
        candidates += Format("'%s'", ClassName(concrete[i]));
    }
    return Fail(error,
        Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
            candidates.c_str(), gameObject.GetName()));
}

namespace
{

bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
    ComponentRequests& addList, ComponentRequests& pending, VeltoStr* error);

bool CheckScriptCanBeAdded(
    ScriptBehaviourBridge& bridge, GameObject& gameObject, ScriptingClassPtr scriptClass, VeltoStr* error)
{
    RuntimeScriptInfo script;
    if (bridge.FindRuntimeScriptForClass(scriptClass, script) && script.scriptType != 0)
    {
        const char* name = script.name;
        if (script.scriptType == -3)
            return Fail(error,
                Format("Can't add script behaviour %s. The scripts file name does not match the name of the class "
                       "defined in the script!",
                    name));
        if (script.isEditorScript)
            return Fail(error,
                Format("Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
                       "be outside the 'Editor' folder.",
                    name));
        if (script.scriptType == -1)
            return Fail(error,
                Format("Script %s has not finished compilation yet. Please wait until compilation of the script has "
                       "finished and try again.",
                    name));
        if (script.scriptType == -4)
            return Fail(error, Format("Can't add script behaviour %s. The script class can't be abstract!", name));
        if (script.scriptType == -5)
            return Fail(error, Format("Can't add script behaviour %s. The script can't be an interface!", name));
        if (script.scriptType == -6)
            return Fail(
                error, Format("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", name));
        return Fail(
            error, Format("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name));
    }

    // A base marked as allowed once per game object keeps a second behaviour of its family off.
    ScriptingClassPtr onceBase = bridge.GetParentTypeDisallowingMultipleInclusion(scriptClass);
    if (onceBase == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kClassIDMonoBehaviour)
            continue;
        Component* behaviour = gameObject.GetComponentPtrAtIndex(i);
        ScriptingClassPtr existing = behaviour != nullptr ? bridge.GetBehaviourClass(*behaviour) : nullptr;
        if (existing == nullptr || !bridge.IsSameOrSubclass(existing, onceBase))
            continue;
        if (existing == onceBase)
            return Fail(error,
                Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                    bridge.GetClassName(scriptClass), gameObject.GetName(), bridge.GetClassName(existing)));
        return Fail(error,
            Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA GameObject can only "
                   "contain one '%s' component.",
                bridge.GetClassName(scriptClass), gameObject.GetName(), bridge.GetClassName(existing),
                bridge.GetClassName(onceBase)));
    }
    return true;
}

bool CollectScriptRequirements(ScriptBehaviourBridge& bridge, GameObject& gameObject, ScriptingClassPtr scriptClass,
    ComponentRequests& addList, ComponentRequests& pending, VeltoStr* error)
{
    dynamic_array<ScriptingClassPtr> required(kMemTempAlloc);
    bridge.GetRequiredComponents(scriptClass, required);
    for (ScriptingClassPtr type : required)
    {
        if (type == nullptr)
            continue;
        bool satisfied = false;
        for (const ComponentRequest& request : pending)
        {
            ScriptingClassPtr klass = ScriptingClassOf(bridge, request.classID, request.scriptClass);
            if (klass != nullptr && bridge.IsSameOrSubclass(klass, type))
                satisfied = true;
        }
        for (int i = 0; i < gameObject.GetComponentCount() && !satisfied; ++i)
        {
            Component* component = gameObject.GetComponentPtrAtIndex(i);
            if (component != nullptr && IsComponentSubclassOfMonoClass(bridge, *component, type))
                satisfied = true;
        }
        if (satisfied)
            continue;

        ComponentRequest request = { -1, nullptr };
        const char* space = bridge.GetClassNamespace(type);
        if (space != nullptr && strcasecmp(space, "VeltoEngine") == 0)
        {
            const int nativeID = Object::StringToClassID(bridge.GetClassName(type));
            if (nativeID >= 0 && Object::IsDerivedFromClassID(nativeID, kClassIDComponent))
                request.classID = nativeID;
        }
        RuntimeScriptInfo script;
        if (request.classID == -1 && bridge.FindRuntimeScriptForClass(type, script))
            request = ComponentRequest { kClassIDMonoBehaviour, type };
        if (request.classID == -1)
            continue;
        if (!CheckForAbstractClass(gameObject, request.classID, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, request.classID, request.scriptClass, addList, pending, error))
            return false;
    }
    return true;
}

bool CollectComponentsToAdd(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass,
    ComponentRequests& addList, ComponentRequests& pending, VeltoStr* error)
{
    if (gameObject.IsDestroying())
        return Fail(error, "Can't add component to object that is being destroyed.");
    if (!Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return Fail(
            error, Format("Can't add component because '%s' is not derived from Component.", ClassName(classID)));
    if (Component* existing = gameObject.FindConflictingComponentPtr(classID))
        return Fail(error,
            Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                ClassName(classID), gameObject.GetName(), existing->GetClassName()));
    for (int conflict : FindConflictingComponents(classID))
        if (PendingDerivesFrom(pending, conflict))
            return Fail(error,
                Format("Can't add component '%s' to %s because it conflicts with the '%s' derived component!",
                    ClassName(classID), gameObject.GetName(), ClassName(conflict)));
    if (!CanAddComponent(gameObject, classID))
        return Fail(error,
            Format("Can't add component '%s' to %s because such a component is already added to the game object!",
                ClassName(classID), gameObject.GetName()));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
        return Fail(error,
            Format("Can't add component '%s' to %s because the game object is a generated prefab and can only be "
                   "modified through an AssetPostprocessor.",
                ClassName(classID), gameObject.GetName()));
    const Object::RTTI* record = Object::ClassIDToRTTI(classID);
    if (record != nullptr && record->isAbstract)
        return Fail(error,
            Format("Cannot add component of type '%s' because it is abstract. Add component of type that is derived "
                   "from '%s' instead.",
                ClassName(classID), ClassName(classID)));

    pending.push_back(ComponentRequest { classID, scriptClass });
    // Copied: the recursion below reads the table again.
    const ComponentClassSet required = FindRequiredComponentsForComponent(classID);
    for (int requiredID : required)
    {
        if (gameObject.QueryComponentImplementation(requiredID) != nullptr || PendingDerivesFrom(pending, requiredID))
            continue;
        if (!CheckForAbstractClass(gameObject, requiredID, error))
            return false;
        if (!CollectComponentsToAdd(gameObject, requiredID, nullptr, addList, pending, error))
            return false;
    }

    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (classID == kClassIDMonoBehaviour && bridge != nullptr && scriptClass != nullptr)
    {
        if (!CheckScriptCanBeAdded(*bridge, gameObject, scriptClass, error))
            return false;
        if (!CollectScriptRequirements(*bridge, gameObject, scriptClass, addList, pending, error))
            return false;
    }

    addList.push_back(ComponentRequest { classID, scriptClass });
    return true;
}

Component* AddComponentUncheckedInternal(
    GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, VeltoStr* error)
{
    if (classID == kClassIDTransform && gameObject.QueryComponentExactTypeImplementation(kClassIDTransform) != nullptr)
    {
        Fail(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    // Only a component class can be attached; anything else would be treated as one.
    Object* produced = Object::IsDerivedFromClassID(classID, kClassIDComponent)
        ? Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault)
        : nullptr;
    if (produced == nullptr)
    {
        Fail(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    const int instanceID = component->GetInstanceID();
    component->Reset();
    gameObject.AddComponentInternal(component);

    if (classID == kClassIDMonoBehaviour)
    {
        if (ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge())
            bridge->AttachScript(*component, scriptClass);
        if (Object::IDToPointer(instanceID) == nullptr)
            return nullptr;
    }
    component->Reset();
    component->SmartReset();

    if (classID == kClassIDTransform || classID == kClassIDRectTransform)
    {
        gameObject.EnsureUniqueTransform(classID == kClassIDTransform, true);
        // A duplicate of the surviving class is merged away; the caller must not get it back.
        if (Object::IDToPointer(instanceID) == nullptr)
            return nullptr;
    }

    MessageData data;
    data.SetData(component, kClassIDComponent);
    gameObject.SendMessageAny(kDidAddComponent, data);
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}
} // namespace

// ---- creating ----

void SetNameAndResetGameObject(GameObject& gameObject, const char* name)
{
    gameObject.Reset();
    gameObject.SetName(name);
    gameObject.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

void ActivateGameObject(GameObject& gameObject, const char* name)
{
    SetNameAndResetGameObject(gameObject, name);
    gameObject.Activate();
}

void AddComponentsFromVAList(GameObject& gameObject, const char* firstComponentName, va_list list)
{
    for (const char* name = firstComponentName; name != nullptr; name = va_arg(list, const char*))
    {
        VeltoStr error;
        if (AddComponent(gameObject, name, &error) == nullptr)
            DebugStringToFile(error, 0, __FILE__, __LINE__, kLogModeError, gameObject.GetInstanceID());
    }
}

void AddComponents(GameObject& gameObject, const char* firstComponentName, ...)
{
    va_list list;
    va_start(list, firstComponentName);
    AddComponentsFromVAList(gameObject, firstComponentName, list);
    va_end(list);
}

namespace
{
GameObject& ProduceGameObject()
{
    GameObject* gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(gameObject);
    return *gameObject;
}
} // namespace

GameObject& CreateGameObjectWithVAList(const char* name, const char* firstComponentName, va_list list)
{
    GameObject& gameObject = ProduceGameObject();
    ActivateGameObject(gameObject, name);
    AddComponentsFromVAList(gameObject, firstComponentName, list);
    return gameObject;
}

GameObject& CreateGameObject(const char* name, const char* firstComponentName, ...)
{
    va_list list;
    va_start(list, firstComponentName);
    GameObject& gameObject = CreateGameObjectWithVAList(name, firstComponentName, list);
    va_end(list);
    return gameObject;
}

GameObject& CreateGameObjectWithHideFlags(
    const char* name, bool isActive, int hideFlags, const char* firstComponentName, ...)
{
    GameObject& gameObject = ProduceGameObject();
    gameObject.SetHideFlags(hideFlags);
    if (isActive)
        ActivateGameObject(gameObject, name);
    else
        SetNameAndResetGameObject(gameObject, name);
    va_list list;
    va_start(list, firstComponentName);
    AddComponentsFromVAList(gameObject, firstComponentName, list);
    va_end(list);
    return gameObject;
}

// ---- adding ----

Component* AddComponent(GameObject& gameObject, const char* className, VeltoStr* error)
{
    const char* name = className != nullptr ? className : "";
    const char kEnginePrefix[] = "VeltoEngine.";
    if (strncmp(name, kEnginePrefix, sizeof(kEnginePrefix) - 1) == 0)
        name += sizeof(kEnginePrefix) - 1;
    const int classID = Object::StringToClassID(name);
    if (classID >= 0 && Object::IsDerivedFromClassID(classID, kClassIDComponent))
        return AddComponent(gameObject, classID, nullptr, error);
    RuntimeScriptInfo script;
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (bridge != nullptr && bridge->FindRuntimeScriptByName(name, script) && script.scriptClass != nullptr)
        return AddComponent(gameObject, kClassIDMonoBehaviour, script.scriptClass, error);
    if (classID < 0)
        Fail(error, Format("Can't add component because class '%s' doesn't exist!", name));
    else
        Fail(error, Format("Can't add component because '%s' is not derived from Component.", name));
    return nullptr;
}

Component* AddComponent(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, VeltoStr* error)
{
    ComponentRequests addList(kMemTempAlloc);
    ComponentRequests pending(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, addList, pending, error))
        return nullptr;
    if (error != nullptr)
        error->clear();
    Component* component = nullptr;
    for (const ComponentRequest& request : addList)
    {
        VeltoStr stepError;
        component = AddComponentUnchecked(gameObject, request.classID, request.scriptClass, &stepError);
        if (error != nullptr)
            *error += stepError;
    }
    return component;
}

Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, VeltoStr* error)
{
    // A script class is attached through its runtime script when one is known.
    RuntimeScriptInfo script;
    ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge();
    if (scriptClass != nullptr && bridge != nullptr && bridge->FindRuntimeScriptForClass(scriptClass, script)
        && script.scriptClass != nullptr)
        scriptClass = script.scriptClass;
    return AddComponentUncheckedInternal(gameObject, classID, scriptClass, error);
}

Object* CreateScriptableObjectUnchecked(int classID, ScriptingClassPtr scriptClass, VeltoStr* error)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
    {
        Fail(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    const int instanceID = object->GetInstanceID();
    object->Reset();
    if (classID == kClassIDMonoBehaviour)
    {
        if (ScriptBehaviourBridge* bridge = GetScriptBehaviourBridge())
            bridge->AttachScript(*static_cast<Component*>(object), scriptClass);
        if (Object::IDToPointer(instanceID) == nullptr)
            return nullptr;
    }
    object->Reset();
    object->SmartReset();
    object->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return object;
}

bool WillAddComponentChangeTransform(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass)
{
    ComponentRequests addList(kMemTempAlloc);
    ComponentRequests pending(kMemTempAlloc);
    if (!CollectComponentsToAdd(gameObject, classID, scriptClass, addList, pending, nullptr))
        return false;
    for (const ComponentRequest& request : addList)
        if (request.classID == kClassIDTransform || request.classID == kClassIDRectTransform)
            return true;
    return false;
}
} // namespace Velto
