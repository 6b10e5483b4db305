#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

class Object;
namespace Velto
{
class Component;
class GameObject;
} // namespace Velto

enum PrimitiveType
{
    kPrimitiveSphere = 0,
    kPrimitiveCapsule = 1,
    kPrimitiveCylinder = 2,
    kPrimitiveCube = 3,
    kPrimitivePlane = 4,
    kPrimitiveQuad = 5
};

// What building a primitive needs of game-object creation, built-in resources, meshes, physics and
// materials. Installed once those subsystems exist; without it no primitive can be made.
class PrimitiveServices
{
public:
    virtual ~PrimitiveServices() { }
    // A game object with the name, its Transform first, then the named components in order.
    virtual Velto::GameObject* CreateGameObject(const char* name, const char* const* componentNames, int count) = 0;
    // The built-in mesh resource of that file name, or null.
    virtual Object* GetBuiltinMesh(const char* fileName) = 0;
    virtual void SetSharedMesh(Velto::Component& meshFilter, Object* mesh) = 0;
    // Through the physics module interface; skipped by the implementation when physics is absent.
    virtual void SetCapsuleColliderHeight(Velto::Component& capsuleCollider, float height) = 0;
    // Lets the collider fit itself to the mesh.
    virtual void SmartResetObject(Velto::Component& collider) = 0;
    // The built-in default diffuse material, or null.
    virtual Object* GetDefaultDiffuseMaterial() = 0;
    virtual void SetMaterial(Velto::Component& renderer, Object* material, int index) = 0;
};

void SetPrimitiveServices(PrimitiveServices* services);
PrimitiveServices* GetPrimitiveServices();

// One of the six ready-made game objects (sphere, capsule, cylinder, cube, plane, quad) with its
// built-in mesh, a matching collider and a renderer with the default material; null for a kind
// outside 0-5.
Velto::GameObject* CreatePrimitive(int kind);
Velto::GameObject* CreatePrimitive(const VeltoStr& name, int kind);
