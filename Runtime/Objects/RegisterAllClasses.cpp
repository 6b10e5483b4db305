#include "Runtime/Objects/RegisterAllClasses.h"

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ModuleManager.h"

void RegisterAllClasses()
{
    // The core classes' RegisterClass_ functions join this list, in table order, as their
    // subsystems provide them.

    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    ClassRegistrationContext context;
    modules.GetRegisterClassesCallbacks().Invoke(&context);
}
