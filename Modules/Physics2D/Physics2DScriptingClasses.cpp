#include "Modules/Physics2D/Physics2DScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
Physics2DScriptingClasses* s_Physics2DClasses = nullptr;

void ClearPhysics2DScriptingClasses()
{
    VELTO_DELETE(s_Physics2DClasses, kMemScriptManager);
    s_Physics2DClasses = nullptr;
}
} // namespace

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses()
{
    if (s_Physics2DClasses == nullptr)
    {
        s_Physics2DClasses = VELTO_NEW(Physics2DScriptingClasses, kMemScriptManager)();
        s_Physics2DClasses->collision = RequireType("VeltoEngine.dll", "VeltoEngine", "Collision2D");
        s_Physics2DClasses->contactPoint = OptionalType("VeltoEngine.dll", "VeltoEngine", "ContactPoint2D");
        s_Physics2DClasses->raycastHit = OptionalType("VeltoEngine.dll", "VeltoEngine", "RaycastHit2D");
        SetupModuleScriptingClasses(nullptr, &ClearPhysics2DScriptingClasses);
    }
    return *s_Physics2DClasses;
}
