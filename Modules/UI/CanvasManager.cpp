#include "Modules/UI/CanvasManager.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/UIScriptingClasses.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraShaderValues.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>

namespace
{
UI::CanvasManager* s_CanvasManager = nullptr;

// Depth-compare codes the UI shaders read: geometry handed to cameras, overlays drawn last.
const float kZTestWhileEmitting = 4.0f;
const float kZTestWhileOverlay = 8.0f;

void SetGUIZTestMode(float mode)
{
    GetSharedPassContext().properties.SetFloat(RavidoDev::FastPropertyName("velto_GUIZTestMode"), mode);
}

// Modes stand grouped (overlay, camera, world); within a mode the mode's own order holds, so the
// comparison stays a strict weak ordering whatever the list holds.
bool CanvasDrawsBefore(const UI::Canvas* a, const UI::Canvas* b)
{
    const int modeA = a->GetRenderMode();
    const int modeB = b->GetRenderMode();
    if (modeA != modeB)
        return modeA < modeB;
    if (modeA == UI::Canvas::kScreenSpaceOverlay)
        return a->GetSortingOrder() < b->GetSortingOrder();
    if (modeA == UI::Canvas::kScreenSpaceCamera)
        return a->GetPlaneDistance() > b->GetPlaneDistance();
    return false;
}

void UpdateCanvasRectTransformsHook()
{
    UI::GetCanvasManager().UpdateCanvasRectTransform();
}

void AlignCanvasRectTransformsHook()
{
    UI::GetCanvasManager().AlignCanvasRectTransformWithCamera();
}

void WillRenderCanvasesHook()
{
    UI::GetCanvasManager().WillRenderCanvases();
}

void EmitWorldGeometryHook()
{
    UI::GetCanvasManager().EmitWorldGeometry();
}

void EmitScreenSpaceCamerasGeometryHook()
{
    UI::GetCanvasManager().EmitScreenSpaceCamerasGeometry();
}

void RenderOverlaysHook()
{
    UI::GetCanvasManager().RenderOverlays(0);
}

struct CanvasHookSlot
{
    PlayerLoopSlot slot;
    PlayerLoopCallback callback;
};

const CanvasHookSlot kCanvasHookSlots[] = {
    { kPlayerLoopCanvasEmitWorldGeometry, &EmitWorldGeometryHook },
    { kPlayerLoopCanvasEmitScreenSpaceCameraGeometry, &EmitScreenSpaceCamerasGeometryHook },
    { kPlayerLoopCanvasRenderOverlays, &RenderOverlaysHook },
    { kPlayerLoopCanvasUpdateRectTransforms, &UpdateCanvasRectTransformsHook },
    { kPlayerLoopCanvasAlignRectTransformsWithCamera, &AlignCanvasRectTransformsHook },
    { kPlayerLoopCanvasWillRenderCanvases, &WillRenderCanvasesHook },
};
} // namespace

namespace UI
{
void CanvasManager::AddCanvas(Canvas& canvas)
{
    if (canvas.GetRenderMode() == Canvas::kScreenSpaceOverlay)
    {
        const int order = canvas.GetSortingOrder();
        Canvases::iterator it = std::find_if(m_Canvases.begin(), m_Canvases.end(),
            [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
        m_Canvases.insert(it, &canvas);
    }
    else
        m_Canvases.push_back(&canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    Canvases::iterator it = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    if (it != m_Canvases.end())
        m_Canvases.erase(it);
    RemoveAllDirtyRenderers(&canvas);
}

void CanvasManager::SortList()
{
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(), &CanvasDrawsBefore);
}

void CanvasManager::MarkAllCanvasesDirty()
{
    for (Canvas* canvas : m_Canvases)
    {
        canvas->SetDirtyFlags(kCanvasDataRebuildOrder);
        canvas->MarkAllNestedCanvasesDirty();
    }
}

int CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    Canvases::const_iterator it = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    return static_cast<int>(it - m_Canvases.begin());
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    Velto::GameObject* gameObject = canvas->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        m_DirtyRenderers[canvas].insert(renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer* renderer)
{
    if (canvas == nullptr)
        return;
    std::map<Canvas*, std::set<CanvasRenderer*>>::iterator it = m_DirtyRenderers.find(canvas);
    if (it != m_DirtyRenderers.end())
        it->second.erase(renderer);
}

void CanvasManager::RemoveAllDirtyRenderers(Canvas* canvas)
{
    if (canvas != nullptr)
        m_DirtyRenderers.erase(canvas);
}

void CanvasManager::UpdateDirtyRenderers(Canvas* canvas)
{
    if (canvas == nullptr)
        return;
    std::map<Canvas*, std::set<CanvasRenderer*>>::iterator it = m_DirtyRenderers.find(canvas);
    if (it == m_DirtyRenderers.end())
        return;
    // Syncing may queue further changes; take the set first so the loop walks a stable copy.
    std::set<CanvasRenderer*> renderers;
    renderers.swap(it->second);
    for (CanvasRenderer* renderer : renderers)
        renderer->SyncDirtyElements();
}

size_t CanvasManager::GetDirtyRendererCount(Canvas* canvas) const
{
    std::map<Canvas*, std::set<CanvasRenderer*>>::const_iterator it = m_DirtyRenderers.find(canvas);
    return it != m_DirtyRenderers.end() ? it->second.size() : 0;
}

void CanvasManager::UpdateCanvasRectTransform()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        m_Canvases[i]->UpdateCanvasRectTransform(false);
}

void CanvasManager::AlignCanvasRectTransformWithCamera()
{
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i]->GetRenderMode() == Canvas::kScreenSpaceCamera)
            m_Canvases[i]->AlignCanvasRectTransformWithCamera();
}

void CanvasManager::WillRenderCanvases()
{
    const UIScriptingClasses* classes = GetUIScriptingClassesIfScriptingRuns();
    if (classes != nullptr && !classes->sendWillRenderCanvases.IsNull())
    {
        ScriptingInvocation invocation(classes->sendWillRenderCanvases);
        invocation.Invoke();
    }
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        m_Canvases[i]->UpdateBatches(false);
}

void CanvasManager::EmitWorldGeometry()
{
    SetGUIZTestMode(kZTestWhileEmitting);
    RenderManager* renderManager = GetRenderManagerPtr();
    if (renderManager == nullptr)
        return;
    // Emitting may change the render manager's list; walk a copy.
    const RenderManager::CameraList cameras = renderManager->GetOnscreenCameras();
    unsigned short counter = 0;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        if (m_Canvases[i]->GetRenderMode() != Canvas::kWorldSpace)
            continue;
        for (const PPtr<Camera>& camera : cameras)
            m_Canvases[i]->EmitWorldGeometry(camera, counter, false);
    }
}

void CanvasManager::EmitScreenSpaceCamerasGeometry()
{
    SetGUIZTestMode(kZTestWhileEmitting);
    unsigned short counter = 0;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
        if (m_Canvases[i]->GetRenderMode() == Canvas::kScreenSpaceCamera)
            m_Canvases[i]->EmitWorldGeometry(m_Canvases[i]->GetCamera(), counter, false);
}

void CanvasManager::RenderOverlays(int targetDisplay)
{
    GfxDevice& device = GetGfxDevice();
    ScreenManager* screen = GetScreenManagerPtr();
    RectT<int> viewport(0, 0, screen != nullptr ? screen->GetWidth() : 0, screen != nullptr ? screen->GetHeight() : 0);
    ApplyViewportOffsetIfNeeded(device, viewport);
    device.SetViewport(viewport);
    const float width = static_cast<float>(viewport.width);
    const float height = static_cast<float>(viewport.height);
    SetBuiltinCameraVector(
        device, kCameraScreenParams, Vector4f(width, height, 1.0f + 1.0f / width, 1.0f + 1.0f / height));
    SetGUIZTestMode(kZTestWhileOverlay);
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        Canvas* canvas = m_Canvases[i];
        if (canvas->GetTargetDisplay() == targetDisplay && canvas->GetRenderMode() == Canvas::kScreenSpaceOverlay)
            canvas->RenderOverlays();
    }
}

void CanvasManager::EmitGeometryForCamera(Camera* camera)
{
    SetGUIZTestMode(kZTestWhileEmitting);
    unsigned short counter = 0;
    for (size_t i = 0; i < m_Canvases.size(); ++i)
    {
        Canvas* canvas = m_Canvases[i];
        const Canvas::RenderMode mode = canvas->GetRenderMode();
        if (mode == Canvas::kWorldSpace || (mode == Canvas::kScreenSpaceCamera && canvas->GetCamera() == camera))
            canvas->EmitWorldGeometry(camera, counter, true);
    }
}

void EmitDataForCamera(Camera& camera)
{
    if (s_CanvasManager != nullptr)
        s_CanvasManager->EmitGeometryForCamera(&camera);
}

void InitializeCanvasManager()
{
    if (s_CanvasManager != nullptr)
        return;
    s_CanvasManager = VELTO_NEW(CanvasManager, kMemRenderer)();
    for (const CanvasHookSlot& hook : kCanvasHookSlots)
        gPlayerLoopCallbacks.slots[hook.slot] = hook.callback;
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Register(&EmitDataForCamera);
}

void CleanupCanvasManager()
{
    if (s_CanvasManager == nullptr)
        return;
    GlobalCallbacks::Get().beforeStandaloneCameraRender.Unregister(&EmitDataForCamera);
    for (const CanvasHookSlot& hook : kCanvasHookSlots)
        gPlayerLoopCallbacks.slots[hook.slot] = nullptr;
    VELTO_DELETE(s_CanvasManager, kMemRenderer);
    s_CanvasManager = nullptr;
}

CanvasManager& GetCanvasManager()
{
    return *s_CanvasManager;
}

CanvasManager* GetCanvasManagerPtr()
{
    return s_CanvasManager;
}
} // namespace UI
