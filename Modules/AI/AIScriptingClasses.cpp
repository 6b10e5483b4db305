#include "Modules/AI/AIScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
AIScriptingClasses* s_AIScriptingClasses = nullptr;

void ClearAIScriptingClasses()
{
    VELTO_DELETE(s_AIScriptingClasses, kMemScriptManager);
    s_AIScriptingClasses = nullptr;
}
} // namespace

const AIScriptingClasses& GetAIScriptingClasses()
{
    if (s_AIScriptingClasses == nullptr)
    {
        s_AIScriptingClasses = VELTO_NEW(AIScriptingClasses, kMemScriptManager)();
        s_AIScriptingClasses->navMeshTriangulation
            = OptionalType("VeltoEngine.dll", "VeltoEngine", "NavMeshTriangulation");
        SetupModuleScriptingClasses(nullptr, &ClearAIScriptingClasses);
    }
    return *s_AIScriptingClasses;
}
