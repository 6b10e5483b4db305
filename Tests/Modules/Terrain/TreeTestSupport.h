#pragma once

#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

// While it lives, tree imposters make their cameras in the given scene (the registry of a test
// holds stand-ins) and the render-to-texture capability is the test's to set; both are put back.
class ImposterCameraScope
{
public:
    explicit ImposterCameraScope(RendererTestScene& scene)
        : m_SavedRenderToTexture(GetGraphicsCaps().hasRenderToTexture)
    {
        s_Scene = &scene;
        ImposterRenderTexture::SetCameraFunctions(
            []() -> Camera* { return &s_Scene->MakeCamera("Imposter Camera", false); }, [](Camera&) {});
    }
    ~ImposterCameraScope()
    {
        GetGraphicsCaps().hasRenderToTexture = m_SavedRenderToTexture;
        ImposterRenderTexture::SetCameraFunctions(nullptr, nullptr);
        s_Scene = nullptr;
    }
    ImposterCameraScope(const ImposterCameraScope&) = delete;
    ImposterCameraScope& operator=(const ImposterCameraScope&) = delete;

private:
    bool m_SavedRenderToTexture;
    static inline RendererTestScene* s_Scene = nullptr;
};

// While it lives, the tree wind manager is one of its own: one that earlier cases used (start-up
// makes one) still holds their zones until its next update. A manager that was there before comes
// back, empty, and the frame's wind slot as it was.
class FreshWindManagerScope
{
public:
    FreshWindManagerScope()
        : m_HadManager(SpeedTreeWindManager::GetInstancePtr() != nullptr)
        , m_SavedSlot(gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate])
    {
        SpeedTreeWindManager::StaticDestroy();
        SpeedTreeWindManager::StaticInitialize();
    }
    ~FreshWindManagerScope()
    {
        SpeedTreeWindManager::StaticDestroy();
        if (m_HadManager)
            SpeedTreeWindManager::StaticInitialize();
        gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate] = m_SavedSlot;
    }
    FreshWindManagerScope(const FreshWindManagerScope&) = delete;
    FreshWindManagerScope& operator=(const FreshWindManagerScope&) = delete;

private:
    bool m_HadManager;
    PlayerLoopCallback m_SavedSlot;
};

// A zone on a game object of its own, listed by the wind manager; the caller removes it.
template<class Scene>
WindZone& MakeTestWindZone(Scene& scene, int mode, const Vector3f& position, float windMain, float radius)
{
    Velto::GameObject& object = scene.MakeGameObject("zone");
    object.QueryComponentTransform()->SetPosition(position);
    WindZone& zone = scene.template Attach<WindZone>(object);
    zone.SetMode(mode);
    zone.SetWindMain(windMain);
    zone.SetRadius(radius);
    WindManager::GetInstance().Add(zone);
    return zone;
}
