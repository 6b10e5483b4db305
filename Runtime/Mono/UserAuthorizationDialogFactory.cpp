#include "Runtime/Mono/UserAuthorizationDialogFactory.h"

#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

namespace
{
const int kHideInHierarchy = 1;

class ScriptUserAuthorizationDialogFactory : public UserAuthorizationDialogFactory
{
public:
    bool CreateDialog(int& gameObjectInstanceID, int& scriptInstanceID) override
    {
        MonoClass* klass = OptionalType("VeltoEngine.dll", "VeltoEngine", "UserAuthorizationDialog");
        if (klass == nullptr)
            return false;
        if (GetMonoScriptManager().FindRuntimeScript(klass) == nullptr)
            CreateMonoScriptFromScriptingType(klass);
        Velto::GameObject& dialog = Velto::CreateGameObject("", "Transform", nullptr);
        dialog.SetHideFlags(kHideInHierarchy);
        Velto::Component* script
            = Velto::AddComponent(dialog, kClassIDMonoBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), nullptr);
        if (script == nullptr)
        {
            Velto::DestroyObjectHighLevel(&dialog);
            return false;
        }
        gameObjectInstanceID = dialog.GetInstanceID();
        scriptInstanceID = script->GetInstanceID();
        return true;
    }

    Object* ResolveDialogScript(int scriptInstanceID) override
    {
        Object* script = Object::IDToPointer(scriptInstanceID);
        return script != nullptr && script->IsDerivedFrom(kClassIDMonoBehaviour) ? script : nullptr;
    }

    void DestroyDialog(int gameObjectInstanceID) override
    {
        if (Object* dialog = Object::IDToPointer(gameObjectInstanceID))
            Velto::DestroyObjectHighLevel(dialog);
    }
};

ScriptUserAuthorizationDialogFactory s_Factory;
} // namespace

UserAuthorizationDialogFactory& GetScriptUserAuthorizationDialogFactory()
{
    return s_Factory;
}
