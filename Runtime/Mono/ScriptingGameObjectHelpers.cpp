#include "Runtime/Mono/ScriptingGameObjectHelpers.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/ScriptBehaviourBridge.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// The component's wrapper, or the refusal logged as a plain message naming the game object.
MonoObject* WrapperOrLoggedRefusal(Component* component, int gameObjectID, const VeltoStr& error)
{
    if (component != nullptr)
        return Scripting::ScriptingWrapperFor(component);
    // Adding can destroy the game object (a script's Awake may); then the message names nothing.
    const int context = Object::IDToPointer(gameObjectID) != nullptr ? gameObjectID : 0;
    if (!error.empty())
        DebugStringToFile(error.c_str(), 0, __FILE__, __LINE__, kLogModeLog, context);
    return nullptr;
}
} // namespace

GameObject* MonoCreateGameObject(const char* name)
{
    return &Velto::CreateGameObject(name != nullptr ? name : "New Game Object", "Transform", nullptr);
}

MonoObject* MonoAddComponent(GameObject& gameObject, const char* className)
{
    const int gameObjectID = gameObject.GetInstanceID();
    VeltoStr error;
    Component* component = Velto::AddComponent(gameObject, className, &error);
    return WrapperOrLoggedRefusal(component, gameObjectID, error);
}

MonoObject* MonoAddComponentWithType(GameObject& gameObject, MonoObject* systemType)
{
    MonoClass* klass = scripting_class_from_systemtypeinstance(systemType);
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type");
        return nullptr;
    }
    int classID = kClassIDMonoBehaviour;
    MonoClass* scriptClass = nullptr;
    if (scripting_class_is_subclass_of(klass, GetCoreScriptingClasses().monoBehaviour))
    {
        MonoScriptManager& scripts = GetMonoScriptManager();
        if (scripts.FindRuntimeScript(klass) == nullptr)
            CreateMonoScriptFromScriptingType(klass);
        scriptClass = klass;
    }
    else
    {
        classID = Object::StringToClassID(scripting_class_get_name(klass));
        if (classID < 0)
        {
            WarningString(Format(
                "AddComponent asking for \"%s\" which is not a Velto engine type.", scripting_class_get_name(klass)));
            return nullptr;
        }
    }
    const int gameObjectID = gameObject.GetInstanceID();
    VeltoStr error;
    Component* component
        = Velto::AddComponent(gameObject, classID, reinterpret_cast<ScriptingClassPtr>(scriptClass), &error);
    return WrapperOrLoggedRefusal(component, gameObjectID, error);
}
