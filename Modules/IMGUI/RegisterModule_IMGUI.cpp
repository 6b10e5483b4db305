// Entry point of the immediate-mode GUI module.
#include "Modules/IMGUI/RegisterModule_IMGUI.h"
#include "EventBindings.gen.h"
#include "GUISkinBindings.gen.h"
#include "GUIUtilityBindings.gen.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterIMGUIClasses(ClassRegistrationContext*) { }

// The GUI, GUILayoutUtility and GUIStyle calls join once the controls that answer them exist.
void RegisterIMGUIInternalCalls()
{
    ExportEventBindings();
    ExportGUISkinBindings();
    ExportGUIUtilityBindings();
}
} // namespace

void RegisterModule_IMGUI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterIMGUIClasses, &RegisterIMGUIInternalCalls, &InitializeIMGUIModule, &CleanupIMGUIModule);
}
