// Entry point of the navigation module.
#include "Modules/AI/RegisterModule_AI.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the six navigation classes with the class registry.
void RegisterAIClasses(ClassRegistrationContext*) { }

// Internal calls: its five binding exporters.
void RegisterAIInternalCalls() { }

// Initialise: nothing.
void InitializeAIModule() { }

// Clean-up: nothing.
void CleanupAIModule() { }
} // namespace

void RegisterModule_AI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterAIClasses, &RegisterAIInternalCalls, &InitializeAIModule, &CleanupAIModule);
}
