#include "Modules/UI/UIScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
UIScriptingClasses* s_UIScriptingClasses = nullptr;

void ClearUIScriptingClasses()
{
    VELTO_DELETE(s_UIScriptingClasses, kMemScriptManager);
    s_UIScriptingClasses = nullptr;
}
} // namespace

const UIScriptingClasses& GetUIScriptingClasses()
{
    if (s_UIScriptingClasses == nullptr)
    {
        s_UIScriptingClasses = VELTO_NEW(UIScriptingClasses, kMemScriptManager)();
        s_UIScriptingClasses->sendWillRenderCanvases
            = RequireMethod("VeltoEngine.dll", "VeltoEngine", "Canvas", "SendWillRenderCanvases");
        SetupModuleScriptingClasses(nullptr, &ClearUIScriptingClasses);
    }
    return *s_UIScriptingClasses;
}

const UIScriptingClasses* GetUIScriptingClassesIfScriptingRuns()
{
    if (GetCoreScriptingClassesIfBuilt() == nullptr)
        return nullptr;
    return &GetUIScriptingClasses();
}
