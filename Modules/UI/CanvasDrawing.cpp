#include "Modules/UI/CanvasDrawing.h"

#include "Modules/UI/CanvasBatchIntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace UI
{
uint32_t CanvasSortingLayerAndOrder(int sortingLayerValue, int sortingOrder)
{
    const uint32_t layer = static_cast<uint32_t>(sortingLayerValue + 32768) & 0xFFFFu;
    return layer * 65536u + static_cast<uint32_t>(sortingOrder + 32768);
}

void DrawRawMesh(const Batches& batches, const Batch& batch)
{
    PPtr<Velto::Material> reference(batch.material);
    Velto::Material* material = reference.Resolve();
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    if (batches.vertexBuffer == nullptr || batches.indexBuffer == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& context = GetSharedPassContext();
    const VertexStreamSource stream = { batches.vertexBuffer, batches.vertexStride };
    const SubBatch* subBatches = batches.SubBatchesOf(batch);
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
    {
        const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0);
        if (channels == nullptr)
            continue;
        for (int i = 0; i < batch.subBatchCount; ++i)
        {
            const SubBatch& subBatch = subBatches[i];
            if (subBatch.properties != nullptr)
                device.SetShaderPropertiesCopied(*subBatch.properties);
            device.DrawBuffers(
                batches.indexBuffer, &stream, 1, &subBatch.range, 1, batches.vertexDeclaration, *channels);
        }
    }
}

CanvasBatchIntermediateRenderer* DrawIntermediateRenderer(
    const Batches& batches, const Batch& batch, const CanvasEmitTarget& target, uint16_t counter)
{
    if (!target.bounds.IsValid())
        return nullptr;
    CanvasBatchIntermediateRenderer* renderer = AddCanvasIntermediateRenderer(target.matrix, AABB(target.bounds),
        PPtr<Velto::Material>(batch.material), target.layer, kShadowCastingOff, false, batches.vertexBuffer,
        batches.vertexDeclaration, batches.vertexStride, batches.indexBuffer, counter, target.users, target.camera);
    if (renderer == nullptr)
        return nullptr;
    renderer->SetSortingKey(target.sortingLayerAndOrder);
    const SubBatch* subBatches = batches.SubBatchesOf(batch);
    for (int i = 0; i < batch.subBatchCount; ++i)
        renderer->AddSubBatch(subBatches[i].range, subBatches[i].properties);
    return renderer;
}
} // namespace UI
