#include "Modules/Terrain/DetailRenderer.h"

#include "Modules/Terrain/SplatMaterials.h"
#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"

#include <algorithm>
#include <cmath>

const char* const DetailRenderer::kShaderNames[kRenderModeCount]
    = { "Hidden/TerrainEngine/Details/BillboardWavingDoublePass", "Hidden/TerrainEngine/Details/Vertexlit",
          "Hidden/TerrainEngine/Details/WavingDoublePass" };

namespace
{
const int kDetailMaterialHideFlags = 61;

struct DetailPropertyNames
{
    typedef RavidoDev::FastPropertyName Name;
    Name mainTex = Name("_MainTex");
    Name cutoff = Name("_Cutoff");
    Name maxDistanceSqr = Name("_maxDistanceSqr");
    Name cameraPosition = Name("_CameraPosition");
    Name waveAndDistance = Name("_WaveAndDistance");
    Name wavingTint = Name("_WavingTint");
    Name cameraRight = Name("_CameraRight");
    Name cameraUp = Name("_CameraUp");
};

const DetailPropertyNames& DetailNames()
{
    static const DetailPropertyNames s_Names;
    return s_Names;
}

Shader* FindDetailShader(const char* name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// A patch coordinate of a float, kept within reach of the grid (a camera far away, or a distance
// that is no number, must not overflow the conversion).
int DetailPatchCoordinate(float value)
{
    const float kReach = 1.0e6f;
    return value >= -kReach ? static_cast<int>(std::min(value, kReach)) : static_cast<int>(-kReach);
}

// Floor as the patch grid wants it: truncation after pulling negative values down by just under 1.
int DetailFloor(float value)
{
    return DetailPatchCoordinate(value < 0.0f ? value - 0.99999994f : value);
}

void DestroyPatchMesh(Mesh*& mesh)
{
    if (mesh != nullptr)
        DestroySingleObject(mesh);
    mesh = nullptr;
}
} // namespace

DetailPatchRender::~DetailPatchRender()
{
    DestroyPatchMesh(mesh);
}

DetailPatchRender::DetailPatchRender(DetailPatchRender&& other) noexcept
{
    *this = std::move(other);
}

DetailPatchRender& DetailPatchRender::operator=(DetailPatchRender&& other) noexcept
{
    if (this != &other)
    {
        DestroyPatchMesh(mesh);
        mesh = other.mesh;
        other.mesh = nullptr;
        isVisible = other.isVisible;
        isMeshNull = other.isMeshNull;
        inited = other.inited;
        lastUsed = other.lastUsed;
        x = other.x;
        z = other.z;
    }
    return *this;
}

DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& position)
    : m_Database(terrainData)
    , m_Position(position)
{
    bool fellBack = false;
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        Shader* shader = FindDetailShader(kShaderNames[mode]);
        if (shader == nullptr)
        {
            fellBack = true;
            shader = FindDetailShader("Diffuse");
        }
        m_Materials[mode] = Velto::Material::CreateMaterial(shader, kDetailMaterialHideFlags);
        if (m_Materials[mode] != nullptr)
            m_Materials[mode]->SetFloat(DetailNames().cutoff, 0.375f);
    }
    if (fellBack)
        ErrorString(SplatMaterials::kErrorMissingShaders);
}

DetailRenderer::~DetailRenderer()
{
    Cleanup();
}

void DetailRenderer::Cleanup()
{
    for (Velto::Material*& material : m_Materials)
    {
        if (material != nullptr)
            DestroySingleObject(material);
        material = nullptr;
    }
    for (PatchMap& patches : m_Patches)
        for (auto& entry : patches)
        {
            DestroyPatchMesh(entry.second.mesh);
            entry.second.inited = false;
        }
}

DetailPatchRender& DetailRenderer::GrabCachedPatch(int x, int z, int mode, float density)
{
    TerrainData* data = m_Database;
    const int count = data != nullptr ? data->GetDetailDatabase().GetPatchCount() : 0;
    DetailPatchRender& render = m_Patches[mode][static_cast<uint32_t>(x + z * count)];
    if (!render.inited && data != nullptr)
    {
        render.mesh = data->GetDetailDatabase().BuildMesh(x, z, m_TerrainSize, mode, density);
        render.isMeshNull = render.mesh == nullptr;
        render.x = x;
        render.z = z;
        render.inited = true;
    }
    render.lastUsed = m_RenderCount;
    return render;
}

void DetailRenderer::ReloadDirtyDetails()
{
    TerrainData* data = m_Database;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    for (PatchMap& patches : m_Patches)
        for (PatchMap::iterator it = patches.begin(); it != patches.end();)
        {
            if (details.IsPatchDirty(it->second.x, it->second.z))
                it = patches.erase(it);
            else
                ++it;
        }
}

void DetailRenderer::ReloadAllDetails()
{
    for (PatchMap& patches : m_Patches)
        patches.clear();
}

void DetailRenderer::Render(Camera& camera, float viewDistance, int layer, float density, bool collect)
{
    density = density >= 0.0f ? std::min(density, 1.0f) : 0.0f;
    TerrainData* data = m_Database;
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    if (IsWorldPlaying())
    {
        if (const TimeManager* time = GetTimeManagerPtr())
            m_WaveTime += time->GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    }
    ++m_RenderCount;
    m_TerrainSize = data->GetHeightmap().GetSize();
    const int P = details.GetPatchCount();
    if (P == 0 || !(m_TerrainSize.x > 0.0f) || !(m_TerrainSize.z > 0.0f) || !(viewDistance > 0.0f))
        return;
    details.UpdateDetailPrototypesIfDirty();
    const DetailPropertyNames& names = DetailNames();
    for (Velto::Material* material : m_Materials)
        if (material != nullptr && material->HasProperty(names.mainTex))
            material->SetTexture(names.mainTex, details.GetAtlasTexture());

    const Vector3f c = camera.GetPosition() - m_Position;
    const int cx = DetailFloor(c.x * P / m_TerrainSize.x + 0.5f);
    const int cz = DetailFloor(c.z * P / m_TerrainSize.z + 0.5f);
    const int rx = DetailPatchCoordinate(std::ceil(P * viewDistance / m_TerrainSize.x)) + 1;
    const int rz = DetailPatchCoordinate(std::ceil(P * viewDistance / m_TerrainSize.z)) + 1;
    const int minX = std::min(std::max(cx - rx, 0), P - 1), maxX = std::min(std::max(cx + rx, 0), P - 1);
    const int minZ = std::min(std::max(cz - rz, 0), P - 1), maxZ = std::min(std::max(cz + rz, 0), P - 1);

    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    bool modeEnabled[kRenderModeCount];
    for (int mode = 0; mode < kRenderModeCount; ++mode)
        modeEnabled[mode] = m_Materials[mode] != nullptr;
    Shader* billboard = m_Materials[0] != nullptr ? m_Materials[0]->GetShader() : nullptr;
    if (billboard == nullptr || !billboard->IsSupported())
        modeEnabled[0] = false;

    const float maxDistanceSqr = viewDistance * viewDistance;
    auto test = [&](int x, int z, bool inRange)
    {
        if (details.IsPatchEmpty(x, z))
            return;
        for (int mode = 0; mode < kRenderModeCount; ++mode)
        {
            if (!modeEnabled[mode])
                continue;
            DetailPatchRender& render = GrabCachedPatch(x, z, mode, density);
            render.isVisible = false;
            if (!inRange || render.mesh == nullptr)
                continue;
            const AABB& bounds = render.mesh->GetBounds();
            Vector3f closest;
            float sqrDistance;
            CalculateClosestPoint(c, bounds, closest, sqrDistance);
            render.isVisible = sqrDistance <= maxDistanceSqr
                && IntersectAABBFrustumFull(AABB(bounds.GetCenter() + m_Position, bounds.GetExtent()), planes);
        }
    };
    if (collect)
    {
        for (int z = minZ; z <= maxZ; ++z)
            for (int x = minX; x <= maxX; ++x)
                test(x, z, true);
    }
    else
    {
        for (int z = 0; z < P; ++z)
            for (int x = 0; x < P; ++x)
                test(x, z, x <= maxX && z <= maxZ);
    }

    // World up seen in the camera's view plane, the camera's back, and the right between them.
    Vector3f up(0.0f, 1.0f, 0.0f);
    Vector3f back(0.0f, 0.0f, -1.0f);
    if (const Velto::Transform* transform
        = camera.GetGameObjectPtr() != nullptr ? camera.GetGameObject().QueryComponentTransform() : nullptr)
    {
        Vector3f viewUp = transform->InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        viewUp.z = 0.0f;
        up = NormalizeSafe(transform->TransformDirection(viewUp));
        back = transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f));
    }
    const Vector3f right = NormalizeSafe(Cross(back, up));

    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    for (int mode = 0; mode < kRenderModeCount; ++mode)
    {
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.ReservePropertyCount(6);
        sheet.SetFloat(names.maxDistanceSqr, maxDistanceSqr);
        sheet.SetVector(names.cameraPosition, Vector4f(c.x, c.y, c.z, 1.0f / maxDistanceSqr));
        sheet.SetVector(names.waveAndDistance,
            Vector4f(m_WaveTime, details.GetWavingGrassSpeed() * 0.4f,
                mode == 1 ? 0.0f : details.GetWavingGrassAmount() * 6.0f, maxDistanceSqr));
        const ColorRGBAf& tint = details.GetWavingGrassTint();
        sheet.SetVector(names.wavingTint, Vector4f(tint.r, tint.g, tint.b, tint.a), true);
        sheet.SetVector(names.cameraRight, Vector4f(right.x, right.y, right.z, 0.0f));
        sheet.SetVector(names.cameraUp, Vector4f(up.x, up.y, up.z, 0.0f));
        // Renderers take a sheet by its hash: one never computed would look like theirs and not be copied.
        sheet.ComputeHash();
        for (auto& entry : m_Patches[mode])
        {
            DetailPatchRender& render = entry.second;
            if (!render.isVisible || render.mesh == nullptr)
                continue;
            MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(matrix, render.mesh,
                PPtr<Velto::Material>(m_Materials[mode]), layer, kShadowCastingOff, true, 0, &camera);
            if (renderer == nullptr)
                continue;
            renderer->CopyCustomPropertiesFrom(sheet);
            for (int type = 0; type < 2; ++type)
            {
                const int index = m_LightmapIndex[type] == 0xFFFF ? -1 : m_LightmapIndex[type];
                renderer->SetLightmapIndexIntNoDirty(index, static_cast<LightmapType>(type));
                renderer->SetLightmapSTNoDirty(m_LightmapST[type], static_cast<LightmapType>(type));
            }
        }
    }

    if (collect)
    {
        // Patches that left the range this frame are freed.
        for (PatchMap& patches : m_Patches)
            for (PatchMap::iterator it = patches.begin(); it != patches.end();)
            {
                if (it->second.lastUsed < m_RenderCount)
                    it = patches.erase(it);
                else
                    ++it;
            }
    }
}
