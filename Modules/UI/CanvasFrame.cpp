// A canvas's part of the frame: the rect update, the build of its batches and their drawing,
// each followed through its nested canvases.
#include "Modules/UI/Canvas.h"

#include "Modules/UI/CanvasManager.h"
#include "Runtime/Camera/Camera.h"

namespace UI
{
namespace
{
Canvas::Pipeline& CurrentPipeline()
{
    // The batch pipeline installs itself with the canvas renderer's class.
    static Canvas::Pipeline s_Pipeline = {};
    return s_Pipeline;
}
} // namespace

void Canvas::SetPipeline(const Pipeline& pipeline)
{
    CurrentPipeline() = pipeline;
}

const Canvas::Pipeline& Canvas::GetPipeline()
{
    return CurrentPipeline();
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
    if (GetPipeline().updateBatchOrder != nullptr)
        GetPipeline().updateBatchOrder(*this);
    else if ((GetDirtyFlags() & kCanvasDataRebuildOrder) != 0)
    {
        ClearDirtyFlags(kCanvasDataRebuildOrder);
        SetDirtyFlags(kCanvasDataRebuildBatches);
    }
    if (CanvasManager* manager = GetCanvasManagerPtr())
        manager->UpdateDirtyRenderers(this);
    if ((GetDirtyFlags() & kCanvasDataRebuildBatches) != 0)
    {
        if (GetPipeline().scheduleBatches != nullptr)
            GetPipeline().scheduleBatches(*this, alpha);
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
    if (GetPipeline().renderOverlays != nullptr && GetPipeline().renderOverlays(*this))
        return;
    for (Canvas* canvas : m_NestedCanvases)
        canvas->RenderOverlays();
}

void Canvas::EmitWorldGeometry(Camera* camera, unsigned short& counter, bool force)
{
    if (camera != nullptr && !force && !camera->IsAddedToManager())
        return;
    if (GetPipeline().emitWorldGeometry != nullptr && GetPipeline().emitWorldGeometry(*this, camera, counter, force))
        return;
    for (Canvas* canvas : m_NestedCanvases)
        canvas->EmitWorldGeometry(camera, counter, force);
}
} // namespace UI
