#pragma once

namespace UI
{
class Canvas;

// Joins the canvases to the batch pipeline: collecting their renderers, building, drawing and
// emitting their batches, and destroying them. Each canvas's batches live here until destroyed.
void InstallCanvasPipeline();
void UninstallCanvasPipeline();

// Collects the canvas's renderers in hierarchy order when its order is dirty (placeholders where
// nested canvases draw), then sorts the nested canvases and numbers the renderers.
void UpdateBatchOrder(Canvas& canvas);
// a draws before b.
bool CompareCanvasDepth(const Canvas* a, const Canvas* b);
// How many batch entries the canvas's last build made (tests).
int GetCanvasBatchCount(const Canvas& canvas);
} // namespace UI
