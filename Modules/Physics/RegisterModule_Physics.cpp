// Entry point of the 3D physics module.
#include "Modules/Physics/RegisterModule_Physics.h"
#include "DynamicsBindings.gen.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/CharacterJoint.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/Collider.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/ConstantForce.h"
#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/SpringJoint.h"
#include "Modules/Physics/WheelCollider.h"
#include "Runtime/Objects/Managers/ModuleManager.h"

namespace
{
// Registers the physics classes with the class registry, in the module's class order: Rigidbody,
// PhysicsManager, Collider, Joint, HingeJoint, MeshCollider, BoxCollider, ConstantForce,
// PhysicMaterial, SphereCollider, CapsuleCollider, FixedJoint, CharacterController,
// CharacterJoint, SpringJoint, WheelCollider, ConfigurableJoint, Cloth.
void RegisterPhysicsClasses(ClassRegistrationContext*)
{
    RegisterClass_Rigidbody();
    RegisterClass_PhysicsManager();
    RegisterClass_Collider();
    RegisterClass_Joint();
    RegisterClass_HingeJoint();
    RegisterClass_MeshCollider();
    RegisterClass_BoxCollider();
    RegisterClass_ConstantForce();
    RegisterClass_PhysicMaterial();
    RegisterClass_SphereCollider();
    RegisterClass_CapsuleCollider();
    RegisterClass_FixedJoint();
    RegisterClass_CharacterController();
    RegisterClass_CharacterJoint();
    RegisterClass_SpringJoint();
    RegisterClass_WheelCollider();
    RegisterClass_ConfigurableJoint();
    RegisterClass_Cloth();
}

// Internal calls: ExportDynamicsBindings.
void RegisterPhysicsInternalCalls()
{
    ExportDynamicsBindings();
}

// Initialise: InitializePhysicsModule publishes IPhysics.
void InitializePhysicsModule()
{
    InstallPhysicsModule();
}

// Clean-up: CleanupPhysicsModule withdraws it.
void CleanupPhysicsModule()
{
    UninstallPhysicsModule();
}
} // namespace

void RegisterModule_Physics()
{
    ModuleManager::Get().RegisterModule(
        &RegisterPhysicsClasses, &RegisterPhysicsInternalCalls, &InitializePhysicsModule, &CleanupPhysicsModule);
}
