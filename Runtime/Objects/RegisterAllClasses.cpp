#include "Runtime/Objects/RegisterAllClasses.h"

#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ModuleManager.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/RectTransform.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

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
    RegisterClass_NamedObject();
    RegisterClass_RectTransform();

    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    ClassRegistrationContext context;
    modules.GetRegisterClassesCallbacks().Invoke(&context);
}
