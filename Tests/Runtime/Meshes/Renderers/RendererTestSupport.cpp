#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"

namespace
{
void CountBecameInvisible(void* receiver, int, MessageData&)
{
    if (Renderer* renderer = dynamic_cast<Renderer*>(static_cast<Velto::Component*>(receiver)))
        ++BecameInvisibleMessages()[renderer->GetInstanceID()];
}
} // namespace

std::map<int, int>& BecameInvisibleMessages()
{
    static std::map<int, int> s_Counts;
    return s_Counts;
}

void RegisterRendererHandlersForTests()
{
    Velto::GameObject::InitializeMessageIdentifiers();
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    BillboardRenderer::InitializeClass();
    Velto::GameObject::RegisterMessageHandler(kClassIDMeshRenderer, kBecameInvisible, &CountBecameInvisible, 0);
    Velto::GameObject::InitializeMessageHandlers();
    // Scene tests convert their own stand-ins of the mesh renderer class.
    SetBatchConvertRenderersFunction(kRendererMesh, nullptr);
    BecameInvisibleMessages().clear();
}

ChannelAssigns ChannelsOf(unsigned channelMask)
{
    ChannelAssigns channels;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if ((channelMask & (1u << channel)) != 0)
            channels.Bind(static_cast<ShaderChannel>(channel), static_cast<VertexComponent>(-1));
    return channels;
}

RendererTestScene::RendererTestScene(bool withDevice)
    : m_Objects(withDevice)
    , m_Material(VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault))
{
    Object::AllocateAndAssignInstanceID(m_Material);
    RegisterRendererHandlersForTests();
}

RendererTestScene::~RendererTestScene()
{
    Object::EraseObjectFromMap(m_Material->GetInstanceID());
    VELTO_DELETE(m_Material, kMemBaseObject);
    // Other suites' stand-ins claim the mesh renderer's class: no hand-over reaches them.
    MeshFilter::SetRendererHandOver(nullptr);
    UninstallRendererPrimitiveServices();
}

MeshRenderer& RendererTestScene::MakeMeshRenderer(const char* name, Mesh* mesh)
{
    MeshRenderer& renderer = m_Objects.Attach<MeshRenderer>(m_Objects.MakeGameObject(name));
    if (mesh != nullptr)
        renderer.SetSharedMesh(PPtr<Mesh>(mesh));
    renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return renderer;
}
