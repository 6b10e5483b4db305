#pragma once

#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"

class IndexList;
struct RendererCullData;

// The terrain module's services for other modules: the active terrains, culled once per camera,
// and the height map's kit height field and heights. Details are not drawn yet.
// A camera's cull chooses every terrain's patches, then hands them to the camera to draw.
class TerrainManager : public ITerrainManager
{
public:
    // Listens for the cameras' culling output, so that visible trees take their wind.
    TerrainManager();
    ~TerrainManager() override;
    TerrainManager(const TerrainManager&) = delete;
    TerrainManager& operator=(const TerrainManager&) = delete;

    // The culling output of a camera: the visible tree renderers not yet processed this cull take
    // their wind.
    static void AfterCullingOutputReady(const IndexList* lists, const RendererCullData* data);
    const dynamic_array<uint8_t>& GetTreeRendererVisible() const { return m_TreeRendererVisible; }

    void* Heightmap_GetPxHeightField(Heightmap& heightmap) override;
    Vector3f Heightmap_GetSize(Heightmap& heightmap) override;
    bool GetInterpolatedHeight(
        const Object* terrain, const Vector3f& position, const Vector3f& offset, float& height) override;
    void CullAllTerrains(Camera* camera, const CullingParameters& parameters) override;
    void ClearLightmapsOnAllTerrains() override;
    void AddTerrain(Terrain* terrain) override;
    void RemoveTerrain(Terrain* terrain) override;
    Terrain* GetActiveTerrain() override;
    const dynamic_array<Terrain*, 8>& GetActiveTerrains() override;
    void UnloadTerrainsFromGfxDevice() override { }
    void ReloadTerrainsToGfxDevice() override { }
    Velto::Material* TryGetSplatBaseMaterial(Terrain* terrain) override;
    const char* GetSplatBaseMaterialTextureName() override { return "_MainTex"; }
    AABB GetWorldAABB(Terrain* terrain) override;
    AABB GetWorldAABB(Velto::Component* component) override;
    Mesh* GetEnlightenProxyMesh(Terrain* terrain) override { return nullptr; }
    void CollectTreeRenderers(
        const Camera* camera, dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds) override;
    // The LOD group managers of the camera's tree renderers that have LOD-group trees.
    unsigned CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, unsigned capacity) override;
    // Indices up to 0xFFFD move by their offsets; 0xFFFE and 0xFFFF stay.
    void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int staticOffset, int dynamicOffset) override;
    void OffsetLightmapIndices(RemapLightmapIndex remapStatic, RemapLightmapIndex remapDynamic) override;
    Velto::GameObject* CreateTerrainGameObject(TerrainData* data) override;
    void ReconnectTerrainData() override;

private:
    dynamic_array<Terrain*, 8> m_ActiveTerrains;
    // Per tree node of the last collection: already processed after culling.
    dynamic_array<uint8_t> m_TreeRendererVisible;
    bool m_CallbackRegistered;
};

// The module's initialisation publishes one; its clean-up withdraws and frees it.
void InstallTerrainManager();
void UninstallTerrainManager();
