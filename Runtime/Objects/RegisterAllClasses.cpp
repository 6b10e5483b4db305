#include "Runtime/Objects/RegisterAllClasses.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/ModuleManager.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TagManager.h"

void RegisterAllClasses()
{
    // The core classes' RegisterClass_ functions join this list, in table order, as their
    // subsystems provide them.
    RegisterClass_LevelGameManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_GameManager();
    RegisterClass_EditorExtension();
    RegisterClass_TagManager();
    RegisterClass_NamedObject();

    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    ClassRegistrationContext context;
    modules.GetRegisterClassesCallbacks().Invoke(&context);
}
