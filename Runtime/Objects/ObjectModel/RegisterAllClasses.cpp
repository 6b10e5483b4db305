#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"

#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
// The player's settings managers join the one ordered class list.
#include "Runtime/Player/BuildSettings.h" // layer-waiver: the one ordered list of every core class
#include "Runtime/Player/PlayerSettings.h" // layer-waiver: the one ordered list of every core class

void RegisterAllClasses()
{
    // The core classes' RegisterClass_ functions join this list, in table order, as their
    // subsystems provide them.
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_LevelGameManager();
    RegisterClass_Transform();
    RegisterClass_GlobalGameManager();
    RegisterClass_Behaviour();
    RegisterClass_GameManager();
    RegisterClass_EditorExtension();
    RegisterClass_TagManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_PlayerSettings();
    RegisterClass_NamedObject();
    RegisterClass_BuildSettings();
    RegisterClass_RectTransform();

    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    ClassRegistrationContext context;
    modules.GetRegisterClassesCallbacks().Invoke(&context);
}
