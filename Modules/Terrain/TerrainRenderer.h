#pragma once

#include "Modules/Terrain/Heightmap.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class TerrainData;

// One terrain's drawing state for one camera: the heightmap's patch pyramid, the lightmap values
// its patches carry and the neighbouring terrains' renderers for the same camera.
class TerrainRenderer
{
public:
    TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> data, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void SetLightmapIndices(uint32_t indices) { m_LightmapIndices = indices; }
    uint32_t GetLightmapIndices() const { return m_LightmapIndices; }
    void SetLightmapST(int type, const Vector4f& scaleOffset) { m_LightmapST[type & 1] = scaleOffset; }
    const Vector4f& GetLightmapST(int type) const { return m_LightmapST[type & 1]; }
    const Vector3f& GetTerrainPosition() const { return m_TerrainPosition; }
    TerrainData* GetTerrainData() const;

    void ReloadPrecomputedError();
    void ReloadBounds();
    void ReloadAll();

private:
    int m_TerrainInstanceID;
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainPosition;
    Vector4f m_LightmapST[2];
    uint32_t m_LightmapIndices;
};
