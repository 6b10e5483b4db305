#include "Modules/Terrain/TerrainScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
TerrainScriptingClasses* s_TerrainScriptingClasses = nullptr;

void ClearTerrainScriptingClasses()
{
    VELTO_DELETE(s_TerrainScriptingClasses, kMemScriptManager);
    s_TerrainScriptingClasses = nullptr;
}
} // namespace

const TerrainScriptingClasses& GetTerrainScriptingClasses()
{
    if (s_TerrainScriptingClasses == nullptr)
    {
        s_TerrainScriptingClasses = VELTO_NEW(TerrainScriptingClasses, kMemScriptManager)();
        TerrainScriptingClasses& classes = *s_TerrainScriptingClasses;
        classes.detailPrototype = OptionalType("VeltoEngine.dll", "VeltoEngine", "DetailPrototype");
        classes.splatPrototype = OptionalType("VeltoEngine.dll", "VeltoEngine", "SplatPrototype");
        classes.terrain = OptionalType("VeltoEngine.dll", "VeltoEngine", "Terrain");
        classes.treeInstance = OptionalType("VeltoEngine.dll", "VeltoEngine", "TreeInstance");
        classes.treePrototype = OptionalType("VeltoEngine.dll", "VeltoEngine", "TreePrototype");
        SetupModuleScriptingClasses(nullptr, &ClearTerrainScriptingClasses);
    }
    return *s_TerrainScriptingClasses;
}
