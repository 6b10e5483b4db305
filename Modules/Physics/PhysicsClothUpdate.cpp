// The clothing scene's part of the frame, before the renderers draw.
#include "Modules/Physics/PhysicsManager.h"

#include "Platform/PhysicsKit/PxCloth.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"

void PhysicsManager::SkinnedClothUpdate()
{
    UpdateCloths();
    FinishUpdatingCloths();
}

void PhysicsManager::UpdateCloths()
{
    physx::PxScene* scene = GetClothingSceneIfCreated();
    if (scene == nullptr)
        return;
    // Skinning hands every visible cloth renderer's vertices to its cloth, then lists it.
    dynamic_array<SkinnedMeshRenderer*> skinned(kMemTempAlloc);
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &skinned);
    m_ClothRenderers.assign(skinned.begin(), skinned.end());
    if (scene->getNbActors(physx::PxActorTypeSelectionFlag::eCLOTH) != 0)
        SimulateClothingScene(*scene);
    else
        ReleaseClothingScene();
}

void PhysicsManager::FinishUpdatingCloths()
{
    // The renderers copy their simulated vertices to the device when they prepare their draws.
    m_ClothRenderers.clear();
    m_ClothRenderers.shrink_to_fit();
}
