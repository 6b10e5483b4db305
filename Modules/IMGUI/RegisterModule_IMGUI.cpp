// Entry point of the immediate-mode GUI module.
#include "Modules/IMGUI/RegisterModule_IMGUI.h"
#include "EventBindings.gen.h"
#include "GUIBindings.gen.h"
#include "GUILayoutUtilityBindings.gen.h"
#include "GUISkinBindings.gen.h"
#include "GUIStyleBindings.gen.h"
#include "GUIUtilityBindings.gen.h"
#include "Modules/IMGUI/IMGUIModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers no classes with the class registry.
void RegisterIMGUIClasses(ClassRegistrationContext*) { }

void RegisterIMGUIInternalCalls()
{
    ExportEventBindings();
    ExportGUIBindings();
    ExportGUILayoutUtilityBindings();
    ExportGUISkinBindings();
    ExportGUIStyleBindings();
    ExportGUIUtilityBindings();
}
} // namespace

void RegisterModule_IMGUI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterIMGUIClasses, &RegisterIMGUIInternalCalls, &InitializeIMGUIModule, &CleanupIMGUIModule);
}
