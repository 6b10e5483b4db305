#pragma once

#include "Runtime/Core/Interfaces/ITerrainManager.h"

// The terrain module's services for other modules. The height map's kit height field, its size
// and interpolated heights work; the rendering services answer empty until the terrain renderer
// exists.
class TerrainManager : public ITerrainManager
{
public:
    void* Heightmap_GetPxHeightField(Heightmap& heightmap) override;
    Vector3f Heightmap_GetSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(
        const Object* terrain, const Vector3f& position, const Vector3f& offset, float& height) override;
    void CullAllTerrains(Camera* camera, const CullingParameters& parameters) override { }
    void ClearLightmapsOnAllTerrains() override { }
    void AddTerrain(Terrain* terrain) override { }
    void RemoveTerrain(Terrain* terrain) override { }
    Terrain* GetActiveTerrain() override { return nullptr; }
    const dynamic_array<Terrain*, 8>& GetActiveTerrains() override;
    void UnloadTerrainsFromGfxDevice() override { }
    void ReloadTerrainsToGfxDevice() override { }
    Velto::Material* TryGetSplatBaseMaterial(Terrain* terrain) override { return nullptr; }
    const char* GetSplatBaseMaterialTextureName() override { return ""; }
    AABB GetWorldAABB(Terrain* terrain) override;
    AABB GetWorldAABB(Velto::Component* component) override;
    Mesh* GetEnlightenProxyMesh(Terrain* terrain) override { return nullptr; }
    void CollectTreeRenderers(
        const Camera* camera, dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds) override
    {
    }
    unsigned CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, unsigned capacity) override
    {
        return 0;
    }
    void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int offset, int count) override { }
    void OffsetLightmapIndices(RemapLightmapIndex remapFirst, RemapLightmapIndex remapSecond) override { }
    Velto::GameObject* CreateTerrainGameObject(TerrainData* data) override { return nullptr; }
    void ReconnectTerrainData() override { }
};

// The module's initialisation publishes one; its clean-up withdraws and frees it.
void InstallTerrainManager();
void UninstallTerrainManager();
