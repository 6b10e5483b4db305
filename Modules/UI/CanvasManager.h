#pragma once

#include <map>
#include <set>
#include <vector>

class Camera;

namespace UI
{
class Canvas;
class CanvasRenderer;

// The one global object of the canvas system: the top-level canvases in drawing order, the
// renderers of each canvas that reported changes, and the frame's hook operations.
class CanvasManager
{
public:
    typedef std::vector<Canvas*> Canvases;

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    // Orders canvases of one render mode against each other; the modes stand grouped, overlay
    // first, then camera, then world.
    void SortList();
    void MarkAllCanvasesDirty();
    // The list position, or the list length when the canvas is not listed.
    int GetRenderOrder(const Canvas& canvas) const;
    const Canvases& GetCanvases() const { return m_Canvases; }

    void AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer);
    void RemoveAllDirtyRenderers(Canvas* canvas);
    void UpdateDirtyRenderers(Canvas* canvas);
    // Renderers queued for the canvas (tests read it).
    size_t GetDirtyRendererCount(Canvas* canvas) const;

    // The frame's hooks.
    void UpdateCanvasRectTransform();
    void AlignCanvasRectTransformWithCamera();
    void WillRenderCanvases();
    void EmitWorldGeometry();
    void EmitScreenSpaceCamerasGeometry();
    void RenderOverlays(int targetDisplay);
    void EmitGeometryForCamera(Camera* camera);

private:
    Canvases m_Canvases;
    std::map<Canvas*, std::set<CanvasRenderer*>> m_DirtyRenderers;
};

void InitializeCanvasManager();
void CleanupCanvasManager();
CanvasManager& GetCanvasManager();
CanvasManager* GetCanvasManagerPtr();
// A per-camera callback: world canvases and the camera canvases naming the camera.
void EmitDataForCamera(Camera& camera);
} // namespace UI
