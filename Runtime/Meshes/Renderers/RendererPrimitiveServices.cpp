#include "Runtime/Meshes/Renderers/RendererPrimitiveServices.h"

#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"

namespace
{
RendererPrimitiveServices s_RendererPrimitiveServices;
} // namespace

Velto::GameObject* RendererPrimitiveServices::CreateGameObject(
    const char* name, const char* const* componentNames, int count)
{
    Velto::GameObject& gameObject = Velto::CreateGameObject(name, "Transform", nullptr);
    for (int i = 0; i < count; ++i)
    {
        // A class this player lacks (a collider without the physics module) is logged and the
        // primitive is made without it.
        VeltoStr error;
        if (Velto::AddComponent(gameObject, componentNames[i], &error) == nullptr)
            DebugStringToFile(error, 0, __FILE__, __LINE__, kLogModeError, gameObject.GetInstanceID());
    }
    return &gameObject;
}

void RendererPrimitiveServices::SetCapsuleColliderHeight(Velto::Component& capsuleCollider, float height)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || !capsuleCollider.IsDerivedFrom(kClassIDCapsuleCollider))
        return;
    // The collider's class belongs to the physics module, which this layer reaches only through
    // its interface; a component is the first base of every collider, so the address is the same.
    physics->CapsuleColliderSetHeight(reinterpret_cast<CapsuleCollider&>(capsuleCollider), height);
}

void RendererPrimitiveServices::SmartResetObject(Velto::Component& collider)
{
    Velto::SmartResetObject(collider);
}

Object* RendererPrimitiveServices::GetDefaultDiffuseMaterial()
{
    return Velto::Material::GetDefaultDiffuseMaterial();
}

void RendererPrimitiveServices::SetMaterial(Velto::Component& renderer, Object* material, int index)
{
    if (!renderer.IsDerivedFrom(kClassIDRenderer))
        return;
    if (material != nullptr && !material->IsDerivedFrom(kClassIDMaterial))
        return;
    static_cast<Renderer&>(renderer).SetMaterial(PPtr<Velto::Material>(static_cast<Velto::Material*>(material)), index);
}

void InstallRendererPrimitiveServices()
{
    SetPrimitiveServices(&s_RendererPrimitiveServices);
}

void UninstallRendererPrimitiveServices()
{
    if (GetPrimitiveServices() == &s_RendererPrimitiveServices)
        SetPrimitiveServices(nullptr);
}
