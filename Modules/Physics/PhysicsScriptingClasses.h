#pragma once

struct _MonoClass;
typedef struct _MonoClass MonoClass;

// The module's managed classes, looked up on first use and looked up again after the bridge
// clears its tables. A required class that is missing is logged when the table is built.
struct PhysicsScriptingClasses
{
    MonoClass* clothSphereColliderPair;
    MonoClass* collision;
    MonoClass* contactPoint;
    MonoClass* controllerColliderHit;
    MonoClass* raycastHit;
};

const PhysicsScriptingClasses& GetPhysicsScriptingClasses();
