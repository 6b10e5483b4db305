// Entry point of the 2D physics module.
#include "Modules/Physics2D/RegisterModule_Physics2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DBindings.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the 2D physics classes in the module's class order: Physics2DSettings, Rigidbody2D,
// PhysicsMaterial2D, Collider2D, CircleCollider2D, PolygonCollider2D, BoxCollider2D,
// EdgeCollider2D, the joints, PhysicsUpdateBehaviour2D, ConstantForce2D and the effectors. Each
// takes its place here as it is built.
void RegisterPhysics2DClasses(ClassRegistrationContext*)
{
    RegisterClass_Physics2DSettings();
    RegisterClass_Rigidbody2D();
    RegisterClass_PhysicsMaterial2D();
    RegisterClass_Collider2D();
    RegisterClass_CircleCollider2D();
    RegisterClass_BoxCollider2D();
    RegisterClass_EdgeCollider2D();
}

// Internal calls: ExportPhysics2DBindings.
void RegisterPhysics2DInternalCalls()
{
    ExportPhysics2DBindings();
}

// Initialise: creates the 2D physics manager and publishes it with SetIPhysics2D.
void InitializePhysics2DModule()
{
    SetIPhysics2D(VELTO_NEW(Physics2DManager, kMemPhysics2D)());
}

// Clean-up: frees it and clears the pointer.
void CleanupPhysics2DModule()
{
    IPhysics2D* manager = GetIPhysics2D();
    SetIPhysics2D(nullptr);
    VELTO_DELETE(manager, kMemPhysics2D);
}
} // namespace

void RegisterModule_Physics2D()
{
    ModuleManager::Get().RegisterModule(&RegisterPhysics2DClasses, &RegisterPhysics2DInternalCalls,
        &InitializePhysics2DModule, &CleanupPhysics2DModule);
}
