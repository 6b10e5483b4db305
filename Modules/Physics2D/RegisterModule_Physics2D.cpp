// Entry point of the 2D physics module.
#include "Modules/Physics2D/RegisterModule_Physics2D.h"
#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/BuoyancyEffector2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/ConstantForce2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/FixedJoint2D.h"
#include "Modules/Physics2D/FrictionJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PlatformEffector2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/RelativeJoint2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/Physics2D/TargetJoint2D.h"
#include "Modules/Physics2D/WheelJoint2D.h"
#include "Physics2DBindings.gen.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the 2D physics classes in the module's class order: Physics2DSettings, Rigidbody2D,
// PhysicsMaterial2D, Collider2D, CircleCollider2D, PolygonCollider2D, BoxCollider2D,
// EdgeCollider2D, the joints, PhysicsUpdateBehaviour2D, ConstantForce2D and the effectors.
void RegisterPhysics2DClasses(ClassRegistrationContext*)
{
    RegisterClass_Physics2DSettings();
    RegisterClass_Rigidbody2D();
    RegisterClass_PhysicsMaterial2D();
    RegisterClass_Collider2D();
    RegisterClass_CircleCollider2D();
    RegisterClass_PolygonCollider2D();
    RegisterClass_BoxCollider2D();
    RegisterClass_EdgeCollider2D();
    RegisterClass_Joint2D();
    RegisterClass_AnchoredJoint2D();
    RegisterClass_DistanceJoint2D();
    RegisterClass_FrictionJoint2D();
    RegisterClass_HingeJoint2D();
    RegisterClass_RelativeJoint2D();
    RegisterClass_SliderJoint2D();
    RegisterClass_SpringJoint2D();
    RegisterClass_TargetJoint2D();
    RegisterClass_FixedJoint2D();
    RegisterClass_WheelJoint2D();
    RegisterClass_PhysicsUpdateBehaviour2D();
    RegisterClass_ConstantForce2D();
    RegisterClass_Effector2D();
    RegisterClass_AreaEffector2D();
    RegisterClass_BuoyancyEffector2D();
    RegisterClass_PointEffector2D();
    RegisterClass_PlatformEffector2D();
    RegisterClass_SurfaceEffector2D();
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
