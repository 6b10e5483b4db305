#include "Runtime/Meshes/Renderers/MeshRenderer.h"

#include "Runtime/Camera/Scene/RenderNodeQueue.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderingNodeData.h"
#include "Runtime/Meshes/Renderers/RenderMultipleMeshes.h"
#include "Runtime/Meshes/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"

IMPLEMENT_OBJECT_CLASS(MeshRenderer)
IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

namespace
{
void OnMeshRendererDidModifyBounds(void* receiver, int, MessageData&)
{
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidModifyMeshBounds();
}

void OnMeshRendererDidModifyMesh(void* receiver, int, MessageData&)
{
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidModifyMesh();
}

void OnMeshRendererDidDeleteMesh(void* receiver, int, MessageData&)
{
    if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(static_cast<Velto::Component*>(receiver)))
        renderer->DidDeleteMesh();
}

// The filter's hand-over: the game object's mesh renderer (exactly that class) takes the mesh.
void HandMeshToMeshRenderer(MeshFilter& filter, PPtr<Mesh> mesh, bool onlyWhenDifferent)
{
    Velto::GameObject* gameObject = filter.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    MeshRenderer* renderer
        = static_cast<MeshRenderer*>(gameObject->QueryComponentExactTypeImplementation(kClassIDMeshRenderer));
    if (renderer == nullptr)
        return;
    if (onlyWhenDifferent && renderer->GetSharedMesh() == mesh)
        return;
    renderer->SetSharedMesh(mesh);
}

// Appends the node of a renderer with a cached mesh.
int AddMeshRendererNode(
    MeshRenderer& renderer, RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    Mesh* mesh = renderer.GetCachedMesh();
    mesh->CreateMeshIfNeeded();
    const int index = BaseRenderer::FlattenToRenderQueue(queue, renderer, sourceList, sourceIndex, overrideTagId);
    const int dataOffset = queue.ReserveAdditionalData(sizeof(MeshRenderingNodeData));
    RenderNodeQueue::Node& node = queue.GetNode(index);
    node.rendererType = kRendererMesh;
    node.meshID = renderer.GetMeshIDSmall();
    node.staticBatchIndex = renderer.GetMeshStaticBatchIndex();
    node.rendererDataOffset = dataOffset;
    MeshRenderingNodeData& data = *reinterpret_cast<MeshRenderingNodeData*>(queue.GetExtraData(dataOffset));
    data.Init(mesh, renderer.GetAdditionalVertexStreams(), renderer.GetInstanceID(), nullptr);
    node.drawCallback = &DrawUtil::DrawMeshRawFromNodeQueue;
    node.renderMultipleCallback = static_cast<RenderNodeMultipleCallback>(&RenderMultipleMeshes);
    node.cleanupCallback = &DrawUtil::CleanupDrawMeshRawFromNodeQueue;
    return index;
}
} // namespace

void RegisterClass_MeshRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDMeshRenderer, &MeshRenderer::RegisterClass,
        &MeshRenderer::InitializeClass, nullptr, &MeshRenderer::CleanupClass);
}

void MeshRenderer::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(
        kClassIDMeshRenderer, kDidModifyBounds, &OnMeshRendererDidModifyBounds, MessageIdentifier::kNoParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDMeshRenderer, kDidDeleteMesh, &OnMeshRendererDidDeleteMesh, kClassIDMesh);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDMeshRenderer, kDidModifyMesh, &OnMeshRendererDidModifyMesh, MessageIdentifier::kNoParameter);
    MeshFilter::SetRendererHandOver(&HandMeshToMeshRenderer);
    SetBatchConvertRenderersFunction(kRendererMesh, &MeshRenderer::BatchConvertRenderers);
    InstallRendererPrimitiveServices();
}

void MeshRenderer::CleanupClass()
{
    MeshFilter::SetRendererHandOver(nullptr);
    SetBatchConvertRenderersFunction(kRendererMesh, nullptr);
    UninstallRendererPrimitiveServices();
}

MeshRenderer::MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererMesh, label, mode)
    , m_MeshNode(this)
    , m_CachedMesh(nullptr)
    , m_SharedMesh()
    , m_AdditionalVertexStreams()
    , m_BatchingDisabled(false)
{
}

MeshRenderer::~MeshRenderer()
{
    m_MeshNode.Clear();
}

void MeshRenderer::MainThreadCleanup()
{
    m_MeshNode.Clear();
    m_CachedMesh = nullptr;
    Super::MainThreadCleanup();
}

void MeshRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateCachedMesh();
}

void MeshRenderer::Deactivate(Velto::DeactivateOperation operation)
{
    Super::Deactivate(operation);
}

// ---- mesh ----

void MeshRenderer::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_SharedMesh = mesh;
    UpdateCachedMesh();
}

void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_SharedMesh.Resolve();
    if (mesh == m_CachedMesh)
        return;
    // A new mesh ends static batching: the renderer draws with its own transform again.
    if (m_CachedMesh != nullptr)
        ClearSubsetIndices();
    m_CachedMesh = mesh;
    m_TransformDirty = true;
    BoundsChanged();
    m_MeshNode.Clear();
    if (mesh != nullptr)
        mesh->GetObjectUsers().AddUser(m_MeshNode);
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh != nullptr ? mesh->GetInstanceID() : 0);
}

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    return m_AdditionalVertexStreams.Resolve();
}

int MeshRenderer::GetMeshIDSmall() const
{
    return m_CachedMesh != nullptr ? static_cast<int>(m_CachedMesh->GetMeshID()) : 0;
}

int MeshRenderer::GetMeshStaticBatchIndex() const
{
    return m_CachedMesh != nullptr && IsPartOfStaticBatch() ? m_CachedMesh->GetInstanceID() : 0;
}

void MeshRenderer::DidModifyMeshBounds()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void MeshRenderer::DidModifyMesh()
{
    m_TransformDirty = true;
    BoundsChanged();
}

void MeshRenderer::DidDeleteMesh()
{
    m_CachedMesh = nullptr;
}

// ---- bounds ----

void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh != nullptr)
        CalculateLocalAABB(m_TransformInfo.localAABB, *this, *m_CachedMesh);
    else
        m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void MeshRenderer::CalculateLocalAABB(AABB& result, const Renderer& renderer, const Mesh& mesh)
{
    const int subMeshCount = mesh.GetSubMeshCount();
    if (!renderer.IsPartOfStaticBatch() || subMeshCount == 0)
    {
        result = mesh.GetBounds();
        return;
    }
    // Sub-set values come from files: clamp them to the mesh's sub-meshes as the draws do.
    auto clamped
        = [subMeshCount](int subset) { return subset < 0 ? 0 : (subset >= subMeshCount ? subMeshCount - 1 : subset); };
    if (renderer.GetMaterialCount() == 1)
    {
        result = mesh.GetSubMesh(clamped(renderer.GetSubsetIndex(0))).localAABB;
        return;
    }
    MinMaxAABB box;
    box.Init();
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        box.Encapsulate(mesh.GetSubMesh(clamped(renderer.GetSubsetIndex(slot))).localAABB);
    result = box.IsValid() ? AABB(box) : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

// ---- drawing ----

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, int sourceList, int sourceIndex, int overrideTagId)
{
    if (m_CachedMesh == nullptr)
        return -1;
    return AddMeshRendererNode(*this, queue, sourceList, sourceIndex, overrideTagId);
}

void MeshRenderer::BatchConvertRenderers(RenderNodeQueue& queue, unsigned begin, unsigned end, BaseRenderer** renderers,
    int* sourceLists, int* sourceIndices, int* overrideTags)
{
    for (unsigned entry = begin; entry < end; ++entry)
    {
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(renderers[entry]);
        if (renderer.m_CachedMesh == nullptr)
            continue;
        AddMeshRendererNode(renderer, queue, sourceLists != nullptr ? sourceLists[entry] : -1,
            sourceIndices != nullptr ? sourceIndices[entry] : -1, overrideTags != nullptr ? overrideTags[entry] : -1);
    }
}

void MeshRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (m_CachedMesh == nullptr)
        return;
    if (m_CustomProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesShared(*m_CustomProperties);
    DrawUtil::DrawMeshRaw(channels, *m_CachedMesh, subsetIndex, GetInstanceID(), GetAdditionalVertexStreams());
}

void MeshRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    RenderMultipleMeshes(data, channels, true);
}
