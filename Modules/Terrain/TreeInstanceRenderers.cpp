#include "Modules/Terrain/TreeInstanceRenderers.h"

#include "Modules/Terrain/TreeRenderer.h"
#include "Modules/Terrain/TreeRendererAllocator.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"

TreeRendererAllocator* TreeIntermediateRenderer::s_Allocator = nullptr;

bool MaterialWantsTreeWind(const Velto::Material* material)
{
    static const RavidoDev::FastPropertyName s_WindQuality("_WindQuality");
    Velto::Material* writable = const_cast<Velto::Material*>(material);
    return writable != nullptr && writable->HasProperty(s_WindQuality) && writable->GetFloat(s_WindQuality) != 0.0f;
}

void* TreeIntermediateRenderer::operator new(size_t size) noexcept
{
    return s_Allocator != nullptr ? s_Allocator->Allocate(size) : nullptr;
}

TreeIntermediateRenderer::TreeIntermediateRenderer(int kind, TreeRenderer* treeRenderer, int treeIndex, Mesh* mesh)
    : m_Kind(kind)
    , m_TreeRenderer(treeRenderer)
    , m_TreeIndex(treeIndex)
    , m_Mesh(mesh)
{
}

int TreeIntermediateRenderer::GetLayer() const
{
    return m_TreeRenderer != nullptr ? m_TreeRenderer->GetLayer() : -1;
}

unsigned TreeIntermediateRenderer::GetLayerMask() const
{
    const unsigned layer = static_cast<unsigned char>(GetLayer());
    return layer < 32 ? 1u << layer : 0u;
}

AABB TreeIntermediateRenderer::UpdateTransform(const Matrix4x4f& matrix, const AABB& localBounds)
{
    m_TransformInfo.worldMatrix = matrix;
    m_TransformInfo.transformType = ComputeTransformType(matrix, Vector3f::epsilon);
    m_TransformInfo.localAABB = localBounds;
    TransformAABB(localBounds, matrix, m_TransformInfo.worldAABB);
    return m_TransformInfo.worldAABB;
}

void TreeIntermediateRenderer::RenderMeshSubset(int subset, const ChannelAssigns& channels, bool sharedSheet)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
    {
        if (sharedSheet)
            GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
        else
            GetGfxDevice().SetShaderPropertiesCopied(*m_CustomProperties);
    }
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, subset, 0, nullptr);
}

int TreeIntermediateRenderer::AddMeshNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    return AddMeshRendererNode(queue, *this, m_Mesh, sourceList, sourceIndex, overrideTagId);
}

LegacyTreeInstanceRenderer::LegacyTreeInstanceRenderer(TreeRenderer* treeRenderer, int treeIndex, Mesh* mesh,
    const std::vector<Velto::Material*>& materials, const Matrix4x4f& matrix, const AABB& localBounds)
    : TreeIntermediateRenderer(kLegacy, treeRenderer, treeIndex, mesh)
    , m_Materials(&materials)
{
    Initialize(matrix, localBounds, PPtr<Velto::Material>(), 0, kShadowCastingOn, true);
}

PPtr<Velto::Material> LegacyTreeInstanceRenderer::GetMaterial(int index) const
{
    return PPtr<Velto::Material>((*m_Materials)[static_cast<size_t>(index)]);
}

void LegacyTreeInstanceRenderer::Update(bool shadows)
{
    m_CastShadows = static_cast<uint8_t>(shadows ? kShadowCastingOn : kShadowCastingOff);
    m_ReceiveShadows = shadows;
}

// The sheet is rewritten every frame, so the device takes a copy.
void LegacyTreeInstanceRenderer::Render(int subset, const ChannelAssigns& channels)
{
    RenderMeshSubset(subset, channels, false);
}

int LegacyTreeInstanceRenderer::AddAsRenderNode(
    RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    return AddMeshNode(queue, sourceList, sourceIndex, overrideTagId);
}

void LegacyTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, false);
}

LODTreeInstanceRenderer::LODTreeInstanceRenderer(
    TreeRenderer* treeRenderer, int treeIndex, MeshRenderer& source, const Matrix4x4f& matrix, int lodDataIndex)
    : TreeIntermediateRenderer(kLODMesh, treeRenderer, treeIndex, nullptr)
    , m_Source(&source)
    , m_LODDataIndex(lodDataIndex)
    , m_WindEnabled(false)
    , m_NoWind(true)
{
    SetUseLightProbes(source.GetUseLightProbes());
    SetReflectionProbeUsage(source.GetReflectionProbeUsage());
    m_Mesh = source.GetSharedMesh();
    if (m_Mesh == nullptr && source.GetGameObjectPtr() != nullptr)
        if (MeshFilter* filter
            = static_cast<MeshFilter*>(source.GetGameObject().QueryComponentImplementation(kClassIDMeshFilter)))
            m_Mesh = filter->GetSharedMesh();
    const AABB bounds = m_Mesh != nullptr ? m_Mesh->GetBounds() : AABB(Vector3f::zero, Vector3f::zero);
    Initialize(matrix, bounds, PPtr<Velto::Material>(), 0, source.GetShadowCastingMode(), source.GetReceiveShadows());
    const Velto::Material* first
        = source.GetMaterialCount() > 0 ? static_cast<Velto::Material*>(source.GetMaterial(0)) : nullptr;
    m_NoWind = !MaterialWantsTreeWind(first);
}

int LODTreeInstanceRenderer::GetMaterialCount() const
{
    const MeshRenderer* source = m_Source;
    return source != nullptr ? source->GetMaterialCount() : 0;
}

PPtr<Velto::Material> LODTreeInstanceRenderer::GetMaterial(int index) const
{
    const MeshRenderer* source = m_Source;
    return source != nullptr ? source->GetMaterial(index) : PPtr<Velto::Material>();
}

// The sheet belongs to the tree's wind record and is shared by its LOD renderers.
void LODTreeInstanceRenderer::Render(int subset, const ChannelAssigns& channels)
{
    RenderMeshSubset(subset, channels, true);
}

int LODTreeInstanceRenderer::AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    return AddMeshNode(queue, sourceList, sourceIndex, overrideTagId);
}

void LODTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}

void LODTreeInstanceRenderer::UpdateWind()
{
    const TreeRenderer::WindProperties wind
        = m_TreeRenderer->ComputeWindProperties(m_NoWind ? -1 : m_LODDataIndex, false);
    SetCustomProperties(wind.sheet);
    m_WindEnabled = wind.windOn;
}

BillboardTreeInstanceRenderer::BillboardTreeInstanceRenderer(TreeRenderer* treeRenderer, int treeIndex,
    int lodDataIndex, bool useLightProbes, float width, float height, float rotation)
    : TreeIntermediateRenderer(kBillboard, treeRenderer, treeIndex, nullptr)
    , m_BillboardAsset(nullptr)
    , m_LODDataIndex(lodDataIndex)
    , m_Width(width)
    , m_Height(height)
    , m_Rotation(rotation)
    , m_WindTime(0.0f)
    , m_NoWind(true)
{
    SetUseLightProbes(useLightProbes);
}

void BillboardTreeInstanceRenderer::UpdateWind()
{
    m_NoWind = !MaterialWantsTreeWind(static_cast<Velto::Material*>(GetMaterial(0)));
    const TreeRenderer::WindProperties wind
        = m_TreeRenderer->ComputeWindProperties(m_NoWind ? -1 : m_LODDataIndex, true);
    SetCustomProperties(wind.sheet);
    m_WindTime = wind.windTime;
}

void BillboardTreeInstanceRenderer::DrawSingle(const ChannelAssigns& channels) const
{
    if (m_BillboardAsset != nullptr)
        BillboardBatchManager::Get().DrawSingleBillboard(
            channels, m_BillboardAsset->GetData(), m_Width, m_Height, m_Rotation, m_WindTime);
}

void BillboardTreeInstanceRenderer::Render(int, const ChannelAssigns& channels)
{
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    DrawSingle(channels);
}

void BillboardTreeInstanceRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // The matrix is a pure translation: the scales always travel with the billboard.
    RenderMultipleBillboards(data, channels,
        [](const BaseRenderer& base, bool)
        {
            BillboardDrawing drawing;
            const BillboardTreeInstanceRenderer* renderer = dynamic_cast<const BillboardTreeInstanceRenderer*>(&base);
            if (renderer == nullptr || renderer->m_BillboardAsset == nullptr)
                return drawing;
            drawing.data = &renderer->m_BillboardAsset->GetData();
            drawing.widthScale = renderer->m_Width;
            drawing.heightScale = renderer->m_Height;
            drawing.yaw = renderer->m_Rotation;
            drawing.extra = renderer->m_WindTime;
            return drawing;
        });
}
