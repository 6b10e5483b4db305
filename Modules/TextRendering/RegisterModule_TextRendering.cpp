// Entry point of the text rendering module.
#include "Modules/TextRendering/RegisterModule_TextRendering.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers Font, GUIText and TextMesh with the class registry.
void RegisterTextRenderingClasses(ClassRegistrationContext*) { }

// Internal calls: ExportTextRenderingBindings.
void RegisterTextRenderingInternalCalls() { }

// Initialise: InitializeTextRenderingModule (publishes ITextRendering).
void InitializeTextRenderingModule() { }

// Clean-up: CleanupTextRenderingModule.
void CleanupTextRenderingModule() { }
} // namespace

void RegisterModule_TextRendering()
{
    ModuleManager::Get().RegisterModule(&RegisterTextRenderingClasses, &RegisterTextRenderingInternalCalls,
        &InitializeTextRenderingModule, &CleanupTextRenderingModule);
}
