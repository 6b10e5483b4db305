#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Records the camera messages its game object receives ("OnPreCull", "OnPreRender",
// "OnPostRender"), each as "<name>:<message>", and may run a step inside one. It claims the flare
// layer's class id, a camera component no other test produces, for the message table.
class CameraEventRecorder : public Velto::Component
{
public:
    enum
    {
        kRecorderClassID = 124
    };
    CameraEventRecorder(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kRecorderClassID; }

    std::string m_Name;
    std::vector<std::string>* m_Log = nullptr;
    std::function<void(const char*)> m_OnMessage;

    static void RegisterHandlers();
};

// A surface of a given size standing for a render texture's colour or depth buffer.
struct FakeSurface
{
    FakeSurface(int width, int height)
    {
        std::memset(&surface, 0, sizeof(surface));
        surface.width = width;
        surface.height = height;
    }
    RenderSurfaceHandle Handle() { return RenderSurfaceHandle(&surface); }
    RenderSurfaceBase surface;
};

// A scene renderer that runs a step in culling and counts its calls; culling finds nothing.
class RecordingSceneRenderer : public CameraSceneRenderer
{
public:
    RecordingSceneRenderer() { SetCameraSceneRenderer(this); }
    ~RecordingSceneRenderer() { SetCameraSceneRenderer(nullptr); }
    void CullScene(Camera& camera, CullResults&) override
    {
        ++culls;
        if (onCull)
            onCull(camera);
    }
    void DoRenderLoop(Camera& camera, CullResults&, ShaderPassContext& context) override
    {
        ++renderLoops;
        camera.Clear(context);
        if (onRender)
            onRender(camera);
    }
    void CleanupAfterRendering(Camera&, CullResults&, bool keep) override { cleanups.push_back(keep); }
    void RenderDepthPass(Camera& camera, CullResults&, ShaderPassContext&) override
    {
        if (onDepthPass)
            onDepthPass(camera);
    }

    int culls = 0;
    int renderLoops = 0;
    std::vector<bool> cleanups;
    std::function<void(Camera&)> onCull;
    std::function<void(Camera&)> onRender;
    std::function<void(Camera&)> onDepthPass;
};

// Cameras on game objects of their own, a render manager for the test and, when asked, a
// recording device as the main device; the global state is put back afterwards.
class CameraTestScene
{
public:
    explicit CameraTestScene(bool withDevice = true);
    ~CameraTestScene();

    // An active camera after Reset; enabled cameras join the render manager.
    Camera& MakeCamera(const char* name, bool enabled = true);
    CameraEventRecorder& AddRecorder(Camera& camera, std::vector<std::string>& log);
    Velto::Transform& TransformOf(Camera& camera);
    // Gives the camera a target of that size (a colour buffer that is not the screen's).
    void SetTargetSize(Camera& camera, int width, int height);

    // A component of a class the registry does not produce here, made directly and owned by the
    // scene.
    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Objects.push_back(component);
        component->Reset();
        gameObject.AddComponentInternal(component);
        return *component;
    }
    // An active game object with its transform.
    Velto::GameObject& MakeGameObject(const char* name);

    RecordingGfxDevice& Device() { return *m_Device; }
    SceneNodeFactory& Nodes() { return m_Nodes; }

private:
    SceneNodeFactory m_Nodes;
    std::unique_ptr<RecordingGfxDevice> m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    bool m_OwnsRenderManager = false;
    std::vector<Object*> m_Objects;
    std::vector<std::unique_ptr<FakeSurface>> m_Surfaces;
    // Rendering switches keywords of the shared pass context.
    ShaderKeywordSet m_SharedKeywords;
};
