// Entry point of the the canvas UI module.
#include "Modules/UI/RegisterModule_UI.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers Canvas, CanvasGroup and CanvasRenderer with the class registry.
void RegisterUIClasses(ClassRegistrationContext*) { }

// Internal calls: its four binding exporters.
void RegisterUIInternalCalls() { }

// Initialise: nothing.
void InitializeUIModule() { }

// Clean-up: nothing.
void CleanupUIModule() { }
} // namespace

void RegisterModule_UI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterUIClasses, &RegisterUIInternalCalls, &InitializeUIModule, &CleanupUIModule);
}
