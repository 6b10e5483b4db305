#include "Modules/Physics/PhysicsScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
PhysicsScriptingClasses* s_PhysicsClasses = nullptr;

void ClearPhysicsScriptingClasses()
{
    VELTO_DELETE(s_PhysicsClasses, kMemScriptManager);
    s_PhysicsClasses = nullptr;
}
} // namespace

const PhysicsScriptingClasses& GetPhysicsScriptingClasses()
{
    if (s_PhysicsClasses == nullptr)
    {
        s_PhysicsClasses = VELTO_NEW(PhysicsScriptingClasses, kMemScriptManager)();
        s_PhysicsClasses->clothSphereColliderPair
            = OptionalType("VeltoEngine.dll", "VeltoEngine", "ClothSphereColliderPair");
        s_PhysicsClasses->collision = RequireType("VeltoEngine.dll", "VeltoEngine", "Collision");
        s_PhysicsClasses->contactPoint = OptionalType("VeltoEngine.dll", "VeltoEngine", "ContactPoint");
        s_PhysicsClasses->controllerColliderHit
            = RequireType("VeltoEngine.dll", "VeltoEngine", "ControllerColliderHit");
        s_PhysicsClasses->raycastHit = OptionalType("VeltoEngine.dll", "VeltoEngine", "RaycastHit");
        SetupModuleScriptingClasses(nullptr, &ClearPhysicsScriptingClasses);
    }
    return *s_PhysicsClasses;
}
