#include "Modules/UI/CanvasBatchIntermediateRenderer.h"

#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <new>

namespace UI
{
namespace
{
MemoryPool& CanvasBatchRendererPool()
{
    static MemoryPool* s_Pool = nullptr;
    if (s_Pool == nullptr)
    {
        s_Pool = VELTO_NEW(MemoryPool, kMemPoolAlloc)(true, "CanvasBatchIntermediateRenderer",
            static_cast<int>(sizeof(CanvasBatchIntermediateRenderer)), 65536, kMemPoolAlloc, 16);
        MemoryPool::RegisterStaticMemoryPool(s_Pool);
    }
    return *s_Pool;
}
} // namespace

CanvasBatchIntermediateRenderer::CanvasBatchIntermediateRenderer() = default;

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    if (m_Users != nullptr)
        m_Users->Remove(*this);
    for (SubBatch& subBatch : m_SubBatches)
        subBatch.Destroy();
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create()
{
    void* block = CanvasBatchRendererPool().Allocate();
    return block != nullptr ? new (block) CanvasBatchIntermediateRenderer() : nullptr;
}

void CanvasBatchIntermediateRenderer::Dispose()
{
    this->~CanvasBatchIntermediateRenderer();
    CanvasBatchRendererPool().Deallocate(this);
}

void CanvasBatchIntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows,
    GfxBuffer* vertexBuffer, VertexDeclaration* vertexDeclaration, unsigned stride, GfxBuffer* indexBuffer,
    uint16_t distanceSortPriority, IntermediateUsers* users)
{
    m_VertexBuffer = vertexBuffer;
    m_VertexDeclaration = vertexDeclaration;
    m_Stride = stride;
    m_IndexBuffer = indexBuffer;
    m_DistanceSortPriority = distanceSortPriority;
    m_Users = users;
    if (users != nullptr)
        users->Add(*this);
    IntermediateRenderer::Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
}

void CanvasBatchIntermediateRenderer::AddSubBatch(const DrawBuffersRange& range, ShaderPropertySheet* properties)
{
    if (properties != nullptr)
        properties->AddRef();
    SubBatch subBatch;
    subBatch.range = range;
    subBatch.properties = properties;
    m_SubBatches.push_back(subBatch);
}

void CanvasBatchIntermediateRenderer::OnMeshNotify(int code)
{
    if (code != IntermediateUsers::kMeshDeleted)
        return;
    // The canvas and its buffers are going: nothing is left to draw from.
    m_Users = nullptr;
    m_VertexBuffer = nullptr;
    m_IndexBuffer = nullptr;
}

void CanvasBatchIntermediateRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    const VertexStreamSource stream = { m_VertexBuffer, m_Stride };
    for (const SubBatch& subBatch : m_SubBatches)
    {
        if (subBatch.properties != nullptr)
            device.SetShaderPropertiesCopied(*subBatch.properties);
        device.DrawBuffers(m_IndexBuffer, &stream, 1, &subBatch.range, 1, m_VertexDeclaration, channels);
    }
}
} // namespace UI

UI::CanvasBatchIntermediateRenderer* AddCanvasIntermediateRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
    PPtr<Velto::Material> material, int layer, ShadowCastingMode castShadows, bool receiveShadows,
    GfxBuffer* vertexBuffer, VertexDeclaration* vertexDeclaration, unsigned stride, GfxBuffer* indexBuffer,
    uint16_t distanceSortPriority, IntermediateUsers* users, Camera* camera)
{
    UI::CanvasBatchIntermediateRenderer* renderer = UI::CanvasBatchIntermediateRenderer::Create();
    if (renderer == nullptr)
        return nullptr;
    renderer->Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows, vertexBuffer,
        vertexDeclaration, stride, indexBuffer, distanceSortPriority, users);
    AddIntermediateRenderer(renderer, camera);
    return renderer;
}
