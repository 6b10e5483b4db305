#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"

#include <cstdarg>
#include <cstdint>

class Object;
struct MessageIdentifier;
struct MessageData;

// The user-level operations on game objects as scripts, the player and the modules call them.
// Refused operations never throw: adding returns null with the reason in the optional error
// string; destroying logs the reason as an error and leaves the object alone.
namespace Velto
{
class GameObject;
class Component;
class Transform;

// ---- creating ----

// An active game object with the named components (class or script names, ended by null).
GameObject& CreateGameObject(const char* name, const char* firstComponentName, ...);
GameObject& CreateGameObjectWithHideFlags(
    const char* name, bool isActive, int hideFlags, const char* firstComponentName, ...);
GameObject& CreateGameObjectWithVAList(const char* name, const char* firstComponentName, va_list list);
// Reset, name, awake as created from code, then activate.
void ActivateGameObject(GameObject& gameObject, const char* name);
// The same without activating.
void SetNameAndResetGameObject(GameObject& gameObject, const char* name);
// Adds by name; each failure is logged as an error and the next name is tried.
void AddComponentsFromVAList(GameObject& gameObject, const char* firstComponentName, va_list list);
void AddComponents(GameObject& gameObject, const char* firstComponentName, ...);

// ---- adding ----

// Adds the component and, before it, everything it requires; null when refused.
Component* AddComponent(
    GameObject& gameObject, int classID, ScriptingClassPtr scriptClass = nullptr, VeltoStr* error = nullptr);
// By class name (a leading "VeltoEngine." is skipped) or script name.
Component* AddComponent(GameObject& gameObject, const char* className, VeltoStr* error = nullptr);
// One component, without requirement or conflict checks.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass, VeltoStr* error);
Object* CreateScriptableObjectUnchecked(int classID, ScriptingClassPtr scriptClass, VeltoStr* error);
// True for a concrete class; for an abstract one false, with the reason naming the concrete
// classes derived from it that the game object could be given instead.
bool CheckForAbstractClass(GameObject& gameObject, int classID, VeltoStr* error);
// Whether adding the class with its requirements would add a Transform or RectTransform.
bool WillAddComponentChangeTransform(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass);

// ---- removing and destroying ----

bool CanRemoveComponent(Component& component, VeltoStr* error);
// Whether the component may go when a component of replacementClassID (-1: none) takes its place.
bool CanReplaceComponent(Component& component, int replacementClassID, VeltoStr* error);
// Destroys the way scripts do: a game object with its whole hierarchy, or one component.
void DestroyObjectHighLevel(Object* object, bool skipDependencyCheck = false);
void DestroyGameObjectHierarchy(GameObject& gameObject);
void DestroyTransformComponentAndChildHierarchy(Transform& transform);
// Deletes without messages or destruction notices (the objects stay in their files).
void UnloadGameObjectAndComponents(GameObject& gameObject);
void UnloadGameObjectHierarchy(GameObject& gameObject);

// ---- finding ----

GameObject* FindGameObjectWithTag(uint32_t tag);
void FindGameObjectsWithTag(uint32_t tag, dynamic_array<GameObject*>& result);
// The Camera of the first "MainCamera" game object whose Camera is enabled.
Component* FindMainCamera();
Component* GetComponentWithScript(GameObject& gameObject, int classID, ScriptingClassPtr scriptClass);
Component* FindAncestorComponentExactTypeImpl(GameObject& gameObject, int classID);
Component* FindAncestorComponentImpl(GameObject& gameObject, int classID);
void GetComponentsInChildren(
    GameObject& gameObject, bool includeInactive, int classID, dynamic_array<Component*>& result);
// Every derived component of the subtree, whatever the active state.
void GetComponentsInChildrenImpl(GameObject& gameObject, int classID, dynamic_array<Component*>& result);
void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data);

// Whether a behaviour-like component (a Camera) is enabled. The behaviour layer installs the
// answer; until then every component counts as enabled.
typedef bool (*ComponentEnabledQuery)(Component& component);
void SetComponentEnabledQuery(ComponentEnabledQuery query);

// ---- naming ----

// A script behaviour's class name with " (Script)", else the class name.
VeltoStr GetComponentOrScriptName(Component& component);
VeltoStr VeltoObjectToString(Object* object);
VeltoStr GetSceneHierarchyPath(Object* object);
VeltoStr GetSceneHierarchyPathDescriptive(Object* object);

// ---- other ----

void SmartResetObject(Object& object);
void GiveDebuggerChanceToAttachIfRequired();
bool GetDebuggerChanceToAttachRequested();
} // namespace Velto
