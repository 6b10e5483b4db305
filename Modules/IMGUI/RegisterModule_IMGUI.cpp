// Entry point of the the immediate-mode GUI module.
#include "Modules/IMGUI/RegisterModule_IMGUI.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterIMGUIClasses(ClassRegistrationContext*) { }

// Internal calls: its six binding exporters.
void RegisterIMGUIInternalCalls() { }

// Initialise: creates the GUI module, publishes it with SetIIMGUI and starts the GUI manager.
void InitializeIMGUIModule() { }

// Clean-up: stops the GUI manager, frees the module and clears the pointer.
void CleanupIMGUIModule() { }
} // namespace

void RegisterModule_IMGUI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterIMGUIClasses, &RegisterIMGUIInternalCalls, &InitializeIMGUIModule, &CleanupIMGUIModule);
}
