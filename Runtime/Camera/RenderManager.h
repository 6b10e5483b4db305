#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <list>
#include <map>
#include <vector>

class Camera;
class RenderTexture;
struct CullResults;
struct ShaderPassContext;

// Objects drawn with every camera (the halo manager is one).
class Renderable
{
public:
    virtual ~Renderable() { }
    virtual void RenderRenderable(Camera& camera) { (void)camera; }
    // What the camera's loop calls at the renderable's queue: with the camera's culling results
    // (null when it has none) and the pass context the loop draws with.
    virtual void RenderRenderable(Camera& camera, const CullResults* cullResults, ShaderPassContext& passContext)
    {
        (void)cullResults;
        (void)passContext;
        RenderRenderable(camera);
    }
};

// The engine's registry of enabled cameras and the frame's loops over them. On-screen and
// off-screen cameras each keep a list in ascending depth, equal depths in the order added;
// changes made while a loop runs wait until it is over.
class RenderManager
{
public:
    typedef std::list<PPtr<Camera>> CameraList;
    typedef void (*RenderObjectCallback)();

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void AddRemoveCamerasDelayed();

    void RenderOffscreenCameras();
    // Only display 0 exists on this platform: any other renders nothing.
    void RenderCameras(int display);
    void UpdateAllRenderers();
    // Drops the one-frame renderers of every camera it knows.
    void ClearCameraIntermediateRenderers();

    void SetCurrentCamera(Camera* camera);
    Camera* GetCurrentCamera() const;

    void AddCameraRenderable(Renderable* renderable, int key);
    void RemoveCameraRenderable(Renderable* renderable);
    const std::multimap<int, Renderable*>& GetRenderables() const { return m_CameraRenderables; }

    void InvokeOnRenderObjectCallbacks();
    void OnWindowSizeHasChanged();
    // Told by the render textures before a surface goes: every camera, on a list or not, lets go of
    // the surface or the texture when it is its target.
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);
    bool IsDisplayReferencedByCameras(int display) const;
    void BatchModeUpdate();

    const CameraList& GetOnscreenCameras() const { return m_Cameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffScreenCameras; }
    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }

    static void InitializeClass();
    static void CleanupClass();

    // Steps of the frame that belong to other layers: the renderer update pass, the particle
    // jobs it waits for, the reflection probes and the scripts' "OnRenderObject" calls.
    struct FrameHooks
    {
        void (*updateAllRenderers)() = nullptr;
        void (*syncParticleJobs)() = nullptr;
        void (*updateReflectionProbes)() = nullptr;
        void (*invokeOnRenderObject)() = nullptr;
    };
    static void SetFrameHooks(const FrameHooks& hooks);
    static const FrameHooks& GetFrameHooks();

private:
    static void RemoveFrom(CameraList& list, Camera* camera);

    PPtr<Camera> m_CurrentCamera;
    CameraList m_Cameras;
    CameraList m_OffScreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    std::multimap<int, Renderable*> m_CameraRenderables;
};

RenderManager& GetRenderManager();
// Null before the class initialisation made it.
RenderManager* GetRenderManagerPtr();
