#include "Modules/Terrain/TerrainRenderer.h"

#include "Modules/Terrain/TerrainData.h"

TerrainRenderer::TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> data, const Vector3f& position)
    : m_TerrainInstanceID(terrainInstanceID)
    , m_TerrainData(data)
    , m_TerrainPosition(position)
    , m_LightmapIndices(0xFFFFFFFFu)
{
    m_LightmapST[0] = m_LightmapST[1] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
}

TerrainRenderer::~TerrainRenderer() = default;

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return dynamic_pptr_cast<TerrainData>(Object::IDToPointer(m_TerrainData.GetInstanceID()));
}

void TerrainRenderer::ReloadPrecomputedError() { }

void TerrainRenderer::ReloadBounds() { }

void TerrainRenderer::ReloadAll() { }
