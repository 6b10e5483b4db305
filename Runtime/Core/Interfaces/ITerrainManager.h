#pragma once

#include <cstddef>

class Object;
class Camera;
class Terrain;
class TerrainData;
class Heightmap;
class Vector3f;
class AABB;
class AwakeFromLoadQueue;
class LODGroupManager;
struct CullingParameters;
struct SceneNode;
namespace Velto
{
class Component;
class GameObject;
class Material;
} // namespace Velto
class Mesh;
template<typename T, size_t Alignment>
class dynamic_array;
typedef int (*RemapLightmapIndex)(int index);

// Published by the terrain module while it is initialised; null otherwise.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() { }
    virtual void* Heightmap_GetPxHeightField(Heightmap& heightmap) = 0;
    virtual Vector3f Heightmap_GetSize(Heightmap& heightmap) = 0;
    virtual bool GetInterpolatedHeight(
        const Object* terrain, const Vector3f& position, const Vector3f& offset, float& height)
        = 0;
    virtual void CullAllTerrains(Camera* camera, const CullingParameters& parameters) = 0;
    virtual void ClearLightmapsOnAllTerrains() = 0;
    virtual void AddTerrain(Terrain* terrain) = 0;
    virtual void RemoveTerrain(Terrain* terrain) = 0;
    virtual Terrain* GetActiveTerrain() = 0;
    virtual const dynamic_array<Terrain*, 8>& GetActiveTerrains() = 0;
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    virtual Velto::Material* TryGetSplatBaseMaterial(Terrain* terrain) = 0;
    virtual const char* GetSplatBaseMaterialTextureName() = 0;
    virtual AABB GetWorldAABB(Terrain* terrain) = 0;
    virtual AABB GetWorldAABB(Velto::Component* component) = 0;
    virtual Mesh* GetEnlightenProxyMesh(Terrain* terrain) = 0;
    virtual void CollectTreeRenderers(
        const Camera* camera, dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds)
        = 0;
    virtual unsigned CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, unsigned capacity) = 0;
    virtual void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int offset, int count) = 0;
    virtual void OffsetLightmapIndices(RemapLightmapIndex remapFirst, RemapLightmapIndex remapSecond) = 0;
    virtual Velto::GameObject* CreateTerrainGameObject(TerrainData* data) = 0;
    virtual void ReconnectTerrainData() = 0;
};

ITerrainManager* GetITerrainManager();
void SetITerrainManager(ITerrainManager* value);
