#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Meshes/Renderers/RendererDrawUtil.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/SharedMaterialData.h"

#include <new>

namespace
{
MeshIntermediateRenderer::MeshNodeFunction s_MeshNodeFunction = &AddMeshRenderingNodeData;

MemoryPool& MeshIntermediateRendererPool()
{
    static MemoryPool* s_Pool = nullptr;
    if (s_Pool == nullptr)
    {
        s_Pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(true, "MeshIntermediateRenderer",
            static_cast<int>(sizeof(MeshIntermediateRenderer)), 65536, kMemPoolAlloc, 16);
        MemoryPool::RegisterStaticMemoryPool(s_Pool);
    }
    return *s_Pool;
}
} // namespace

MeshIntermediateRenderer::MeshIntermediateRenderer()
    : m_Mesh(nullptr)
    , m_SubMeshIndex(0)
{
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    if (m_Mesh != nullptr)
        m_Mesh->GetIntermediateUsers().Remove(*this);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create()
{
    void* block = MeshIntermediateRendererPool().Allocate();
    return block != nullptr ? new (block) MeshIntermediateRenderer() : nullptr;
}

void MeshIntermediateRenderer::Dispose()
{
    this->~MeshIntermediateRenderer();
    MeshIntermediateRendererPool().Deallocate(this);
}

void MeshIntermediateRenderer::SetMeshNodeFunction(MeshNodeFunction function)
{
    s_MeshNodeFunction = function != nullptr ? function : &AddMeshRenderingNodeData;
}

void MeshIntermediateRenderer::Initialize(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex)
{
    m_Mesh = mesh;
    m_SubMeshIndex = subMeshIndex;
    if (mesh != nullptr)
    {
        mesh->GetIntermediateUsers().Add(*this);
        if (subMeshIndex < 0 || subMeshIndex >= mesh->GetSubMeshCount())
            m_SubMeshIndex = 0;
    }
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void MeshIntermediateRenderer::OnMeshNotify(int code)
{
    if (code == IntermediateUsers::kMeshDeleted)
        OnAssetDeleted();
}

void MeshIntermediateRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_Mesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesCopied(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_Mesh, m_SubMeshIndex, 0, nullptr);
}

void MeshIntermediateRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    // The batch renderer hands a run of batchable renderers to the first one's kind; without this
    // the base renderer's empty default dropped every one-frame mesh of the run.
    for (int index = 0; index < data.count; ++index)
    {
        const BatchInstanceData& instance = data.instances[index];
        if (instance.renderer == nullptr)
            continue;
        SetupObjectMatrix(instance.worldMatrix, instance.transformType);
        instance.renderer->Render(instance.subMeshIndex, channels);
    }
}

int MeshIntermediateRenderer::AddAsRenderNode(
    RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    if (m_Mesh == nullptr)
        return -1;
    m_Mesh->CreateMeshIfNeeded();
    // The flattening gives the material slot and its sub-mesh index; the mesh layer adds its
    // rendering data and draw callbacks.
    const int index = FlattenToRenderQueue(queue, *this, sourceList, sourceIndex, overrideTagId);
    queue.GetNode(index).rendererType = kRendererMesh;
    if (s_MeshNodeFunction != nullptr)
        s_MeshNodeFunction(queue, index, *m_Mesh);
    return index;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera)
{
    MeshIntermediateRenderer* renderer = MeshIntermediateRenderer::Create();
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(matrix, mesh, localBounds, material, layer, castShadows, receiveShadows, subMeshIndex);
    AddIntermediateRenderer(renderer, camera);
    return renderer;
}

MeshIntermediateRenderer* AddMeshIntermediateRenderer(const Matrix4x4f& matrix, Mesh* mesh,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows, int subMeshIndex,
    Camera* camera)
{
    const AABB bounds
        = mesh != nullptr ? mesh->GetBounds() : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
    return AddMeshIntermediateRenderer(
        matrix, mesh, bounds, material, layer, castShadows, receiveShadows, subMeshIndex, camera);
}

void AddIntermediateRenderer(IntermediateRenderer* renderer, Camera* camera)
{
    if (camera != nullptr)
        camera->GetIntermediateRenderers().Add(renderer);
    else
        Velto::GetRendererScene().GetIntermediateRenderers().Add(renderer);
}
