#pragma once

#include "Modules/Terrain/ImposterRenderTexture.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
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
