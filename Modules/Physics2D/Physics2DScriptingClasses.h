#pragma once

struct _MonoClass;
typedef struct _MonoClass MonoClass;

// The module's managed classes, looked up on first use and looked up again after the bridge
// clears its tables.
struct Physics2DScriptingClasses
{
    MonoClass* collision;
    MonoClass* contactPoint;
    MonoClass* raycastHit;
};

const Physics2DScriptingClasses& GetPhysics2DScriptingClasses();
