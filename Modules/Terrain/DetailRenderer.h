#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include <map>

#include <cstdint>

class Camera;
class Mesh;
class TerrainData;
namespace Velto
{
class Material;
}

// One cached patch mesh of a render mode: built once, kept while its patch stays in range.
struct DetailPatchRender
{
    DetailPatchRender() = default;
    ~DetailPatchRender();
    DetailPatchRender(DetailPatchRender&& other) noexcept;
    DetailPatchRender& operator=(DetailPatchRender&& other) noexcept;
    DetailPatchRender(const DetailPatchRender&) = delete;
    DetailPatchRender& operator=(const DetailPatchRender&) = delete;

    Mesh* mesh = nullptr;
    bool isVisible = false;
    bool isMeshNull = false;
    bool inited = false;
    int lastUsed = 0;
    int x = 0;
    int z = 0;
};

// Draws a terrain's grass and detail meshes for one camera: builds the patches around the camera,
// culls them by distance and frustum, and hands the visible ones to the camera with the values
// that make grass wave, fade and face the camera.
class DetailRenderer
{
public:
    enum
    {
        kRenderModeCount = 3
    };
    static const char* const kShaderNames[kRenderModeCount];

    DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position);
    ~DetailRenderer();
    DetailRenderer(const DetailRenderer&) = delete;
    DetailRenderer& operator=(const DetailRenderer&) = delete;

    void Render(Camera& camera, float viewDistance, int layer, float density, bool collect);
    DetailPatchRender& GrabCachedPatch(int x, int z, int mode, float density);
    void ReloadDirtyDetails();
    void ReloadAllDetails();
    void Cleanup();

    uint16_t m_LightmapIndex[2] = { 0xFFFF, 0xFFFF };
    Vector4f m_LightmapST[2] = { Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0) };

    Velto::Material* GetMaterial(int mode) const { return m_Materials[mode]; }
    size_t GetCachedPatchCount(int mode) const { return m_Patches[mode].size(); }
    float GetWaveTime() const { return m_WaveTime; }

private:
    typedef std::map<uint32_t, DetailPatchRender> PatchMap;

    Velto::Material* m_Materials[kRenderModeCount] = {};
    PPtr<TerrainData> m_Database;
    Vector3f m_TerrainSize = Vector3f::zero;
    PatchMap m_Patches[kRenderModeCount];
    Vector3f m_Position;
    int m_RenderCount = 0;
    float m_WaveTime = 0.0f;
};
