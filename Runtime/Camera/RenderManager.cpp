#include "Runtime/Camera/RenderManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/SceneCullingRenderer.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IParticleSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/LightingServices.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <initializer_list>

namespace
{
RenderManager* s_RenderManager = nullptr;
RenderManager::FrameHooks s_FrameHooks;

void RemoveAllIntermediateRenderers()
{
    // Their device data is gone: no one-frame renderer survives a device reset.
    Velto::GetRendererScene().ClearIntermediateRenderers();
    if (s_RenderManager != nullptr)
        s_RenderManager->ClearCameraIntermediateRenderers();
}
} // namespace

RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

namespace
{
// A scene load leaves renderers whose transforms and bounds changed while it ran.
void UpdateAllRenderersAfterLoad()
{
    if (s_RenderManager != nullptr)
        s_RenderManager->UpdateAllRenderers();
}

// The frame's renderer pass also takes in the renderers whose update waited for it.
void UpdateAllRenderersOfTheFrame()
{
    Renderer::UpdateAllRenderersInternal(true);
}

// Particle renderers must see finished particles: a pending particle update completes first.
void SyncParticleJobsOfTheFrame()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}

// Lines, trails and mesh draws ask the camera layer for the viewing camera's matrices.
bool CameraViewOfRenderer(const Camera* camera, RendererCameraView& view)
{
    if (camera == nullptr)
        return false;
    view.worldToCamera = camera->GetWorldToCameraMatrix();
    view.cameraToWorld = camera->GetCameraToWorldMatrix();
    return true;
}

const Camera* CurrentCameraOfRenderers()
{
    return s_RenderManager != nullptr ? s_RenderManager->GetCurrentCamera() : nullptr;
}

void TellCamerasOfDestroyedSurface(RenderSurfaceHandle surface, RenderTexture* texture)
{
    if (s_RenderManager != nullptr)
        s_RenderManager->OnRenderSurfaceDestroyed(surface, texture);
}
} // namespace

void RenderManager::InitializeClass()
{
    if (s_RenderManager != nullptr)
        return;
    s_RenderManager = VELTO_NEW(RenderManager, kMemRenderer);
    if (s_FrameHooks.updateAllRenderers == nullptr)
        s_FrameHooks.updateAllRenderers = &UpdateAllRenderersOfTheFrame;
    if (s_FrameHooks.syncParticleJobs == nullptr)
        s_FrameHooks.syncParticleJobs = &SyncParticleJobsOfTheFrame;
    SetRendererCameraViewFunctions(&CameraViewOfRenderer, &CurrentCameraOfRenderers);
    RenderTexture::SetSurfaceDestroyedCallback(&TellCamerasOfDestroyedSurface);
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Register(&RemoveAllIntermediateRenderers);
    GlobalCallbacks::Get().afterLoadCleanup.Register(&UpdateAllRenderersAfterLoad);
    CullingGroupManager::InitializeClass();
    SceneCullingRenderer::Install();
    InstallRenderLoop();
    if (LightingServices* services = GetLightingServices())
        services->InitializeHaloManager();
}

void RenderManager::CleanupClass()
{
    if (s_RenderManager == nullptr)
        return;
    if (LightingServices* services = GetLightingServices())
        services->CleanupHaloManager();
    GfxDevice::ResetGfxDeviceDynamicResourcesCallbacks.Unregister(&RemoveAllIntermediateRenderers);
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&UpdateAllRenderersAfterLoad);
    if (RenderTexture::GetSurfaceDestroyedCallback() == &TellCamerasOfDestroyedSurface)
        RenderTexture::SetSurfaceDestroyedCallback(nullptr);
    CullingGroupManager::CleanupClass();
    UninstallRenderLoop();
    VELTO_DELETE(s_RenderManager, kMemRenderer);
    s_RenderManager = nullptr;
}

void RenderManager::SetFrameHooks(const FrameHooks& hooks)
{
    s_FrameHooks = hooks;
}

const RenderManager::FrameHooks& RenderManager::GetFrameHooks()
{
    return s_FrameHooks;
}

void RenderManager::RemoveFrom(CameraList& list, Camera* camera)
{
    const int id = camera != nullptr ? camera->GetInstanceID() : 0;
    list.remove_if([id](const PPtr<Camera>& entry) { return entry.GetInstanceID() == id; });
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    if (m_InsideRenderOrCull)
    {
        RemoveFrom(m_CamerasToRemove, camera);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    RemoveFrom(m_CamerasToAdd, camera);
    RemoveFrom(m_CamerasToRemove, camera);
    RemoveFrom(m_Cameras, camera);
    RemoveFrom(m_OffScreenCameras, camera);
    CameraList& list = camera->GetTargetTexture() != nullptr ? m_OffScreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    CameraList::iterator position = std::find_if(list.begin(), list.end(),
        [depth](const PPtr<Camera>& entry)
        {
            Camera* other = entry;
            return other != nullptr && other->GetDepth() > depth;
        });
    list.insert(position, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    RemoveFrom(m_CamerasToAdd, camera);
    RemoveFrom(m_CamerasToRemove, camera);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        RemoveFrom(m_Cameras, camera);
        RemoveFrom(m_OffScreenCameras, camera);
    }
    if (m_CurrentCamera.GetInstanceID() == camera->GetInstanceID())
        m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
}

void RenderManager::AddRemoveCamerasDelayed()
{
    CameraList removals;
    removals.swap(m_CamerasToRemove);
    CameraList additions;
    additions.swap(m_CamerasToAdd);
    for (PPtr<Camera>& entry : removals)
    {
        RemoveFrom(m_Cameras, entry);
        RemoveFrom(m_OffScreenCameras, entry);
        RemoveCamera(entry);
    }
    for (PPtr<Camera>& entry : additions)
        AddCamera(entry);
}

namespace
{
// The list a render loop pass walks: one block rather than a node per camera each frame.
typedef dynamic_array<PPtr<Camera>> CameraSnapshot;

void TakeSnapshot(const RenderManager::CameraList& list, CameraSnapshot& snapshot)
{
    snapshot.reserve(list.size());
    for (const PPtr<Camera>& entry : list)
        snapshot.push_back(entry);
}

// A render loop pass: cameras may leave or join from callbacks while it runs, which only queues
// the change; the pass then walks a copy of the list.
class InsideRenderScope
{
public:
    explicit InsideRenderScope(bool& flag)
        : m_Flag(flag)
    {
        m_Flag = true;
    }
    ~InsideRenderScope() { m_Flag = false; }

private:
    bool& m_Flag;
};

// One camera of a frame's loop, culled into the loop's results; they are left as new ones for the
// next camera, the lights' references dropped before the camera's deferred removals run.
void CullAndRender(Camera& camera, CullResults& results)
{
    if (camera.GetEnabled())
        camera.Cull(results);
    if (camera.GetEnabled())
        camera.Render(results, GetSharedPassContext(), Camera::kRenderFlagSetRenderTarget);
    results.Reset();
}
} // namespace

void RenderManager::RenderOffscreenCameras()
{
    {
        InsideRenderScope inside(m_InsideRenderOrCull);
        CameraSnapshot cameras(kMemTempAlloc);
        TakeSnapshot(m_OffScreenCameras, cameras);
        CullResults results;
        for (const PPtr<Camera>& entry : cameras)
        {
            Camera* camera = entry;
            if (camera == nullptr)
                continue;
            SetCurrentCamera(camera);
            CullAndRender(*camera, results);
        }
        if (s_FrameHooks.updateReflectionProbes != nullptr)
            s_FrameHooks.updateReflectionProbes();
    }
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderCameras(int display)
{
    {
        InsideRenderScope inside(m_InsideRenderOrCull);
        CameraSnapshot cameras(kMemTempAlloc);
        TakeSnapshot(m_Cameras, cameras);
        // The cameras share one set of cull results, so its lists are allocated once a frame.
        CullResults results;
        for (const PPtr<Camera>& entry : cameras)
        {
            Camera* camera = entry;
            if (display != 0 || camera == nullptr || camera->GetTargetDisplay() != display)
                continue;
            SetCurrentCamera(camera);
            // Removals that culling's callbacks deferred happen when the camera is done.
            Velto::RendererScene& scene = Velto::GetRendererScene();
            scene.BeginCameraRender();
            if (camera->GetEnabled() && camera->GetStereoEnabled())
                camera->RenderStereo(Camera::kRenderFlagSetRenderTarget);
            else
                CullAndRender(*camera, results);
            scene.EndCameraRender();
        }
    }
    AddRemoveCamerasDelayed();
}

void RenderManager::ClearCameraIntermediateRenderers()
{
    for (const CameraList* list : { &m_Cameras, &m_OffScreenCameras })
    {
        for (const PPtr<Camera>& entry : *list)
        {
            if (Camera* camera = entry)
                camera->ClearIntermediateRenderers();
        }
    }
}

void RenderManager::UpdateAllRenderers()
{
    if (s_FrameHooks.syncParticleJobs != nullptr)
        s_FrameHooks.syncParticleJobs();
    if (s_FrameHooks.updateAllRenderers != nullptr)
        s_FrameHooks.updateAllRenderers();
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = PPtr<Camera>(camera);
}

Camera* RenderManager::GetCurrentCamera() const
{
    return m_CurrentCamera;
}

void RenderManager::AddCameraRenderable(Renderable* renderable, int key)
{
    m_CameraRenderables.insert(m_CameraRenderables.upper_bound(key), std::make_pair(key, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    for (std::multimap<int, Renderable*>::iterator it = m_CameraRenderables.begin(); it != m_CameraRenderables.end();)
        it = it->second == renderable ? m_CameraRenderables.erase(it) : std::next(it);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (s_FrameHooks.invokeOnRenderObject != nullptr)
        s_FrameHooks.invokeOnRenderObject();
}

void RenderManager::OnWindowSizeHasChanged()
{
    for (const PPtr<Camera>& entry : m_Cameras)
        if (Camera* camera = entry)
            camera->WindowSizeHasChanged();
}

void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    // Disabled cameras and cameras on inactive objects are on none of the lists, yet they keep
    // their target and render it when asked: every camera has to let go of the surface.
    dynamic_array<Object*> cameras(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDCamera, cameras);
    for (Object* object : cameras)
        static_cast<Camera*>(object)->OnRenderSurfaceDestroyed(surface, texture);
}

bool RenderManager::IsDisplayReferencedByCameras(int display) const
{
    return std::any_of(m_Cameras.begin(), m_Cameras.end(),
        [display](const PPtr<Camera>& entry)
        {
            Camera* camera = entry;
            return camera != nullptr && camera->GetEnabled() && camera->GetTargetDisplay() == display;
        });
}

void RenderManager::BatchModeUpdate()
{
    // Bounds and one-frame renderers belong to the scene layer; a frame without rendering leaves
    // the camera lists as they are.
}
