#include "Modules/UI/CanvasPipeline.h"

#include "Modules/UI/Batches.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasBatchBuilder.h"
#include "Modules/UI/CanvasDrawing.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"

#include <algorithm>
#include <map>

namespace UI
{
namespace
{
// Each canvas's batches, made at its first build.
std::map<const Canvas*, Batches*>& BatchesTable()
{
    static std::map<const Canvas*, Batches*> s_Table;
    return s_Table;
}

Batches* FindBatches(const Canvas& canvas)
{
    std::map<const Canvas*, Batches*>::iterator it = BatchesTable().find(&canvas);
    return it != BatchesTable().end() ? it->second : nullptr;
}

Batches& BatchesOf(const Canvas& canvas)
{
    Batches*& batches = BatchesTable()[&canvas];
    if (batches == nullptr)
        batches = VELTO_NEW(Batches, kMemRenderer)();
    return *batches;
}

CanvasRenderer* RendererOf(const Velto::Transform& transform)
{
    Velto::GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr
        ? static_cast<CanvasRenderer*>(gameObject->QueryComponentExactTypeImplementation(kClassIDCanvasRenderer))
        : nullptr;
}

// The slot of a nested canvas in the canvas above: its rectangle in the root's space.
void SetNestedCanvasInstruction(UIInstruction& instruction, Canvas& nested)
{
    instruction.nestedCanvas = true;
    Velto::Transform* transform = nested.GetTransformPtr();
    const Matrix4x4f localToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    MultiplyMatrices3x4(nested.GetCanvasMatrix(), localToWorld, instruction.matrix);
    Rectf rect;
    if (RectTransform* rectTransform = nested.GetRectTransformPtr())
        rect = rectTransform->GetRect();
    instruction.localBounds.Init();
    instruction.localBounds.Encapsulate(Vector3f(rect.x, rect.y, 0.0f));
    instruction.localBounds.Encapsulate(Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f));
    TransformAABBSlow(instruction.localBounds, instruction.matrix, instruction.canvasBounds);
    SetOverlapBoxes(instruction.canvasBounds, instruction.lowerBox, instruction.upperBox);
}

void AddRenderersToCanvas(const Velto::Transform& transform, Canvas& canvas, int& depth)
{
    CanvasRenderer* renderer = RendererOf(transform);
    Canvas* owner = renderer != nullptr ? Canvas::FindCanvasAbove(const_cast<Velto::Transform*>(&transform)) : nullptr;
    if (owner == &canvas)
        renderer->AttachToCanvas(&canvas, CanvasRenderer::kMainInstruction);
    else if (owner != nullptr)
    {
        // The nested canvas of this canvas that holds the renderer draws at one placeholder.
        Canvas* nested = owner;
        while (nested->GetParentCanvas() != nullptr && nested->GetParentCanvas() != &canvas)
            nested = nested->GetParentCanvas();
        if (nested->GetParentCanvas() == &canvas && nested->GetNestedDepth() == -1.0f)
        {
            CanvasData& data = canvas.GetCanvasData();
            const int index = AddPlaceholderInstruction(data);
            UIInstruction& instruction = data.instructions[static_cast<size_t>(index)];
            instruction.depth = index;
            SetNestedCanvasInstruction(instruction, *nested);
            nested->SetNestedDepth(static_cast<float>(depth++));
        }
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        AddRenderersToCanvas(transform.GetChild(i), canvas, depth);
    if (owner == &canvas && renderer->GetHasPopInstruction())
        renderer->AttachToCanvas(&canvas, CanvasRenderer::kPopInstruction);
}

void ScheduleBatches(Canvas& canvas, float alpha)
{
    Batches& batches = BatchesOf(canvas);
    WaitOnBatchGeneration(batches);
    CanvasData& data = canvas.GetCanvasData();
    CanvasJobData job;
    job.notWorld = canvas.GetRenderMode() != Canvas::kWorldSpace;
    job.sortingBucketNormalizedSize = canvas.GetSortingBucketNormalizedSize();
    job.minimumBucketSize = canvas.CalculateMinBucketSize();
    const unsigned count = alpha > 0.0f ? data.instructions.size() : 0;
    ScheduleUIJobsForInstructions(batches, count, data.instructions.data(), alpha,
        static_cast<unsigned>(std::max(data.vertexTotal, 0)), static_cast<unsigned>(std::max(data.indexTotal, 0)),
        &job);
    // The bounds come from the preparation step: it is done once its fence has passed.
    SyncFence(batches.fence);
    canvas.SetOwnMeshBounds(batches.bounds);
}

bool RenderOverlays(Canvas& canvas)
{
    Batches* batches = FindBatches(canvas);
    if (batches == nullptr)
        return false;
    WaitOnBatchGeneration(*batches);
    if (batches->batches.empty())
        return false;
    const std::vector<Canvas*> nested = canvas.GetNestedCanvases();
    WalkBatchEntries(
        *batches, static_cast<int>(nested.size()),
        [&](const Batch& batch)
        {
            canvas.SetupOverlayMatrices();
            DrawRawMesh(*batches, batch);
        },
        [&](int i) { nested[static_cast<size_t>(i)]->RenderOverlays(); });
    return true;
}

bool EmitWorldGeometry(Canvas& canvas, Camera* camera, unsigned short& counter, bool force)
{
    Batches* batches = FindBatches(canvas);
    if (batches == nullptr)
        return false;
    WaitOnBatchGeneration(*batches);
    if (batches->batches.empty())
        return false;
    Canvas& root = canvas.GetOrderOverrideCanvas();
    CanvasEmitTarget target;
    target.camera = camera;
    target.layer = canvas.GetGameObjectPtr() != nullptr ? static_cast<int>(canvas.GetGameObject().GetLayer()) : 0;
    target.matrix = canvas.GetRootLocalToWorldMatrix();
    target.bounds = canvas.GetRootCanvasMeshBounds();
    target.sortingLayerAndOrder = CanvasSortingLayerAndOrder(root.GetCachedSortingLayerValue(), root.GetSortingOrder());
    target.users = &canvas.GetIntermediateUsers();
    const std::vector<Canvas*> nested = canvas.GetNestedCanvases();
    WalkBatchEntries(
        *batches, static_cast<int>(nested.size()),
        [&](const Batch& batch) { DrawIntermediateRenderer(*batches, batch, target, ++counter); },
        [&](int i) { nested[static_cast<size_t>(i)]->EmitWorldGeometry(camera, counter, force); });
    return true;
}

void DestroyBatches(Canvas& canvas)
{
    std::map<const Canvas*, Batches*>::iterator it = BatchesTable().find(&canvas);
    if (it == BatchesTable().end())
        return;
    Batches* batches = it->second;
    BatchesTable().erase(it);
    VELTO_DELETE(batches, kMemRenderer);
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

void UpdateBatchOrder(Canvas& canvas)
{
    if ((canvas.GetDirtyFlags() & kCanvasDataRebuildOrder) == 0)
        return;
    ClearCanvasData(canvas.GetCanvasData());
    std::vector<Canvas*>& nested = canvas.GetNestedCanvasesInternal();
    for (Canvas* child : nested)
        child->SetNestedDepth(-1.0f);
    int depth = 0;
    if (Velto::Transform* transform = canvas.GetTransformPtr())
        AddRenderersToCanvas(*transform, canvas, depth);
    std::stable_sort(nested.begin(), nested.end(), &CompareCanvasDepth);
    canvas.UpdateEventIndexes();
    canvas.ClearDirtyFlags(kCanvasDataRebuildOrder);
    canvas.SetDirtyFlags(kCanvasDataRebuildBatches);
}

int GetCanvasBatchCount(const Canvas& canvas)
{
    const Batches* batches = FindBatches(canvas);
    return batches != nullptr ? static_cast<int>(batches->batches.size()) : 0;
}

void InstallCanvasPipeline()
{
    Canvas::Pipeline pipeline = {};
    pipeline.updateBatchOrder = &UpdateBatchOrder;
    pipeline.scheduleBatches = &ScheduleBatches;
    pipeline.renderOverlays = &RenderOverlays;
    pipeline.emitWorldGeometry = &EmitWorldGeometry;
    pipeline.destroyBatches = &DestroyBatches;
    Canvas::SetPipeline(pipeline);
}

void UninstallCanvasPipeline()
{
    Canvas::SetPipeline(Canvas::Pipeline {});
    for (std::map<const Canvas*, Batches*>::value_type& entry : BatchesTable())
        VELTO_DELETE(entry.second, kMemRenderer);
    BatchesTable().clear();
}
} // namespace UI
