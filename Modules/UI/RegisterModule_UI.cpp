// Entry point of the the canvas UI module.
#include "Modules/UI/RegisterModule_UI.h"
#include "CanvasGroupBindings.gen.h"
#include "CanvasRendererBindings.gen.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "RectTransformUtilBindings.gen.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "UICanvasBindings.gen.h"

namespace
{
// Registers CanvasRenderer, CanvasGroup, then Canvas with the class registry.
void RegisterUIClasses(ClassRegistrationContext*)
{
    RegisterClass_CanvasRenderer();
    RegisterClass_CanvasGroup();
    RegisterClass_Canvas();
}

// Internal calls: its binding exporters, in this order.
void RegisterUIInternalCalls()
{
    ExportCanvasGroupBindings();
    ExportCanvasRendererBindings();
    ExportUICanvasBindings();
    ExportRectTransformUtilBindings();
}

// Initialise: nothing; the canvas class's initialisation makes the canvas manager.
void InitializeUIModule() { }

// Clean-up: nothing.
void CleanupUIModule() { }
} // namespace

void RegisterModule_UI()
{
    ModuleManager::Get().RegisterModule(
        &RegisterUIClasses, &RegisterUIInternalCalls, &InitializeUIModule, &CleanupUIModule);
}
