#include "Modules/Terrain/TerrainManager.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"

namespace
{
TerrainManager* s_TerrainManager = nullptr;
} // namespace

void InstallTerrainManager()
{
    if (s_TerrainManager == nullptr)
        s_TerrainManager = VELTO_NEW(TerrainManager, kMemTerrain)();
    SetITerrainManager(s_TerrainManager);
}

void UninstallTerrainManager()
{
    if (GetITerrainManager() == s_TerrainManager)
        SetITerrainManager(nullptr);
    VELTO_DELETE(s_TerrainManager, kMemTerrain);
    s_TerrainManager = nullptr;
}

void* TerrainManager::Heightmap_GetPxHeightField(Heightmap& heightmap)
{
    return heightmap.GetPxHeightField();
}

Vector3f TerrainManager::Heightmap_GetSize(Heightmap& heightmap)
{
    return heightmap.GetSize();
}

bool TerrainManager::GetInterpolatedHeight(
    const Object* terrain, const Vector3f& position, const Vector3f& offset, float& height)
{
    // The terrain is its data here; the renderer's terrain component will map onto the same.
    TerrainData* data = dynamic_pptr_cast<TerrainData>(const_cast<Object*>(terrain));
    if (data == nullptr)
        return false;
    Heightmap& heightmap = data->GetHeightmap();
    const Vector3f size = heightmap.GetSize();
    if (size.x <= 0.0f || size.z <= 0.0f)
        return false;
    const Vector3f local = position - offset;
    height = heightmap.GetInterpolatedHeight(local.x / size.x, local.z / size.z) + offset.y;
    return true;
}

const dynamic_array<Terrain*, 8>& TerrainManager::GetActiveTerrains()
{
    static dynamic_array<Terrain*, 8> s_None(kMemTerrain);
    return s_None;
}

AABB TerrainManager::GetWorldAABB(Terrain*)
{
    return AABB::zero;
}

AABB TerrainManager::GetWorldAABB(Velto::Component*)
{
    return AABB::zero;
}
