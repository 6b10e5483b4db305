#include "Modules/TerrainPhysics/TerrainPhysicsModule.h"

#include "Modules/Terrain/TerrainData.h"
#include "Modules/TerrainPhysics/TerrainCollider.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

namespace
{
TerrainPhysicsModule* s_TerrainPhysicsModule = nullptr;
} // namespace

void SetupTerrainPhysicsModule()
{
    if (s_TerrainPhysicsModule == nullptr)
        s_TerrainPhysicsModule = VELTO_NEW(TerrainPhysicsModule, kMemTerrainPhysics)();
    SetITerrainPhysics(s_TerrainPhysicsModule);
}

void CleanupTerrainPhysicsModule()
{
    if (GetITerrainPhysics() == s_TerrainPhysicsModule)
        SetITerrainPhysics(nullptr);
    VELTO_DELETE(s_TerrainPhysicsModule, kMemTerrainPhysics);
    s_TerrainPhysicsModule = nullptr;
}

void TerrainPhysicsModule::AttachTerrainCollider(Velto::GameObject& gameObject, TerrainData* terrainData)
{
    TerrainCollider* collider = dynamic_pptr_cast<TerrainCollider>(Velto::AddComponent(gameObject, "TerrainCollider"));
    if (collider != nullptr && terrainData != nullptr)
        collider->SetTerrainData(PPtr<TerrainData>(terrainData));
}
