#pragma once

#include "Runtime/Camera/Scene/IntermediateRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"

#include <cstdint>

class BaseRenderer;
class IndexList;
struct RendererCullData;
namespace Umbra
{
class Tome;
}

// What the occlusion layer tells the scene about the active scene settings: the occlusion data
// and the instance ids of the renderers its objects stand for (entry u for user id u).
struct OcclusionSceneData
{
    const Umbra::Tome* tome = nullptr;
    const int* rendererInstanceIDs = nullptr;
    unsigned rendererCount = 0;
};
// False when there are no scene settings. Installed by the occlusion module; null removes it.
typedef bool (*OcclusionSceneDataFunction)(OcclusionSceneData& data);
void SetOcclusionSceneDataFunction(OcclusionSceneDataFunction function);

namespace Velto
{
// The one registry of everything drawable in the loaded scenes: one node per enabled renderer,
// its layer and world bounds in parallel arrays for culling, the visibility history behind the
// became-visible and became-invisible notifications, the scene-wide one-frame renderers, and the
// mapping of the occlusion data's objects to the first nodes (node i is object i).
class RendererScene
{
public:
    enum VisibilityBits
    {
        kVisibleThisFrame = 1,
        kVisibleLastFrame = 2,
        kBecameVisibleSent = 4
    };

    RendererScene();
    ~RendererScene();

    // -1 while additions are refused; otherwise the new node's handle.
    int AddRenderer(BaseRenderer* renderer);
    int AddRendererInternal(BaseRenderer* renderer, int layer, const AABB& bounds);
    // The renderer the node held, null for an invalid handle.
    BaseRenderer* RemoveRenderer(int handle);
    // A node's layer changes only here, so the scene knows every layer its nodes are on.
    void SetRendererLayer(int handle, int layer);
    // Every layer a node has been on since the scene was last empty (bit n for layer n): never
    // missing a node's layer, it may still hold those of nodes gone since.
    uint32_t GetNodeLayers() const { return m_NodeLayers; }
    // Calls nest: while any is in force, additions are refused and removals deferred.
    void SetPreventAddRemoveRenderer(bool prevent);
    bool IsPreventingAddRemove() const { return m_PreventAddRemoveCount != 0; }

    // Queues a node whose renderer's bounds went stale; each node is queued once.
    void SetDirtyBounds(int handle);
    void RecalculateDirtyBounds();

    void BeginCameraRender();
    void EndCameraRender();
    void NotifyInvisible();
    void SceneAfterCullingOutputReady(const IndexList* lists, const RendererCullData* data);

    void SetOcclusionPortalEnabled(unsigned portalIndex, bool open);
    void InitializeUmbra();
    void CleanupUmbra();
    void CleanupPVSAndRequestRebuild();
    bool IsOcclusionRebuildRequested() const { return m_OcclusionRebuildRequested; }

    int GetStaticObjectCount() const;
    int GetDynamicObjectCount() const { return GetNodeCount() - GetStaticObjectCount(); }
    int GetNodeCount() const { return static_cast<int>(m_SceneNodes.size()); }
    SceneNode* GetStaticSceneNodes() { return m_SceneNodes.data(); }
    const AABB* GetStaticBoundingBoxes() const { return m_BoundingBoxes.data(); }
    SceneNode* GetDynamicSceneNodes() { return m_SceneNodes.data() + GetStaticObjectCount(); }
    const AABB* GetDynamicBoundingBoxes() const { return m_BoundingBoxes.data() + GetStaticObjectCount(); }
    int GetIntermediateObjectCount() const { return static_cast<int>(m_IntermediateRenderers.GetRendererCount()); }
    IntermediateRenderers& GetIntermediateRenderers() { return m_IntermediateRenderers; }
    void ClearIntermediateRenderers() { m_IntermediateRenderers.Clear(0); }

    SceneNode& GetRendererNode(int handle) { return m_SceneNodes[handle]; }
    const SceneNode& GetRendererNode(int handle) const { return m_SceneNodes[handle]; }
    AABB& GetRendererAABB(int handle) { return m_BoundingBoxes[handle]; }
    BaseRenderer* GetRenderer(int handle) const { return m_SceneNodes[handle].renderer; }
    uint8_t GetVisibilityFlags(int handle) const { return m_VisibilityFlags[handle]; }
    bool IsValidHandle(int handle) const { return handle >= 0 && handle < GetNodeCount(); }
    int GetPendingRemovalCount() const { return static_cast<int>(m_PendingRemovals.size()); }

    const Umbra::Tome* GetUmbraTome() const { return m_OcclusionData; }
    const uint8_t* GetPortalStates() const { return m_PortalStates; }

    RendererScene(const RendererScene&) = delete;
    RendererScene& operator=(const RendererScene&) = delete;

private:
    void SwapNodes(int first, int second);
    void MoveNode(int from, int to);
    void PerformPendingRemovals();
    void DropNullNodes();
    void EndPrevention();
    void NoteNodeLayer(int layer);

    IntermediateRenderers m_IntermediateRenderers;
    // The renderers whose removal was deferred; their nodes carry removalPending wherever they
    // move, so the handles are looked up when the removals run.
    dynamic_array<BaseRenderer*> m_PendingRemovals;
    dynamic_array<SceneNode> m_SceneNodes;
    dynamic_array<AABB> m_BoundingBoxes;
    dynamic_array<uint8_t> m_VisibilityFlags;
    dynamic_array<int32_t> m_DirtyBoundsList;
    uint8_t* m_PortalStates;
    const Umbra::Tome* m_OcclusionData;
    int32_t m_PreventAddRemoveCount;
    uint32_t m_NodeLayers;
    bool m_OcclusionRebuildRequested;
    // The occlusion data was dropped while removals were deferred: its null nodes go when the
    // prevention ends.
    bool m_DropNullNodesPending;
};

RendererScene& GetRendererScene();
} // namespace Velto
