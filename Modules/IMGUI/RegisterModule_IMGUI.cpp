// Entry point of the immediate-mode GUI module.
#include "Modules/IMGUI/RegisterModule_IMGUI.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterIMGUIClasses(ClassRegistrationContext*) { }

// Internal calls: its binding exporters.
void RegisterIMGUIInternalCalls() { }
} // namespace

void RegisterModule_IMGUI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterIMGUIClasses, &RegisterIMGUIInternalCalls, &InitializeIMGUIModule, &CleanupIMGUIModule);
}
