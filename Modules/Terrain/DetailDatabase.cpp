// The detail layers of a terrain: prototypes and their atlas, the patch grid and its edits.
#include "Modules/Terrain/TerrainData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Sprites/TextureAtlas.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"

#include <algorithm>
#include <cstdint>

namespace
{
const int kDetailAtlasHideFlags = 61;
const int kDetailAtlasClamp = 1;
const int kDetailAtlasMaxSize = 2048;

int DetailClamp(long long value, int lo, int hi)
{
    return static_cast<int>(std::min<long long>(std::max<long long>(value, lo), hi));
}

// The built-in grass quad: bottom corners grey and transparent, top ones white.
void MakeDetailQuad(DetailPrototypeGeometry& g)
{
    g.vertices = { Vector3f(-0.5f, 0, 0), Vector3f(-0.5f, 1, 0), Vector3f(0.5f, 1, 0), Vector3f(0.5f, 0, 0) };
    g.uvs = { Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0) };
    g.colors = { ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
        ColorRGBA32(160, 160, 160, 0) };
    g.normals.clear();
    g.triangles = { 0, 1, 2, 2, 3, 0 };
}

// The mesh of a prototype's game object; false (leaving g empty) when any part is missing.
bool CopyPrototypeMesh(Velto::GameObject& object, DetailPrototypeGeometry& g, Texture2D*& texture)
{
    Renderer* renderer = static_cast<Renderer*>(object.QueryComponentImplementation(kClassIDRenderer));
    MeshFilter* filter = static_cast<MeshFilter*>(object.QueryComponentImplementation(kClassIDMeshFilter));
    if (renderer == nullptr || renderer->GetMaterialCount() != 1 || filter == nullptr)
        return false;
    Velto::Material* material = renderer->GetMaterial(0);
    Mesh* mesh = filter->GetSharedMesh();
    if (material == nullptr || mesh == nullptr || !mesh->HasChannel(kShaderChannelVertex)
        || !mesh->HasChannel(kShaderChannelTexCoord0))
        return false;
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh->GetTriangles(triangles);
    const unsigned count = mesh->GetVertexCount();
    if (triangles.empty() || count == 0)
        return false;
    g.vertices.resize(count);
    mesh->ExtractVertexArray(g.vertices.data());
    std::vector<float> uvs(count * 2);
    mesh->ExtractUvArray(0, uvs.data(), 2);
    g.uvs.resize(count);
    for (unsigned i = 0; i < count; ++i)
        g.uvs[i] = Vector2f(uvs[i * 2], uvs[i * 2 + 1]);
    g.colors.assign(count, ColorRGBA32(255, 255, 255, 255));
    if (mesh->HasChannel(kShaderChannelColor))
        mesh->ExtractColorArray(g.colors.data());
    g.normals.assign(count, Vector3f(0, 1, 0));
    if (mesh->HasChannel(kShaderChannelNormal))
        mesh->ExtractNormalArray(g.normals.data());
    g.triangles.assign(triangles.begin(), triangles.end());
    Texture* mainTexture = material->GetTexture(RavidoDev::FastPropertyName("_MainTex"));
    texture = dynamic_pptr_cast<Texture2D>(mainTexture);
    return true;
}
} // namespace

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase& trees)
    : m_TreeDatabase(&trees)
    , m_Owner(owner)
    , m_Random(0)
{
}

DetailDatabase::~DetailDatabase()
{
    VELTO_FREE(kMemTerrain, m_PreloadRects);
}

void DetailDatabase::NotifyOwner(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(flags);
}

void DetailDatabase::SetDetailPrototypes(const std::vector<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    RefreshPrototypes();
    NotifyOwner(TerrainData::kChangedFlushAll);
}

void DetailDatabase::RemoveDetailPrototype(int)
{
    ErrorString("only implemented in editor");
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_PrototypesDirty)
        RefreshPrototypes();
}

void DetailDatabase::RefreshPrototypesStep1(std::vector<Texture2D*>& textures)
{
    m_Geometry.assign(m_DetailPrototypes.size(), DetailPrototypeGeometry());
    textures.assign(m_DetailPrototypes.size(), nullptr);
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        DetailPrototypeGeometry& g = m_Geometry[i];
        Velto::GameObject* object = prototype.prototype;
        Texture2D* texture = prototype.prototypeTexture;
        if (prototype.usePrototypeMesh != 0 && object != nullptr)
        {
            if (!CopyPrototypeMesh(*object, g, textures[i]))
                g = DetailPrototypeGeometry();
        }
        else if (texture != nullptr)
        {
            MakeDetailQuad(g);
            textures[i] = texture;
        }
    }
}

void DetailDatabase::RefreshPrototypes()
{
    std::vector<Texture2D*> textures;
    RefreshPrototypesStep1(textures);
    const int count = static_cast<int>(m_DetailPrototypes.size());
    if (DidThreadedLoadCreateTextureAtlas())
    {
        Object::AllocateAndAssignInstanceID(m_AtlasTexture);
        m_AtlasTexture->SetWrapMode(kDetailAtlasClamp);
        // The rectangles were packed for the stored texture list, one per prototype in order.
        if (m_PreloadRects != nullptr && m_PreloadRectCount == count)
            RelocateProtoUVFromRects(m_PreloadRects);
        VELTO_FREE(kMemTerrain, m_PreloadRects);
        m_PreloadRects = nullptr;
        m_PreloadRectCount = 0;
        UploadTextureAtlas(m_AtlasTexture, false);
    }
    else
    {
        if (m_AtlasTexture == nullptr)
        {
            m_AtlasTexture = VELTO_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(m_AtlasTexture);
            m_AtlasTexture->Reset();
            m_AtlasTexture->AwakeFromLoad(kDefaultAwakeFromLoad);
            m_AtlasTexture->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipmapMask, 1);
            m_AtlasTexture->SetHideFlags(kDetailAtlasHideFlags);
            m_AtlasTexture->SetWrapMode(kDetailAtlasClamp);
        }
        std::vector<Rectf> rects(static_cast<size_t>(count));
        CreateTextureAtlas(textures.data(), rects.data(), count, true);
        RelocateProtoUVFromRects(rects.data());
    }
    m_PrototypesDirty = false;
}

void DetailDatabase::CreateTextureAtlas(Texture2D* const* textures, Rectf* rects, int count, bool upload)
{
    int colorSpace = 0;
    for (int i = 0; i < count; ++i)
        if (textures[i] != nullptr && textures[i]->GetStoredColorSpace() != 0)
            colorSpace = 1;
    m_AtlasTexture->SetStoredColorSpaceNoDirtyNoApply(colorSpace);
    if (count > 0)
        PackTextureAtlasSimple(m_AtlasTexture, kDetailAtlasMaxSize, count, textures, rects, 0, upload, false);
}

void DetailDatabase::RelocateProtoUVFromRects(const Rectf* rects)
{
    for (size_t i = 0; i < m_Geometry.size(); ++i)
    {
        const Rectf& r = rects[i];
        for (Vector2f& uv : m_Geometry[i].uvs)
            uv = Vector2f(r.x + r.width * uv.x, r.y + r.height * uv.y);
    }
}

bool DetailDatabase::DidThreadedLoadCreateTextureAtlas() const
{
    return m_AtlasTexture != nullptr && m_AtlasTexture->GetInstanceID() == 0;
}

void DetailDatabase::AwakeFromLoadThreaded()
{
    m_PrototypesDirty = true;
    if (m_PreloadTextureAtlasData.empty() || m_AtlasTexture != nullptr)
        return;
    std::vector<Texture2D*> textures;
    for (const PPtr<Texture2D>& reference : m_PreloadTextureAtlasData)
    {
        Texture2D* texture = dynamic_pptr_cast<Texture2D>(Object::IDToPointer(reference.GetInstanceID()));
        if (texture == nullptr)
            return;
        textures.push_back(texture);
    }
    m_AtlasTexture = VELTO_NEW(Texture2D, kMemTerrain)(kMemTerrain, kCreateObjectDefault);
    m_AtlasTexture->Reset();
    m_AtlasTexture->AwakeFromLoadThreaded();
    m_AtlasTexture->SetHideFlags(kDetailAtlasHideFlags);
    m_PreloadRectCount = static_cast<int>(textures.size());
    m_PreloadRects = static_cast<Rectf*>(VELTO_MALLOC(kMemTerrain, sizeof(Rectf) * textures.size()));
    std::fill(m_PreloadRects, m_PreloadRects + textures.size(), Rectf(0, 0, 0, 0));
    CreateTextureAtlas(textures.data(), m_PreloadRects, m_PreloadRectCount, false);
}

void DetailDatabase::AwakeFromLoad()
{
    RefreshPrototypes();
}

void DetailDatabase::MainThreadCleanup()
{
    if (m_AtlasTexture != nullptr)
        DestroySingleObject(m_AtlasTexture);
    m_AtlasTexture = nullptr;
}

void DetailDatabase::SetDetailResolution(int detailResolution, int resolutionPerPatch)
{
    // Below one cell per patch there is nothing to divide by: no patches.
    m_PatchCount = resolutionPerPatch >= 1 ? DetailClamp(detailResolution / resolutionPerPatch, 0, 10000) : 0;
    m_PatchSamples = DetailClamp(resolutionPerPatch, 8, 1000);
    m_Patches.clear();
    m_Patches.resize(static_cast<size_t>(m_PatchCount) * static_cast<size_t>(m_PatchCount));
}

const DetailPatch* DetailDatabase::PatchAt(int x, int z) const
{
    if (x < 0 || z < 0 || x >= m_PatchCount || z >= m_PatchCount)
        return nullptr;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(m_PatchCount);
    return index < m_Patches.size() ? &m_Patches[index] : nullptr;
}

struct DetailDatabase::PatchRange
{
    int px, pz;
    int lx0, lx1, lz0, lz1;
};

template<class Visit>
bool DetailDatabase::ForEachPatchInRect(int x, int y, int width, int height, Visit visit) const
{
    const int S = m_PatchSamples;
    const int P = m_PatchCount;
    if (P < 1)
    {
        ErrorString("Terrain has zero detail resolution");
        return false;
    }
    const long long right = static_cast<long long>(x) + width;
    const long long top = static_cast<long long>(y) + height;
    const int px0 = DetailClamp(x / S, 0, P - 1), px1 = DetailClamp(right / S, 0, P - 1);
    const int pz0 = DetailClamp(y / S, 0, P - 1), pz1 = DetailClamp(top / S, 0, P - 1);
    for (int pz = pz0; pz <= pz1; ++pz)
        for (int px = px0; px <= px1; ++px)
        {
            const long long baseX = static_cast<long long>(px) * S, baseZ = static_cast<long long>(pz) * S;
            PatchRange r = { px, pz, DetailClamp(x - baseX, 0, S - 1), DetailClamp(right - baseX, 0, S),
                DetailClamp(y - baseZ, 0, S - 1), DetailClamp(top - baseZ, 0, S) };
            if (r.lx0 < r.lx1 && r.lz0 < r.lz1 && PatchAt(px, pz) != nullptr)
                visit(r);
        }
    return true;
}

void DetailDatabase::GetLayer(int x, int y, int width, int height, int layer, int* map) const
{
    const int S = m_PatchSamples;
    ForEachPatchInRect(x, y, width, height,
        [&](const PatchRange& r)
        {
            const DetailPatch& patch = *PatchAt(r.px, r.pz);
            for (size_t local = 0; local < patch.layerIndices.size(); ++local)
            {
                if (patch.layerIndices[local] != layer)
                    continue;
                const uint8_t* counts = patch.numberOfObjects.data() + local * S * S;
                for (int lz = r.lz0; lz < r.lz1; ++lz)
                    for (int lx = r.lx0; lx < r.lx1; ++lx)
                        map[(r.pz * S + lz - y) * width + (r.px * S + lx - x)] = counts[lz * S + lx];
            }
        });
}

void DetailDatabase::SetLayer(int x, int y, int width, int height, int layer, const int* map)
{
    if (layer < 0 || layer >= static_cast<int>(m_DetailPrototypes.size()) || layer > 255)
    {
        ErrorString("Detail index out of bounds in DetailDatabase.SetLayers");
        return;
    }
    const int S = m_PatchSamples;
    const bool any = ForEachPatchInRect(x, y, width, height,
        [&](const PatchRange& r)
        {
            DetailPatch& patch = m_Patches[static_cast<size_t>(r.px) + static_cast<size_t>(r.pz) * m_PatchCount];
            const int local = AddLayerIndex(layer, patch);
            uint8_t* counts = patch.numberOfObjects.data() + static_cast<size_t>(local) * S * S;
            for (int lz = r.lz0; lz < r.lz1; ++lz)
                for (int lx = r.lx0; lx < r.lx1; ++lx)
                {
                    const int value = map[(r.pz * S + lz - y) * width + (r.px * S + lx - x)];
                    const uint8_t stored = static_cast<uint8_t>(std::min(std::max(value, 0), 255));
                    if (counts[lz * S + lx] != stored)
                        patch.dirty = true;
                    counts[lz * S + lx] = stored;
                }
            if (std::all_of(counts, counts + S * S, [](uint8_t c) { return c == 0; }))
                RemoveLocalLayerIndex(local, patch);
        });
    if (!any)
        return;
    NotifyOwner(TerrainData::kChangedDirtyDetails);
    ResetDirtyDetails();
}

int DetailDatabase::GetSupportedLayers(int x, int y, int width, int height, int* out) const
{
    std::vector<bool> used(m_DetailPrototypes.size(), false);
    const bool any = ForEachPatchInRect(x, y, width, height,
        [&](const PatchRange& r)
        {
            for (uint8_t index : PatchAt(r.px, r.pz)->layerIndices)
                if (index < used.size())
                    used[index] = true;
        });
    if (!any)
        return 0;
    int count = 0;
    for (size_t i = 0; i < used.size(); ++i)
        if (used[i])
        {
            if (out != nullptr)
                out[count] = static_cast<int>(i);
            ++count;
        }
    return count;
}

bool DetailDatabase::IsPatchEmpty(int x, int z) const
{
    const DetailPatch* patch = PatchAt(x, z);
    return patch == nullptr
        || std::all_of(patch->numberOfObjects.begin(), patch->numberOfObjects.end(), [](uint8_t c) { return c == 0; });
}

bool DetailDatabase::IsPatchDirty(int x, int z) const
{
    const DetailPatch* patch = PatchAt(x, z);
    return patch != nullptr && patch->dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

int DetailDatabase::AddLayerIndex(int prototype, DetailPatch& patch)
{
    for (size_t local = 0; local < patch.layerIndices.size(); ++local)
        if (patch.layerIndices[local] == prototype)
            return static_cast<int>(local);
    patch.layerIndices.push_back(static_cast<uint8_t>(prototype));
    patch.numberOfObjects.resize(
        patch.numberOfObjects.size() + static_cast<size_t>(m_PatchSamples) * m_PatchSamples, 0);
    return static_cast<int>(patch.layerIndices.size()) - 1;
}

void DetailDatabase::RemoveLocalLayerIndex(int localLayer, DetailPatch& patch)
{
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    patch.layerIndices.erase(patch.layerIndices.begin() + localLayer);
    const auto first = patch.numberOfObjects.begin() + static_cast<std::ptrdiff_t>(localLayer * cells);
    patch.numberOfObjects.erase(first, first + static_cast<std::ptrdiff_t>(cells));
}

void DetailDatabase::ValidateDetails(const char* nameOfAsset)
{
    // Stored patches are read as they are: counts that do not match the grid they claim would be
    // read outside their arrays when meshes are built.
    const size_t expected = static_cast<size_t>(std::max(m_PatchCount, 0)) * std::max(m_PatchCount, 0);
    if (m_PatchCount < 0 || m_PatchSamples < 1 || m_PatchSamples > 1000 || m_Patches.size() != expected)
    {
        ErrorStringMsg("Terrain data '%s' has %d detail patches where %lld patches of %d cells were expected; its "
                       "details were removed.",
            nameOfAsset, static_cast<int>(m_Patches.size()),
            static_cast<long long>(m_PatchCount) * static_cast<long long>(m_PatchCount), m_PatchSamples);
        m_Patches.clear();
        m_PatchCount = 0;
        m_PatchSamples = std::min(std::max(m_PatchSamples, 8), 1000);
    }
    const size_t cells = static_cast<size_t>(m_PatchSamples) * m_PatchSamples;
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        DetailPatch& patch = m_Patches[i];
        if (patch.numberOfObjects.size() != patch.layerIndices.size() * cells)
        {
            ErrorStringMsg("Terrain data '%s' has a detail patch (%d) whose counts do not match its %d layers; the "
                           "patch was emptied.",
                nameOfAsset, static_cast<int>(i), static_cast<int>(patch.layerIndices.size()));
            patch.layerIndices.clear();
            patch.numberOfObjects.clear();
        }
    }
    std::vector<bool> removed;
    for (DetailPatch& patch : m_Patches)
        for (int local = static_cast<int>(patch.layerIndices.size()) - 1; local >= 0; --local)
        {
            const int index = patch.layerIndices[static_cast<size_t>(local)];
            if (index < static_cast<int>(m_DetailPrototypes.size()))
                continue;
            if (removed.size() <= static_cast<size_t>(index))
                removed.resize(static_cast<size_t>(index) + 1, false);
            removed[static_cast<size_t>(index)] = true;
            RemoveLocalLayerIndex(local, patch);
        }
    for (size_t j = 0; j < removed.size(); ++j)
        if (removed[j])
            ErrorStringMsg("Detail removed: invalid detail layer %d", static_cast<int>(j));
}
