// The drawing half of the terrain renderer: each drawn patch owns a hidden mesh of its 17 x 17
// vertices with the index list of its edge mask, handed to the camera as a one-frame renderer per
// material. Meshes of patches no longer drawn go back to a pool and are refilled when reused.
// Patches draw one by one: each is a draw of its own, never merged into a dynamic batch.
#include "Modules/Terrain/TerrainRenderer.h"

#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/IntermediateUsers.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

#include <cstdio>
#include <new>

namespace
{
// One patch and material for one frame, from the pool named after it. It forgets a mesh that goes
// away and then draws nothing.
class QuadTreeNodeRenderer : public IntermediateRenderer, public IntermediateUser
{
public:
    static QuadTreeNodeRenderer* Create(Mesh& mesh)
    {
        void* block = Pool().Allocate();
        return block != nullptr ? new (block) QuadTreeNodeRenderer(mesh) : nullptr;
    }
    void Dispose() override
    {
        this->~QuadTreeNodeRenderer();
        Pool().Deallocate(this);
    }
    void Render(int subsetIndex, const ChannelAssigns& channels) override
    {
        if (m_Mesh == nullptr)
            return;
        if (m_CustomProperties != nullptr)
            GetGfxDevice().SetShaderPropertiesCopied(*m_CustomProperties);
        DrawUtil::DrawMeshRaw(channels, *m_Mesh, 0, 0, nullptr);
    }
    int AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId) override
    {
        return AddMeshRendererNode(queue, *this, m_Mesh, sourceList, sourceIndex, overrideTagId);
    }
    bool AllowsBatching() const override { return false; }
    int GetSubsetIndex(int materialIndex) const override { return 0; }
    void OnMeshNotify(int code) override
    {
        if (code == IntermediateUsers::kMeshDeleted)
            m_Mesh = nullptr;
    }

private:
    explicit QuadTreeNodeRenderer(Mesh& mesh)
        : m_Mesh(&mesh)
    {
        mesh.GetIntermediateUsers().Add(*this);
    }
    ~QuadTreeNodeRenderer() override
    {
        if (m_Mesh != nullptr)
            m_Mesh->GetIntermediateUsers().Remove(*this);
    }
    static MemoryPool& Pool()
    {
        static MemoryPool* s_Pool = nullptr;
        if (s_Pool == nullptr)
        {
            s_Pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(
                true, "QuadTreeNodeRenderer", static_cast<int>(sizeof(QuadTreeNodeRenderer)), 6400, kMemTerrain, 16);
            MemoryPool::RegisterStaticMemoryPool(s_Pool);
        }
        return *s_Pool;
    }

    Mesh* m_Mesh;
};

const int kPatchMeshHideFlags = 61;
const int kPatchTriangleList = 0;

Mesh* NewPatchMesh()
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    mesh->Reset();
    mesh->AwakeFromLoad(kDefaultAwakeFromLoad);
    mesh->SetHideFlags(kPatchMeshHideFlags);
    return mesh;
}

// The neighbours' heightmaps, so that normals along a border match on both sides.
HeightmapNeighbors PatchNeighbors(TerrainRenderer* const neighbors[4])
{
    HeightmapNeighbors result;
    const Heightmap** sides[4] = { &result.top, &result.right, &result.bottom, &result.left };
    for (int side = 0; side < 4; ++side)
    {
        TerrainData* data = neighbors[side] != nullptr ? neighbors[side]->GetTerrainData() : nullptr;
        *sides[side] = data != nullptr ? &data->GetHeightmap() : nullptr;
    }
    return result;
}
} // namespace

Mesh* TerrainRenderer::TakePatchMesh()
{
    if (m_FreeMeshes.empty())
        return NewPatchMesh();
    Mesh* mesh = m_FreeMeshes[0];
    m_FreeMeshes.erase(m_FreeMeshes.begin());
    return mesh;
}

void TerrainRenderer::RemoveMesh(QuadTreeNode& node)
{
    if (node.mesh != nullptr)
        m_FreeMeshes.push_back(node.mesh);
    node.mesh = nullptr;
    node.verticesDirty = false;
    node.indicesDirty = false;
}

void TerrainRenderer::CleanupMeshes()
{
    for (QuadTreeNode& node : m_Quadtree)
    {
        RemoveMesh(node);
        node.mode = node.lastMode = QuadTreeNode::kNodeHidden;
    }
}

void TerrainRenderer::UnloadFromGfxDevice()
{
    for (QuadTreeNode& node : m_Quadtree)
    {
        RemoveMesh(node);
        node.verticesDirty = node.indicesDirty = true;
        node.edgeMask = -1;
    }
    for (Mesh* mesh : m_FreeMeshes)
        DestroySingleObject(mesh);
    m_FreeMeshes.clear();
    for (dynamic_array<uint16_t>& list : m_IndexLists)
        list.clear();
}

const dynamic_array<uint16_t>& TerrainRenderer::GetPatchIndexList(int edgeMask)
{
    dynamic_array<uint16_t>& list = m_IndexLists[edgeMask & 15];
    if (list.empty())
        TerrainIndexGenerator::GetIndexList(edgeMask, list);
    return list;
}

void TerrainRenderer::FillPatchMesh(Mesh& mesh, const QuadTreeNode& node)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    Vector3f positions[Heightmap::kPatchSamples];
    Vector3f normals[Heightmap::kPatchSamples];
    Vector2f uvs[Heightmap::kPatchSamples];
    const HeightmapNeighbors neighbors = PatchNeighbors(m_Neighbors);
    heightmap.FillPatchVertices(StrideIterator<Vector3f>(positions, sizeof(Vector3f)),
        StrideIterator<Vector3f>(normals, sizeof(Vector3f)), StrideIterator<Vector2f>(uvs, sizeof(Vector2f)), node.x,
        node.y, node.level, &neighbors);
    mesh.SetVertices(positions, Heightmap::kPatchSamples);
    mesh.SetNormals(normals, Heightmap::kPatchSamples);
    // The lightmap coordinates are the terrain's own.
    mesh.SetUv(0, uvs, Heightmap::kPatchSamples);
    mesh.SetUv(1, uvs, Heightmap::kPatchSamples);
}

void TerrainRenderer::BuildPatchMesh(QuadTreeNode& node)
{
    if (node.mesh == nullptr)
    {
        node.mesh = TakePatchMesh();
        node.verticesDirty = node.indicesDirty = true;
    }
    Mesh& mesh = *node.mesh;
    if (node.verticesDirty)
        FillPatchMesh(mesh, node);
    if (node.indicesDirty || node.verticesDirty)
    {
        const dynamic_array<uint16_t>& indices = GetPatchIndexList(node.edgeMask);
        mesh.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPatchTriangleList);
    }
    if (node.verticesDirty)
    {
        if (TerrainData* data = GetTerrainData())
            mesh.SetBounds(data->GetHeightmap().GetBounds(node.x, node.y, node.level));
    }
    node.verticesDirty = node.indicesDirty = false;
}

void TerrainRenderer::RenderStep3(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage,
    Velto::Transform* probeAnchor, const dynamic_array<Velto::Material*>& splatMaterials, Velto::Material* baseMaterial)
{
    dynamic_array<VisiblePatch> patches(kMemTempAlloc);
    CollectVisiblePatches(patches);
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    Matrix4x4f matrix;
    matrix.SetTranslate(m_TerrainPosition);
    const ShadowCastingMode shadows = castShadows ? kShadowCastingTwoSided : kShadowCastingOff;
    for (const VisiblePatch& patch : patches)
    {
        QuadTreeNode& node = const_cast<QuadTreeNode&>(*patch.node);
        BuildPatchMesh(node);
        const AABB bounds = data->GetHeightmap().GetBounds(node.x, node.y, node.level);
        Velto::Material* const* materials = node.useSplatMaterials ? splatMaterials.data() : &baseMaterial;
        const size_t count = node.useSplatMaterials ? splatMaterials.size() : 1;
        for (size_t i = 0; i < count; ++i)
        {
            if (materials[i] == nullptr)
                continue;
            QuadTreeNodeRenderer* renderer = QuadTreeNodeRenderer::Create(*node.mesh);
            if (renderer == nullptr)
                continue;
            renderer->Initialize(matrix, bounds, PPtr<Velto::Material>(materials[i]), layer, shadows, true);
            AddIntermediateRenderer(renderer, &camera);
            renderer->SetReflectionProbeUsage(reflectionProbeUsage);
            renderer->SetProbeAnchor(PPtr<Velto::Transform>(probeAnchor));
            renderer->SetLightmapIndexIntNoDirty(static_cast<int>(m_LightmapIndices & 0xFFFFu), kStaticLightmap);
            renderer->SetLightmapIndexIntNoDirty(static_cast<int>(m_LightmapIndices >> 16), kDynamicLightmap);
            renderer->SetLightmapSTNoDirty(m_LightmapST[kStaticLightmap], kStaticLightmap);
            renderer->SetLightmapSTNoDirty(m_LightmapST[kDynamicLightmap], kDynamicLightmap);
        }
    }
}

void TerrainRenderer::GetMeshPatches(dynamic_array<Mesh*>& out)
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    const Heightmap& heightmap = data->GetHeightmap();
    const int side = 1 << m_Levels;
    const dynamic_array<uint16_t>& indices = GetPatchIndexList(TerrainIndexGenerator::kEdgeAll);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            Mesh* mesh = NewPatchMesh();
            char name[256];
            std::snprintf(name, sizeof(name), "%s[%i][%i]", data->GetName(), x, y);
            mesh->SetName(name);
            QuadTreeNode node;
            node.x = x;
            node.y = y;
            node.level = 0;
            FillPatchMesh(*mesh, node);
            mesh->SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPatchTriangleList);
            mesh->SetBounds(heightmap.GetBounds(x, y, 0));
            out.push_back(mesh);
        }
    }
}
