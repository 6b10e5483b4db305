// The canvas's batch pipeline: collecting its renderers in hierarchy order (with one placeholder
// per nested canvas), building the batches through the build chain, and drawing them straight or
// handing them to a camera.
#include "Modules/UI/Canvas.h"

#include "Modules/UI/Batches.h"
#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasDrawing.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"

#include <algorithm>

namespace UI
{
namespace
{
// The slot a nested canvas's batches draw at: its rectangle in the root canvas's space.
void SetNestedCanvasInstruction(UIInstruction& instruction, Canvas& nested)
{
    instruction.nestedCanvas = true;
    RectTransform* rect = nested.GetRectTransformPtr();
    if (rect == nullptr)
        return;
    MultiplyMatrices3x4(nested.GetCanvasMatrix(), rect->GetLocalToWorldMatrix(), instruction.matrix);
    const Rectf& r = rect->GetRect();
    instruction.localBounds.Init();
    instruction.canvasBounds.Init();
    const Vector3f corners[4] = { Vector3f(r.x, r.y, 0.0f), Vector3f(r.x + r.width, r.y, 0.0f),
        Vector3f(r.x, r.y + r.height, 0.0f), Vector3f(r.x + r.width, r.y + r.height, 0.0f) };
    for (const Vector3f& corner : corners)
    {
        instruction.localBounds.Encapsulate(corner);
        instruction.canvasBounds.Encapsulate(instruction.matrix.MultiplyPoint3(corner));
    }
    SetOverlapBoxes(instruction.canvasBounds, instruction.lowerBox, instruction.upperBox);
}

void AddRenderersToCanvas(const Velto::Transform& transform, Canvas& canvas, int& counter)
{
    Velto::GameObject* gameObject = transform.GetGameObjectPtr();
    CanvasRenderer* renderer = gameObject != nullptr
        ? static_cast<CanvasRenderer*>(gameObject->QueryComponentExactTypeImplementation(kClassIDCanvasRenderer))
        : nullptr;
    Canvas* owner = renderer != nullptr ? Canvas::FindCanvasAbove(const_cast<Velto::Transform*>(&transform)) : nullptr;
    if (owner == &canvas)
        renderer->AttachToCanvas(&canvas, CanvasRenderer::kMainInstruction);
    else if (owner != nullptr)
    {
        // The renderer belongs to the nested canvas that stands between it and this canvas; that
        // canvas collects it and everything below, and here takes one placeholder.
        Canvas* nested = owner;
        while (nested->GetParentCanvas() != nullptr && nested->GetParentCanvas() != &canvas)
            nested = nested->GetParentCanvas();
        if (nested->GetNestedDepth() == -1.0f)
        {
            CanvasData& data = canvas.GetCanvasData();
            const int index = AddPlaceholderInstruction(data);
            UIInstruction& instruction = data.instructions[static_cast<size_t>(index)];
            instruction.depth = index;
            SetNestedCanvasInstruction(instruction, *nested);
            nested->SetNestedDepth(static_cast<float>(counter++));
        }
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AddRenderersToCanvas(transform.GetChild(i), canvas, counter);
    if (owner == &canvas && renderer->GetHasPopInstruction())
        renderer->AttachToCanvas(&canvas, CanvasRenderer::kPopInstruction);
}

void CollectCanvasRenderers(Canvas& canvas)
{
    if ((canvas.GetDirtyFlags() & kCanvasDataRebuildOrder) == 0)
        return;
    ClearCanvasData(canvas.GetCanvasData());
    std::vector<Canvas*>& nested = canvas.GetNestedCanvasesInternal();
    for (Canvas* child : nested)
        child->SetNestedDepth(-1.0f);
    int counter = 0;
    if (Velto::Transform* transform = canvas.GetTransformPtr())
        AddRenderersToCanvas(*transform, canvas, counter);
    std::stable_sort(nested.begin(), nested.end(), &CompareCanvasDepth);
    canvas.UpdateEventIndexes();
    canvas.ClearDirtyFlags(kCanvasDataRebuildOrder);
    canvas.SetDirtyFlags(kCanvasDataRebuildBatches);
}

void BuildCanvasBatches(Canvas& canvas, float alpha)
{
    Batches& batches = canvas.GetBatches();
    WaitOnBatchGeneration(batches);
    CanvasJobData job;
    job.notWorld = canvas.GetRenderMode() != Canvas::kWorldSpace;
    job.sortingBucketNormalizedSize = canvas.GetSortingBucketNormalizedSize();
    job.minimumBucketSize = canvas.CalculateMinBucketSize();
    const CanvasData& data = canvas.GetCanvasData();
    const unsigned count = alpha > 0.0f ? static_cast<unsigned>(data.instructions.size()) : 0;
    ScheduleUIJobsForInstructions(batches, count, data.instructions.data(), alpha,
        static_cast<unsigned>(data.vertexTotal), static_cast<unsigned>(data.indexTotal), &job);
}

bool DrawCanvasOverlays(Canvas& canvas)
{
    Batches& batches = canvas.GetBatches();
    WaitOnBatchGeneration(batches);
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    WalkBatchEntries(
        batches, static_cast<int>(nested.size()),
        [&](const Batch& batch)
        {
            canvas.SetupOverlayMatrices();
            DrawRawMesh(batches, batch);
        },
        [&](int i) { nested[static_cast<size_t>(i)]->RenderOverlays(); });
    return true;
}

bool EmitCanvasBatches(Canvas& canvas, Camera* camera, unsigned short& counter, bool force)
{
    Batches& batches = canvas.GetBatches();
    WaitOnBatchGeneration(batches);
    const Canvas& sortingRoot = canvas.GetOrderOverrideCanvas();
    CanvasEmitTarget target;
    target.matrix = canvas.GetRootLocalToWorldMatrix();
    target.layer = canvas.GetGameObject().GetLayer();
    target.camera = camera;
    target.bounds = canvas.GetRootCanvasMeshBounds();
    target.sortingLayerAndOrder
        = CanvasSortingLayerAndOrder(sortingRoot.GetCachedSortingLayerValue(), sortingRoot.GetSortingOrder());
    target.users = &canvas.GetIntermediateUsers();
    const std::vector<Canvas*>& nested = canvas.GetNestedCanvases();
    WalkBatchEntries(
        batches, static_cast<int>(nested.size()),
        [&](const Batch& batch) { DrawIntermediateRenderer(batches, batch, target, ++counter); },
        [&](int i) { nested[static_cast<size_t>(i)]->EmitWorldGeometry(camera, counter, force); });
    return true;
}

void DestroyCanvasBatches(Canvas& canvas)
{
    canvas.GetBatches().Destroy();
}
} // namespace

bool CompareCanvasDepth(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != Canvas::kScreenSpaceOverlay
        && a->GetCachedSortingLayerValue() != b->GetCachedSortingLayerValue())
        return a->GetCachedSortingLayerValue() < b->GetCachedSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    if (a->GetNestedDepth() == -1.0f)
        return false;
    return b->GetNestedDepth() == -1.0f || a->GetNestedDepth() < b->GetNestedDepth();
}

const Canvas::Pipeline& Canvas::GetBatchPipeline()
{
    static const Pipeline s_Pipeline = { &CollectCanvasRenderers, &BuildCanvasBatches, &DrawCanvasOverlays,
        &EmitCanvasBatches, &DestroyCanvasBatches };
    return s_Pipeline;
}
} // namespace UI
