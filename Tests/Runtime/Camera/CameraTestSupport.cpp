#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace
{
void OnRecordedMessage(void* receiver, const char* message)
{
    CameraEventRecorder* recorder = dynamic_cast<CameraEventRecorder*>(static_cast<Velto::Component*>(receiver));
    if (recorder == nullptr)
        return;
    if (recorder->m_Log != nullptr)
        recorder->m_Log->push_back(recorder->m_Name + ":" + message);
    if (recorder->m_OnMessage)
        recorder->m_OnMessage(message);
}

void OnPreCullMessage(void* receiver, int, MessageData&)
{
    OnRecordedMessage(receiver, "OnPreCull");
}
void OnPreRenderMessage(void* receiver, int, MessageData&)
{
    OnRecordedMessage(receiver, "OnPreRender");
}
void OnPostRenderMessage(void* receiver, int, MessageData&)
{
    OnRecordedMessage(receiver, "OnPostRender");
}
} // namespace

void CameraEventRecorder::RegisterHandlers()
{
    if (Velto::GameObject::HasMessageHandler())
    {
        const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
        if (kPostRender.messageID >= 0 && kPostRender.messageID < handler.GetMessageCount()
            && kRecorderClassID < handler.GetClassCount()
            && handler.HasMessageCallback(kRecorderClassID, kPostRender.messageID))
            return;
    }
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(kRecorderClassID, kPreCull, &OnPreCullMessage, 0);
    Velto::GameObject::RegisterMessageHandler(kRecorderClassID, kPreRender, &OnPreRenderMessage, 0);
    Velto::GameObject::RegisterMessageHandler(kRecorderClassID, kPostRender, &OnPostRenderMessage, 0);
    Velto::GameObject::InitializeMessageHandlers();
}

CameraTestScene::CameraTestScene(bool withDevice)
{
    InitializeBuiltinShaderParamNames();
    m_SharedKeywords = GetSharedPassContext().keywords;
    TransformMessageRecorder::RegisterHandlers();
    CameraEventRecorder::RegisterHandlers();
    if (GetRenderManagerPtr() == nullptr)
    {
        RenderManager::InitializeClass();
        m_OwnsRenderManager = true;
    }
    if (withDevice)
    {
        m_PreviousDevice = GetUncheckedGfxDevice();
        m_Device.reset(new RecordingGfxDevice());
        SetGfxDevice(m_Device.get());
    }
}

CameraTestScene::~CameraTestScene()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        Object* object = *it;
        if (Camera* camera = dynamic_cast<Camera*>(object))
            if (RenderManager* manager = GetRenderManagerPtr())
                manager->RemoveCamera(camera);
        Velto::RemoveComponentFromGameObjectInternal(*static_cast<Velto::Component*>(object));
        Object::EraseObjectFromMap(object->GetInstanceID());
        VELTO_DELETE(object, kMemBaseObject);
    }
    if (m_OwnsRenderManager)
        RenderManager::CleanupClass();
    GetSharedPassContext().keywords = m_SharedKeywords;
    if (m_Device)
    {
        SetGfxDevice(m_PreviousDevice);
        m_Device.reset();
    }
}

Camera& CameraTestScene::MakeCamera(const char* name, bool enabled)
{
    TestSceneNode node = m_Nodes.Make(name);
    Camera* camera = VELTO_NEW(Camera, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(camera);
    m_Objects.push_back(camera);
    camera->Reset();
    camera->SetEnabled(enabled);
    node.gameObject->AddComponentInternal(camera);
    node.gameObject->Activate();
    return *camera;
}

Velto::GameObject& CameraTestScene::MakeGameObject(const char* name)
{
    TestSceneNode node = m_Nodes.Make(name);
    node.gameObject->Activate();
    return *node.gameObject;
}

CameraEventRecorder& CameraTestScene::AddRecorder(Camera& camera, std::vector<std::string>& log)
{
    CameraEventRecorder* recorder
        = VELTO_NEW(CameraEventRecorder, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(recorder);
    m_Objects.push_back(recorder);
    recorder->m_Name = camera.GetGameObject().GetName();
    recorder->m_Log = &log;
    camera.GetGameObject().AddComponentInternal(recorder);
    return *recorder;
}

Velto::Transform& CameraTestScene::TransformOf(Camera& camera)
{
    return *camera.GetGameObject().QueryComponentTransform();
}

void CameraTestScene::SetTargetSize(Camera& camera, int width, int height)
{
    m_Surfaces.emplace_back(new FakeSurface(width, height));
    m_Surfaces.emplace_back(new FakeSurface(width, height));
    RenderSurfaceHandle color = m_Surfaces[m_Surfaces.size() - 2]->Handle();
    camera.SetTargetBuffers(1, &color, m_Surfaces.back()->Handle(), nullptr);
}
