#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
PrimitiveServices* s_Services = nullptr;

struct PrimitiveDescription
{
    const char* name;
    const char* collider;
    const char* mesh;
};

const PrimitiveDescription kPrimitives[] = {
    { "Sphere", "SphereCollider", "New-Sphere.fbx" },
    { "Capsule", "CapsuleCollider", "New-Capsule.fbx" },
    { "Cylinder", "CapsuleCollider", "New-Cylinder.fbx" },
    { "Cube", "BoxCollider", "Cube.fbx" },
    { "Plane", "MeshCollider", "New-Plane.fbx" },
    { "Quad", "MeshCollider", "Quad.fbx" },
};
const int kPrimitiveCount = static_cast<int>(sizeof(kPrimitives) / sizeof(kPrimitives[0]));

const float kCapsuleHeight = 2.0f;

bool IsValidKind(int kind)
{
    return kind >= 0 && kind < kPrimitiveCount;
}
} // namespace

void SetPrimitiveServices(PrimitiveServices* services)
{
    s_Services = services;
}

PrimitiveServices* GetPrimitiveServices()
{
    return s_Services;
}

Velto::GameObject* CreatePrimitive(int kind)
{
    if (!IsValidKind(kind))
        return nullptr;
    return CreatePrimitive(VeltoStr(kPrimitives[kind].name), kind);
}

Velto::GameObject* CreatePrimitive(const VeltoStr& name, int kind)
{
    if (!IsValidKind(kind) || s_Services == nullptr)
        return nullptr;
    const PrimitiveDescription& description = kPrimitives[kind];

    const char* const components[] = { "MeshFilter", description.collider, "MeshRenderer" };
    Velto::GameObject* gameObject = s_Services->CreateGameObject(name.c_str(), components, 3);
    if (gameObject == nullptr)
        return nullptr;

    if (Velto::Component* filter = gameObject->QueryComponentImplementation(kClassIDMeshFilter))
        s_Services->SetSharedMesh(*filter, s_Services->GetBuiltinMesh(description.mesh));

    switch (kind)
    {
    case kPrimitiveCapsule:
    case kPrimitiveCylinder:
        if (Velto::Component* capsule = gameObject->QueryComponentExactTypeImplementation(kClassIDCapsuleCollider))
            s_Services->SetCapsuleColliderHeight(*capsule, kCapsuleHeight);
        break;
    case kPrimitiveCube:
    case kPrimitivePlane:
    case kPrimitiveQuad:
        if (Velto::Component* collider = gameObject->QueryComponentImplementation(kClassIDCollider))
            s_Services->SmartResetObject(*collider);
        break;
    default:
        break; // the sphere's collider keeps its defaults
    }

    if (Velto::Component* renderer = gameObject->QueryComponentImplementation(kClassIDRenderer))
        s_Services->SetMaterial(*renderer, s_Services->GetDefaultDiffuseMaterial(), 0);
    return gameObject;
}
