#pragma once

#include "Runtime/Meshes/Filter/MeshPrimitiveServices.h"

// The whole primitive service of the player: game objects made by component name, the physics
// module's capsule height, colliders fitted to their mesh and the default diffuse material on the
// renderer. The mesh renderer's class start installs it.
class RendererPrimitiveServices : public MeshPrimitiveServices
{
public:
    Velto::GameObject* CreateGameObject(const char* name, const char* const* componentNames, int count) override;
    // Skipped when no physics module is installed.
    void SetCapsuleColliderHeight(Velto::Component& capsuleCollider, float height) override;
    void SmartResetObject(Velto::Component& collider) override;
    Object* GetDefaultDiffuseMaterial() override;
    // Anything that is not a renderer, or an object that is not a material, is ignored.
    void SetMaterial(Velto::Component& renderer, Object* material, int index) override;
};

void InstallRendererPrimitiveServices();
// Takes the service down only when it is still the installed one.
void UninstallRendererPrimitiveServices();
