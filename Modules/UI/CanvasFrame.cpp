// A canvas's part of the frame: the rect update, the build of its batches and their drawing,
// each followed through its nested canvases.
#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasManager.h"
#include "Runtime/Camera/Camera.h"

namespace
{
UI::Canvas::Pipeline s_CanvasPipeline = { nullptr, nullptr, nullptr, nullptr, nullptr };
} // namespace

namespace UI
{
void Canvas::SetPipeline(const Pipeline& pipeline)
{
    s_CanvasPipeline = pipeline;
}

const Canvas::Pipeline& Canvas::GetPipeline()
{
    return s_CanvasPipeline;
}

void Canvas::UpdateBatches(bool force)
{
    if (force || m_RectUpdatePending)
    {
        UpdateCanvasRectTransform(true);
        m_RectUpdatePending = false;
        force = true;
    }
    const float alpha = CalculateCanvasAlpha();
    if (s_CanvasPipeline.updateBatchOrder != nullptr)
        s_CanvasPipeline.updateBatchOrder(*this);
    else if ((GetDirtyFlags() & kCanvasDataRebuildOrder) != 0)
    {
        ClearDirtyFlags(kCanvasDataRebuildOrder);
        SetDirtyFlags(kCanvasDataRebuildBatches);
    }
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UpdateDirtyRenderers(this);
    if ((GetDirtyFlags() & kCanvasDataRebuildBatches) != 0)
    {
        if (s_CanvasPipeline.scheduleBatches != nullptr)
            s_CanvasPipeline.scheduleBatches(*this, alpha);
        ClearDirtyFlags(kCanvasDataRebuildBatches);
        SetCachedMeshBoundsDirty();
    }
    // The pipeline may reorder the nested list while building; walk a copy.
    const std::vector<Canvas*> nested = m_NestedCanvases;
    for (Canvas* canvas : nested)
        canvas->UpdateBatches(force);
}

void Canvas::RenderOverlays()
{
    if (s_CanvasPipeline.renderOverlays != nullptr && s_CanvasPipeline.renderOverlays(*this))
        return;
    for (Canvas* canvas : m_NestedCanvases)
        canvas->RenderOverlays();
}

void Canvas::EmitWorldGeometry(Camera* camera, unsigned short& counter, bool force)
{
    if (camera != nullptr && !force && !camera->IsAddedToManager())
        return;
    if (s_CanvasPipeline.emitWorldGeometry != nullptr
        && s_CanvasPipeline.emitWorldGeometry(*this, camera, counter, force))
        return;
    for (Canvas* canvas : m_NestedCanvases)
        canvas->EmitWorldGeometry(camera, counter, force);
}
} // namespace UI
