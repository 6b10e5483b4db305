#include "Tests/Runtime/Camera/Scene/SceneTestRenderers.h"

#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

namespace
{
TableUmbra* s_CurrentTableUmbra = nullptr;

bool TableSceneData(OcclusionSceneData& data)
{
    if (s_CurrentTableUmbra == nullptr || !s_CurrentTableUmbra->hasSceneSettings)
        return false;
    data.tome = s_CurrentTableUmbra->Tome();
    data.rendererInstanceIDs = s_CurrentTableUmbra->rendererInstanceIDs.data();
    data.rendererCount = static_cast<unsigned>(s_CurrentTableUmbra->rendererInstanceIDs.size());
    return true;
}
} // namespace

namespace
{
void OnTestRendererWillRenderObject(void* receiver, int, MessageData&)
{
    TestRenderer* renderer = dynamic_cast<TestRenderer*>(static_cast<Velto::Component*>(receiver));
    if (renderer != nullptr && renderer->onWillRenderObject)
        renderer->onWillRenderObject(*renderer);
}
} // namespace

void TestRenderer::RegisterHandlers()
{
    if (Velto::GameObject::HasMessageHandler())
    {
        const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
        if (kOnWillRenderObject.messageID >= 0 && kOnWillRenderObject.messageID < handler.GetMessageCount()
            && kClassIDMeshRenderer < handler.GetClassCount()
            && handler.HasMessageCallback(kClassIDMeshRenderer, kOnWillRenderObject.messageID))
            return;
    }
    Velto::GameObject::InitializeMessageIdentifiers();
    Velto::GameObject::RegisterMessageHandler(
        kClassIDMeshRenderer, kOnWillRenderObject, &OnTestRendererWillRenderObject, 0);
    Velto::GameObject::InitializeMessageHandlers();
}

TestRenderer::~TestRenderer()
{
    RemoveFromScene();
    if (lodGroup != nullptr)
        lodGroup->RemoveFromCachedRenderers(this);
}

void TestRenderer::UpdateTransformInfo()
{
    ++transformUpdates;
    m_TransformInfo.localAABB = bounds;
    m_TransformInfo.worldAABB = bounds;
}

void TestRenderer::RendererBecameVisible()
{
    BaseRenderer::RendererBecameVisible();
    ++becameVisible;
    if (onBecameVisible)
        onBecameVisible(*this);
}

void TestRenderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    ++becameInvisible;
    if (onBecameInvisible)
        onBecameInvisible(*this);
}

void TestRenderer::AddToScene()
{
    if (handle == -1)
        handle = Velto::GetRendererScene().AddRenderer(this);
}

void TestRenderer::RemoveFromScene()
{
    if (handle == -1)
        return;
    Velto::GetRendererScene().RemoveRenderer(handle);
    handle = -1;
}

void TestRenderer::SetBounds(const AABB& box)
{
    bounds = box;
    SetBoundsDirty();
    if (handle != -1)
        Velto::GetRendererScene().SetDirtyBounds(handle);
}

TableUmbra::TableUmbra()
    : m_Previous(GetIUmbra())
{
    SetIUmbra(this);
    s_CurrentTableUmbra = this;
    SetOcclusionSceneDataFunction(&TableSceneData);
}

TableUmbra::~TableUmbra()
{
    Velto::GetRendererScene().CleanupUmbra();
    SetOcclusionSceneDataFunction(nullptr);
    s_CurrentTableUmbra = nullptr;
    SetIUmbra(m_Previous);
}

RendererSceneTestScope::RendererSceneTestScope()
{
    RegisterClassTableForTests();
    Velto::RendererScene& scene = Scene();
    scene.CleanupUmbra();
    scene.EndCameraRender();
}

RendererSceneTestScope::~RendererSceneTestScope()
{
    Velto::RendererScene& scene = Scene();
    scene.CleanupUmbra();
    scene.EndCameraRender();
    scene.ClearIntermediateRenderers();
    scene.RecalculateDirtyBounds();
    // Ages the history out so the next test starts with none.
    scene.NotifyInvisible();
    scene.NotifyInvisible();
    // Drawing a node without a material made the default one; it would outlive the test.
    Velto::Material::DestroyDefaultMaterials();
}
