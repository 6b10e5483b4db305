// Entry point of the text rendering module.
#include "Modules/TextRendering/RegisterModule_TextRendering.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextRenderingModule.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "TextRenderingBindings.gen.h"

namespace
{
// Registers Font, GUIText and TextMesh with the class registry.
void RegisterTextRenderingClasses(ClassRegistrationContext*)
{
    RegisterClass_Font();
    RegisterClass_GUIText();
    RegisterClass_TextMesh();
}

// Internal calls: ExportTextRenderingBindings.
void RegisterTextRenderingInternalCalls()
{
    ExportTextRenderingBindings();
}
} // namespace

// Initialise publishes ITextRendering and ties the text mesh cache and the atlases to the engine's
// life cycle; clean-up undoes it.
void RegisterModule_TextRendering()
{
    ModuleManager::Get().RegisterModule(&RegisterTextRenderingClasses, &RegisterTextRenderingInternalCalls,
        &TextRenderingPrivate::InitializeTextRenderingModule, &TextRenderingPrivate::CleanupTextRenderingModule);
}
