#pragma once

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <map>

// The renderer classes' message handlers (transform, layer and mesh changes) plus a counter of
// "OnBecameInvisible" per renderer; the message table is rebuilt for every test, since other
// suites rebuild it with handlers of their own.
void RegisterRendererHandlersForTests();
std::map<int, int>& BecameInvisibleMessages();

// The channels a shader with these inputs reads.
ChannelAssigns ChannelsOf(unsigned channelMask);

// Mesh renderers on game objects of their own, in a clean renderer scene.
class RendererTestScene
{
public:
    explicit RendererTestScene(bool withDevice = false);
    ~RendererTestScene();

    // A renderer after its creation from code: enabled, visible, queued for its first update.
    MeshRenderer& MakeMeshRenderer(const char* name, Mesh* mesh = nullptr);
    Velto::GameObject& MakeGameObject(const char* name) { return m_Objects.MakeGameObject(name); }
    Camera& MakeCamera(const char* name, bool enabled = true) { return m_Objects.MakeCamera(name, enabled); }
    Velto::Transform& TransformOf(Camera& camera) { return m_Objects.TransformOf(camera); }
    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        return m_Objects.Attach<T>(gameObject);
    }
    RecordingGfxDevice& Device() { return m_Objects.Device(); }
    Velto::RendererScene& Scene() { return m_SceneScope.Scene(); }
    Mesh& MakeMesh() { return m_Meshes.Make(); }
    // A material of the scene's own: nodes of renderers without one would make the process-wide
    // default material, which other suites count.
    PPtr<Velto::Material> TestMaterial() const { return PPtr<Velto::Material>(m_Material); }

private:
    RendererSceneTestScope m_SceneScope;
    RealMeshFactoryScope m_RealMeshes;
    CameraTestScene m_Objects;
    TestMeshes m_Meshes;
    Velto::Material* m_Material;
};
