#include "Runtime/Camera/Scene/RendererScene.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/IndexList.h"
#include "Runtime/Camera/Scene/RendererCullData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <cstring>

namespace
{
RuntimeStatic<Velto::RendererScene> s_RendererScene(
    kMemRenderer, RuntimeStatic<Velto::RendererScene>::kInitializeOnFirstUse);
OcclusionSceneDataFunction s_OcclusionSceneData = nullptr;

void RendererSceneAfterCullingOutputReady(const IndexList* lists, const RendererCullData* data)
{
    Velto::GetRendererScene().SceneAfterCullingOutputReady(lists, data);
}

// Tells a renderer its node moved; a renderer whose removal is pending has already let go of it.
void TellNewHandle(const SceneNode& node, int handle)
{
    if (node.renderer != nullptr && !node.removalPending)
        node.renderer->NotifySceneHandleChange(handle);
}

const AABB kPlaceholderBounds(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
} // namespace

void SetOcclusionSceneDataFunction(OcclusionSceneDataFunction function)
{
    s_OcclusionSceneData = function;
}

namespace Velto
{
RendererScene& GetRendererScene()
{
    return *s_RendererScene.EnsureInitialized();
}

RendererScene::RendererScene()
    : m_IntermediateRenderers()
    , m_PendingRemovals(kMemDynamicArray)
    , m_SceneNodes(kMemDynamicArray)
    , m_BoundingBoxes(kMemDynamicArray)
    , m_VisibilityFlags(kMemDynamicArray)
    , m_DirtyBoundsList(kMemDynamicArray)
    , m_PortalStates(nullptr)
    , m_OcclusionData(nullptr)
    , m_PreventAddRemoveCount(0)
    , m_NodeLayers(0)
    , m_OcclusionRebuildRequested(false)
    , m_DropNullNodesPending(false)
{
    GlobalCallbacks::Get().sceneCullingOutputReady.Register(&RendererSceneAfterCullingOutputReady);
}

RendererScene::~RendererScene()
{
    m_IntermediateRenderers.Clear(0);
    m_PreventAddRemoveCount = 0;
    CleanupUmbra();
    GlobalCallbacks::Get().sceneCullingOutputReady.Unregister(&RendererSceneAfterCullingOutputReady);
}

int RendererScene::AddRenderer(BaseRenderer* renderer)
{
    if (m_PreventAddRemoveCount != 0)
        return -1;
    AABB bounds;
    renderer->GetWorldAABB(bounds);
    return AddRendererInternal(renderer, renderer->GetLayer(), bounds);
}

int RendererScene::AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    NoteNodeLayer(layer);
    const int handle = GetNodeCount();
    m_SceneNodes.push_back(node);
    m_BoundingBoxes.push_back(bounds);
    m_VisibilityFlags.push_back(0);
    return handle;
}

void RendererScene::SetRendererLayer(int handle, int layer)
{
    if (!IsValidHandle(handle))
        return;
    m_SceneNodes[handle].layer = layer;
    NoteNodeLayer(layer);
}

void RendererScene::NoteNodeLayer(int layer)
{
    // A node off the layer range passes no cull: it adds no layer.
    if (layer >= 0 && layer < 32)
        m_NodeLayers |= 1u << layer;
}

BaseRenderer* RendererScene::RemoveRenderer(int handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        DebugStringToFile("Invalid SceneHandle", 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    SceneNode& node = m_SceneNodes[handle];
    BaseRenderer* renderer = node.renderer;
    if (m_PreventAddRemoveCount != 0)
    {
        if (!node.removalPending)
        {
            node.removalPending = true;
            m_PendingRemovals.push_back(renderer);
        }
        return renderer;
    }
    if (handle < GetStaticObjectCount())
    {
        // Static slots keep their place so occlusion object indices stay node indices.
        m_VisibilityFlags[handle] = 0;
        node.renderer = nullptr;
        node.boundsDirty = false;
        node.removalPending = false;
        return renderer;
    }
    const int last = GetNodeCount() - 1;
    if (handle != last && m_SceneNodes[last].renderer != nullptr)
        MoveNode(last, handle);
    m_SceneNodes.resize_uninitialized(last);
    m_BoundingBoxes.resize_uninitialized(last);
    m_VisibilityFlags.resize_uninitialized(last);
    if (m_SceneNodes.empty())
        m_NodeLayers = 0;
    return renderer;
}

void RendererScene::MoveNode(int from, int to)
{
    m_SceneNodes[to] = m_SceneNodes[from];
    m_BoundingBoxes[to] = m_BoundingBoxes[from];
    m_VisibilityFlags[to] = m_VisibilityFlags[from];
    if (m_SceneNodes[to].boundsDirty)
        m_DirtyBoundsList.push_back(to);
    TellNewHandle(m_SceneNodes[to], to);
}

void RendererScene::SwapNodes(int first, int second)
{
    const SceneNode node = m_SceneNodes[first];
    m_SceneNodes[first] = m_SceneNodes[second];
    m_SceneNodes[second] = node;
    const AABB bounds = m_BoundingBoxes[first];
    m_BoundingBoxes[first] = m_BoundingBoxes[second];
    m_BoundingBoxes[second] = bounds;
    const uint8_t flags = m_VisibilityFlags[first];
    m_VisibilityFlags[first] = m_VisibilityFlags[second];
    m_VisibilityFlags[second] = flags;
    TellNewHandle(m_SceneNodes[first], first);
    TellNewHandle(m_SceneNodes[second], second);
}

void RendererScene::SetPreventAddRemoveRenderer(bool prevent)
{
    if (prevent)
    {
        ++m_PreventAddRemoveCount;
        return;
    }
    if (m_PreventAddRemoveCount <= 0)
    {
        AssertString("Unbalanced SetPreventAddRemoveRenderer(false)");
        m_PreventAddRemoveCount = 0;
        return;
    }
    if (--m_PreventAddRemoveCount == 0)
        EndPrevention();
}

void RendererScene::EndPrevention()
{
    if (m_DropNullNodesPending)
    {
        m_DropNullNodesPending = false;
        DropNullNodes();
    }
}

void RendererScene::SetDirtyBounds(int handle)
{
    if (!IsValidHandle(handle) || m_SceneNodes[handle].boundsDirty)
        return;
    m_SceneNodes[handle].boundsDirty = true;
    m_DirtyBoundsList.push_back(handle);
}

void RendererScene::RecalculateDirtyBounds()
{
    for (uint32_t entry = 0; entry < m_DirtyBoundsList.size(); ++entry)
    {
        const int handle = m_DirtyBoundsList[entry];
        if (handle >= GetNodeCount())
            continue;
        SceneNode& node = m_SceneNodes[handle];
        if (!node.boundsDirty)
            continue;
        if (node.renderer != nullptr && !node.removalPending)
            node.renderer->GetWorldAABB(m_BoundingBoxes[handle]);
        node.boundsDirty = false;
    }
    m_DirtyBoundsList.clear();
}

void RendererScene::BeginCameraRender()
{
    if (!m_OcclusionRebuildRequested)
        return;
    m_OcclusionRebuildRequested = false;
    InitializeUmbra();
}

void RendererScene::EndCameraRender()
{
    if (!m_PendingRemovals.empty() && m_PreventAddRemoveCount == 0)
        PerformPendingRemovals();
}

void RendererScene::PerformPendingRemovals()
{
    // Highest handle first, so swapping the last node into a hole never moves a pending one
    // that is still to come.
    for (int handle = GetNodeCount(); handle-- > 0;)
    {
        if (handle >= GetNodeCount() || !m_SceneNodes[handle].removalPending)
            continue;
        m_SceneNodes[handle].removalPending = false;
        RemoveRenderer(handle);
    }
    dynamic_array<BaseRenderer*> released(kMemDynamicArray);
    m_PendingRemovals.swap(released);
}

void RendererScene::SceneAfterCullingOutputReady(const IndexList* lists, const RendererCullData* data)
{
    const int nodeCount = GetNodeCount();
    const int staticCount = GetStaticObjectCount();
    const int offsets[2] = { 0, staticCount };
    for (int list = 0; list < 2; ++list)
    {
        for (int entry = 0; entry < lists[list].size; ++entry)
        {
            const int handle = lists[list].indices[entry] + offsets[list];
            if (handle >= 0 && handle < nodeCount)
                m_VisibilityFlags[handle] |= kVisibleThisFrame;
        }
    }
    SetPreventAddRemoveRenderer(true);
    for (int handle = 0; handle < nodeCount; ++handle)
    {
        if (m_VisibilityFlags[handle] != kVisibleThisFrame)
            continue;
        const SceneNode& node = m_SceneNodes[handle];
        if (node.renderer == nullptr || node.removalPending)
            continue;
        node.renderer->RendererBecameVisible();
        m_VisibilityFlags[handle] |= kBecameVisibleSent;
    }
    SetPreventAddRemoveRenderer(false);
}

void RendererScene::NotifyInvisible()
{
    // Scripts told here may add or remove renderers: those wait, as during the visible ones.
    SetPreventAddRemoveRenderer(true);
    const int nodeCount = GetNodeCount();
    for (int handle = 0; handle < nodeCount; ++handle)
    {
        uint8_t& flags = m_VisibilityFlags[handle];
        if (flags == kVisibleLastFrame)
        {
            const SceneNode& node = m_SceneNodes[handle];
            if (node.renderer != nullptr && !node.removalPending)
                node.renderer->RendererBecameInvisible();
        }
        flags = (flags & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
    }
    SetPreventAddRemoveRenderer(false);
    if (m_PreventAddRemoveCount == 0 && !m_PendingRemovals.empty())
        PerformPendingRemovals();
}

void RendererScene::SetOcclusionPortalEnabled(unsigned portalIndex, bool open)
{
    if (IUmbra* umbra = GetIUmbra())
        umbra->SetOcclusionPortalEnabled(m_OcclusionData, m_PortalStates, portalIndex, open);
}

int RendererScene::GetStaticObjectCount() const
{
    if (m_OcclusionData == nullptr)
        return 0;
    IUmbra* umbra = GetIUmbra();
    const int count = umbra != nullptr ? umbra->GetUmbraObjectCount(m_OcclusionData) : 0;
    if (count <= 0)
        return 0;
    return count < GetNodeCount() ? count : GetNodeCount();
}

void RendererScene::CleanupUmbra()
{
    m_OcclusionData = nullptr;
    if (m_PortalStates != nullptr)
        VELTO_FREE(kMemCulling, m_PortalStates);
    m_PortalStates = nullptr;
    for (uint32_t handle = 0; handle < m_SceneNodes.size(); ++handle)
        m_SceneNodes[handle].occlusionObjectIndex = -1;
    // Null nodes cannot be deferred one by one while a caller walks the arrays: they go when it is done.
    if (m_PreventAddRemoveCount != 0)
    {
        m_DropNullNodesPending = true;
        return;
    }
    DropNullNodes();
}

void RendererScene::DropNullNodes()
{
    for (int handle = GetStaticObjectCount(); handle < GetNodeCount();)
    {
        if (m_SceneNodes[handle].renderer == nullptr)
            RemoveRenderer(handle);
        else
            ++handle;
    }
}

void RendererScene::CleanupPVSAndRequestRebuild()
{
    CleanupUmbra();
    m_OcclusionRebuildRequested = true;
}

void RendererScene::InitializeUmbra()
{
    RecalculateDirtyBounds();
    CleanupUmbra();
    OcclusionSceneData scene;
    IUmbra* umbra = GetIUmbra();
    if (s_OcclusionSceneData == nullptr || umbra == nullptr || !s_OcclusionSceneData(scene) || scene.tome == nullptr)
        return;
    const int objectCount = umbra->GetUmbraObjectCount(scene.tome);
    for (int object = 0; object < objectCount; ++object)
    {
        // Ids compare unsigned, so a negative one is past the list like any other stranger.
        const unsigned userID = static_cast<unsigned>(umbra->GetObjectUserID(scene.tome, object));
        BaseRenderer* renderer = nullptr;
        if (userID < scene.rendererCount)
            renderer = dynamic_cast<BaseRenderer*>(Object::IDToPointer(scene.rendererInstanceIDs[userID]));
        const int handle = renderer != nullptr ? renderer->GetSceneHandle() : -1;
        if (IsValidHandle(handle) && m_SceneNodes[handle].renderer == renderer
            && m_SceneNodes[handle].occlusionObjectIndex == -1 && !m_SceneNodes[handle].removalPending)
        {
            m_SceneNodes[handle].occlusionObjectIndex = object;
            continue;
        }
        // Every object gets a node, so node i stays object i whatever the data names.
        const int placeholder = AddRendererInternal(nullptr, 0, kPlaceholderBounds);
        m_SceneNodes[placeholder].occlusionObjectIndex = object;
    }
    m_OcclusionData = scene.tome;
    for (int handle = 0; handle < GetNodeCount(); ++handle)
    {
        for (int target = m_SceneNodes[handle].occlusionObjectIndex; target != -1 && target != handle;
             target = m_SceneNodes[handle].occlusionObjectIndex)
            SwapNodes(handle, target);
    }
    m_PortalStates = umbra->SetupPortals();
}
} // namespace Velto
