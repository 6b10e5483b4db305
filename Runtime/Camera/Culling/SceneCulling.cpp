#include "Runtime/Camera/Culling/SceneCulling.h"

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/VisibleNode.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/LODDataArray.h"
#include "Runtime/Camera/Scene/LODGroupManager.h"
#include "Runtime/Camera/Scene/RendererScene.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Jobs/BlockRange.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/Component.h"

#include <cstring>

namespace
{
enum
{
    kMinimumRenderersPerCullingJob = 256,
    kMinimumNodesPerPreparationJob = 500,
    kMaximumCullingJobs = 16
};

// The visible indices one block of a list wrote, from the block's start on.
IndexList BlockList(IndexList& output, const BlockRange& block)
{
    return IndexList(output.indices + block.startIndex, 0, static_cast<int32_t>(block.rangeSize));
}

// The body of IsNodeVisibleFast, for the culling loops here to take inline.
inline bool PassesFastNodeTests(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (node.layer < 0 || node.layer >= CullingParameters::kLayerCount)
        return false;
    if ((parameters.cullingMask & (1u << node.layer)) == 0 || node.renderer == nullptr || node.removalPending)
        return false;
    if (node.lodLevelMask == 0)
        return true;
    if (node.lodManagerIndex >= parameters.lodDataArrayCount || parameters.lodDataArrays == nullptr)
        return false;
    const LODDataArray& lod = parameters.lodDataArrays[node.lodManagerIndex];
    if (lod.masks == nullptr || node.lodGroupIndex >= lod.count)
        return false;
    return (node.lodLevelMask & lod.masks[node.lodGroupIndex]) != 0;
}

// The fast, volume and slow tests of one node in turn, as a cull without occlusion runs them; the
// slow test only has work when layers cull by distance.
inline bool PassesCullTests(
    const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters, bool layerDistances)
{
    return PassesFastNodeTests(node, parameters)
        && IntersectAABBPlaneBoundsOptimized(bounds, parameters.optimizedPlanes, parameters.cullingPlaneCount)
        && (!layerDistances || IsNodeVisibleSlow(node, bounds, parameters));
}

// Culls one block of one list: fast test, volume test, slow test, then the custom callback.
void CullListBlock(const SceneCullingParameters& parameters, const RendererCullData& data,
    const Umbra::OcclusionBuffer* occlusionBuffer, const BlockRange& block, IndexList& blockList)
{
    IUmbra* umbra = GetIUmbra();
    if (occlusionBuffer == nullptr || umbra == nullptr)
    {
        // Without occlusion every test is a pure check of one node: one pass does all three.
        const int end = static_cast<int>(block.startIndex + block.rangeSize);
        const bool layerDistances = parameters.layerCull != CullingParameters::kLayerCullNone;
        int visible = 0;
        for (int index = static_cast<int>(block.startIndex); index < end; ++index)
        {
            if (PassesCullTests(data.nodes[index], data.bounds[index], parameters, layerDistances))
                blockList.indices[visible++] = index;
        }
        blockList.size = visible;
    }
    else
    {
        ProcessIndexListIsNodeVisibleStep1(parameters, data.nodes, static_cast<int>(block.startIndex),
            static_cast<int>(block.startIndex + block.rangeSize), blockList);
        umbra->CullDynamicObjectsUmbra(data.bounds, occlusionBuffer, blockList);
        ProcessIndexListIsNodeVisibleStep2(parameters, data.nodes, data.bounds, blockList);
    }
    if (parameters.customCullCallback != nullptr)
        parameters.customCullCallback(data.nodes, data.bounds, blockList, parameters.customCullUserData);
}

// Keeps, in place and in order, the entries whose index passes the test.
template<class Test>
void FilterIndexList(IndexList& list, Test test)
{
    int kept = 0;
    for (int entry = 0; entry < list.size; ++entry)
    {
        const int index = list.indices[entry];
        if (test(index))
            list.indices[kept++] = index;
    }
    list.size = kept;
}

// Starts loading a renderer's culling face (its dirty flags and cached transform lie in it) ahead
// of the copy, so loops over many renderers wait on memory once per several renderers, not once per
// renderer. Only a hint: it changes no result.
void PrefetchRendererFace(const BaseRenderer* renderer)
{
    const uintptr_t face = reinterpret_cast<uintptr_t>(renderer);
    for (uintptr_t offset = 0; offset < sizeof(BaseRenderer); offset += 64)
        PrefetchForRead(face + offset);
}

// How many visible nodes ahead the preparation pass starts loading renderers.
const int kPrefetchDistance = 16;

// The LOD fade of a node, the common case of no LOD group without a call.
float NodeLODFade(const SceneNode& node, const SceneCullingParameters& parameters)
{
    return node.lodLevelMask == 0 ? kLODFadeDisabled : CalculateNodeLODFade(node, parameters);
}

bool TypeHasCallbacks(int type)
{
    return GlobalCallbacks::Get().rendererCullingOutputReady[type].GetCount() != 0;
}
} // namespace

void SetCullingPlanes(CullingParameters& parameters, const Plane* planes, int count)
{
    if (count > CullingParameters::kMaxPlanes)
        count = CullingParameters::kMaxPlanes;
    if (count < 0)
        count = 0;
    if (planes != parameters.cullingPlanes)
        std::memmove(parameters.cullingPlanes, planes, sizeof(Plane) * count);
    parameters.cullingPlaneCount = count;
    parameters.optimizedPlaneCount = count > 0 ? PrepareOptimizedPlanes(planes, count, parameters.optimizedPlanes) : 0;
}

bool IsNodeVisibleFast(const SceneNode& node, const SceneCullingParameters& parameters)
{
    return PassesFastNodeTests(node, parameters);
}

bool IsNodeVisibleSlow(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    const float distance = parameters.layerFarCullDistances[node.layer];
    switch (parameters.layerCull)
    {
    case CullingParameters::kLayerCullPlanar:
    {
        const Plane plane(parameters.cullingPlanes[5].normal, distance);
        return IntersectAABBPlaneBounds(bounds, &plane, 1);
    }
    case CullingParameters::kLayerCullSpherical:
        return distance == 0.0f || SqrMagnitude(bounds.m_Center - parameters.viewPosition) <= distance * distance;
    default:
        return true;
    }
}

bool IsNodeVisible(const SceneNode& node, const AABB& bounds, const SceneCullingParameters& parameters)
{
    return IsNodeVisibleFast(node, parameters) && IsNodeVisibleSlow(node, bounds, parameters);
}

void ProcessIndexListIsNodeVisibleStep1(
    const SceneCullingParameters& parameters, const SceneNode* nodes, int begin, int end, IndexList& list)
{
    int visible = 0;
    for (int index = begin; index < end; ++index)
    {
        if (IsNodeVisibleFast(nodes[index], parameters))
            list.indices[visible++] = index;
    }
    list.size = visible;
}

void ProcessIndexListIsNodeVisibleStep2(
    const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    FilterIndexList(list, [&](int index) { return IsNodeVisibleSlow(nodes[index], bounds[index], parameters); });
}

void ProcessIndexListIsNodeVisibleInOut(
    const SceneCullingParameters& parameters, const SceneNode* nodes, const AABB* bounds, IndexList& list)
{
    FilterIndexList(list, [&](int index) { return IsNodeVisible(nodes[index], bounds[index], parameters); });
}

void CullObjectsWithoutUmbra(const CullingParameters& parameters, const AABB* bounds, IndexList& list)
{
    FilterIndexList(list,
        [&](int index) {
            return IntersectAABBPlaneBoundsOptimized(
                bounds[index], parameters.optimizedPlanes, parameters.cullingPlaneCount);
        });
}

void CullBoundingSpheresWithoutUmbra(const CullingParameters& parameters, const Vector4f* spheres, unsigned begin,
    unsigned end, uint8_t* states, uint8_t bit, bool clearWhenOutside)
{
    for (unsigned index = begin; index < end; ++index)
    {
        const Vector4f& sphere = spheres[index];
        if (IntersectSpherePlaneBoundsOptimized(sphere, parameters.optimizedPlanes, parameters.cullingPlaneCount))
            states[index] |= bit;
        else if (clearWhenOutside)
            states[index] &= static_cast<uint8_t>(~bit);
    }
}

void CullShadowCastersWithoutUmbra(
    IndexList& list, const CullingParameters& parameters, const AABB* bounds, int begin, int end)
{
    int visible = 0;
    for (int index = begin; index < end; ++index)
    {
        if (IntersectAABBPlaneBoundsOptimized(bounds[index], parameters.optimizedPlanes, parameters.cullingPlaneCount))
            list.indices[visible++] = index;
    }
    list.size = visible;
}

void CullStaticSceneWithUmbra(JobFence& fence, const SceneCullingParameters& parameters, CullingOutput& output)
{
    IUmbra* umbra = GetIUmbra();
    if (umbra == nullptr || output.visibility == nullptr || parameters.umbraTome == nullptr)
    {
        output.useOcclusion = false;
        return;
    }
    const int jobCount = GetJobQueueThreadCount() <= 2 || parameters.umbraDebugRenderer != nullptr ? 1 : 6;
    Umbra::Visibility* visibilities[6] = { output.visibility };
    for (int job = 1; job < jobCount; ++job)
        visibilities[job] = umbra->AllocateVisibility(parameters.umbraTome, nullptr, kMemTempJobAlloc);
    bool failed = false;
    // The job interface runs every job at once on this thread: the jobs are the loop's passes.
    for (int job = 0; job < jobCount; ++job)
        failed
            |= umbra->QueryPortalVisibility(visibilities[job], &parameters, parameters.umbraQueryFlags, job, jobCount);
    if (failed)
        output.useOcclusion = false;
    else
        umbra->RemoveDuplicatesFromMultipleIndexLists(output, parameters.umbraTome, visibilities, jobCount);
    for (int job = 1; job < jobCount; ++job)
        umbra->FreeVisibility(visibilities[job], true, kMemTempJobAlloc);
}

void CullDynamicScene(
    JobFence& fence, JobFence& predecessor, const SceneCullingParameters& parameters, CullingOutput& output)
{
    SyncFence(predecessor);
    IUmbra* umbra = GetIUmbra();
    const Umbra::OcclusionBuffer* occlusionBuffer
        = output.useOcclusion && umbra != nullptr && output.visibility != nullptr
        ? umbra->GetUmbraVisibilityOutputBuffer(output.visibility)
        : nullptr;
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& data = parameters.renderers[list];
        IndexList& visible = output.visible[list];
        if (data.count <= 0)
        {
            visible.size = 0;
            continue;
        }
        if (list == kStaticRenderers && output.useOcclusion)
        {
            // The occlusion query wrote the static list; only the node tests remain.
            ProcessIndexListIsNodeVisibleInOut(parameters, data.nodes, data.bounds, visible);
            continue;
        }
        BlockRange blocks[kMaximumCullingJobs];
        const int blockCount = ConfigureBlockRangesWithMinIndicesPerJob(blocks,
            data.count < visible.reservedSize ? data.count : visible.reservedSize, kMinimumRenderersPerCullingJob);
        int total = 0;
        for (int block = 0; block < blockCount; ++block)
        {
            IndexList blockList = BlockList(visible, blocks[block]);
            CullListBlock(parameters, data, occlusionBuffer, blocks[block], blockList);
            // Combine: each block's results move down behind those of the blocks before it.
            if (total != static_cast<int>(blocks[block].startIndex))
                std::memmove(visible.indices + total, blockList.indices, sizeof(int32_t) * blockList.size);
            total += blockList.size;
        }
        visible.size = total;
    }
}

namespace
{
// Writes visible nodes as a cull finds them: the node's renderer and fade, and the lists of
// renderers to tell afterwards.
class VisibleNodeWriter
{
public:
    // Clears the lists to tell; mayCacheTransforms allows taking each renderer's transform while its
    // node is at hand, which happens only when no callback runs between culling and drawing.
    VisibleNodeWriter(CullResults& results, bool mayCacheTransforms)
        : m_Results(results)
        , m_Parameters(results.sceneCullParameters)
    {
        for (int type = 0; type < kRendererTypeCount; ++type)
        {
            m_TypeHasCallbacks[type] = TypeHasCallbacks(type);
            m_AnyTypeHasCallbacks |= m_TypeHasCallbacks[type];
        }
        // With no callback to run between culling and drawing, nothing can move a renderer in
        // between: its transform is taken in this pass, while its node is at hand.
        m_CacheTransforms = mayCacheTransforms && !m_AnyTypeHasCallbacks
            && GlobalCallbacks::Get().sceneCullingOutputReady.GetCount() == 0;
        // Emptied with their memory kept: results shared by a frame's cameras allocate them once.
        results.willRenderRenderers.resize_uninitialized(0);
        for (int type = 0; type < kRendererTypeCount; ++type)
            results.visibleByType[type].resize_uninitialized(0);
    }

    bool CachesTransforms() const { return m_CacheTransforms; }

    void Write(const SceneNode& node, VisibleNode& out)
    {
        out.renderer = node.renderer;
        out.lodFade = NodeLODFade(node, m_Parameters);
        out.lightCullFlags = 0;
        if (node.wantsWillRenderCallback)
            m_Results.willRenderRenderers.push_back(node.renderer);
        if (m_AnyTypeHasCallbacks)
        {
            const int type = node.renderer->GetRendererType();
            if (type < kRendererTypeCount && m_TypeHasCallbacks[type])
                m_Results.visibleByType[type].push_back(node.renderer);
        }
        if (m_CacheTransforms)
            CacheTransformInfoFor(out);
    }

private:
    CullResults& m_Results;
    const SceneCullingParameters& m_Parameters;
    bool m_TypeHasCallbacks[kRendererTypeCount];
    bool m_AnyTypeHasCallbacks = false;
    bool m_CacheTransforms = false;
};

// Writes the visible nodes from the culled lists; returns true when it took their transforms too.
bool PrepareVisibleNodes(CullResults& results, bool mayCacheTransforms)
{
    SyncFence(results.sceneFence);
    const SceneCullingParameters& parameters = results.sceneCullParameters;
    const CullingOutput& output = results.sceneCullingOutput;
    int offsets[kVisibleListCount];
    int total = 0;
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        offsets[list] = total;
        total += output.visible[list].size;
    }
    results.nodes.resize_uninitialized(static_cast<uint32_t>(total));
    VisibleNodeWriter writer(results, mayCacheTransforms);
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const IndexList& visible = output.visible[list];
        const SceneNode* nodes = parameters.renderers[list].nodes;
        VisibleNode* listNodes = results.nodes.data() + offsets[list];
        for (int entry = 0; entry < visible.size; ++entry)
        {
            if (writer.CachesTransforms() && entry + kPrefetchDistance < visible.size)
                PrefetchRendererFace(nodes[visible.indices[entry + kPrefetchDistance]].renderer);
            writer.Write(nodes[visible.indices[entry]], listNodes[entry]);
        }
    }
    return writer.CachesTransforms();
}

// Without occlusion or a custom cull callback nothing filters the visible lists between the node
// tests and the visible nodes: one pass tests each node and writes its index and its visible node
// together, in the order the lists and then the visible nodes would have them.
bool CanCullInOnePass(const SceneCullingParameters& parameters, const CullingOutput& output)
{
    return !output.useOcclusion && parameters.customCullCallback == nullptr;
}

// The entries of a list the cull looks at: no more than its visible list has room for.
int CulledEntryCount(const RendererCullData& data, const IndexList& visible)
{
    if (data.count <= 0)
        return 0;
    return data.count < visible.reservedSize ? data.count : visible.reservedSize;
}

bool CullAndPrepareInOnePass(const SceneCullingParameters& parameters, CullResults& results)
{
    CullingOutput& output = results.sceneCullingOutput;
    // A list whose layers the mask misses is passed over below: it needs no room.
    int room = 0;
    for (int list = 0; list < kVisibleListCount; ++list)
        if (MaskMeetsListLayers(parameters.renderers[list], parameters.cullingMask))
            room += CulledEntryCount(parameters.renderers[list], output.visible[list]);
    results.nodes.resize_uninitialized(static_cast<uint32_t>(room));
    VisibleNodeWriter writer(results, true);
    if (results.nodes.size() != static_cast<uint32_t>(room))
    {
        // No room for the visible nodes: nothing is written through a short array.
        results.nodes.clear();
        for (int list = 0; list < kVisibleListCount; ++list)
            output.visible[list].size = 0;
        return false;
    }
    const bool layerDistances = parameters.layerCull != CullingParameters::kLayerCullNone;
    VisibleNode* out = results.nodes.data();
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const RendererCullData& data = parameters.renderers[list];
        IndexList& visible = output.visible[list];
        const int count = MaskMeetsListLayers(data, parameters.cullingMask) ? CulledEntryCount(data, visible) : 0;
        int kept = 0;
        for (int index = 0; index < count; ++index)
        {
            if (writer.CachesTransforms() && index + kPrefetchDistance < count)
                PrefetchRendererFace(data.nodes[index + kPrefetchDistance].renderer);
            const SceneNode& node = data.nodes[index];
            if (PassesCullTests(node, data.bounds[index], parameters, layerDistances))
            {
                visible.indices[kept++] = index;
                writer.Write(node, *out++);
            }
        }
        visible.size = kept;
    }
    results.nodes.resize_uninitialized(static_cast<uint32_t>(out - results.nodes.data()));
    return writer.CachesTransforms();
}
} // namespace

void PrepareSceneNodes(CullResults& results)
{
    PrepareVisibleNodes(results, false);
}

void InvokeOnWillRenderObject(const dynamic_array<BaseRenderer*>& renderers)
{
    if (renderers.empty())
        return;
    Velto::RendererScene& scene = Velto::GetRendererScene();
    scene.SetPreventAddRemoveRenderer(true);
    for (uint32_t entry = 0; entry < renderers.size(); ++entry)
    {
        Velto::Component* component = dynamic_cast<Velto::Component*>(renderers[entry]);
        if (component == nullptr)
            continue;
        MessageData data;
        component->SendMessageAny(kOnWillRenderObject, data);
    }
    scene.SetPreventAddRemoveRenderer(false);
}

void CacheTransformInfoFor(VisibleNode& node)
{
    node.transform = node.renderer->GetTransformInfo();
}

void CullScene(SceneCullingParameters& parameters, const Camera* camera, CullResults& results)
{
    bool transformsCached;
    SyncFence(results.occlusionFence);
    if (CanCullInOnePass(parameters, results.sceneCullingOutput))
        transformsCached = CullAndPrepareInOnePass(parameters, results);
    else
    {
        CullDynamicScene(results.sceneFence, results.occlusionFence, parameters, results.sceneCullingOutput);
        transformsCached = PrepareVisibleNodes(results, true);
    }
    SyncFence(results.sceneFence);
    GlobalCallbacks::Get().sceneCullingOutputReady.Invoke(results.sceneCullingOutput.visible, parameters.renderers);
    SyncFence(results.prepareFence);
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        dynamic_array<BaseRenderer*>& renderers = results.visibleByType[type];
        if (!renderers.empty())
            GlobalCallbacks::Get().rendererCullingOutputReady[type].Invoke(renderers.data(), renderers.size(), camera);
    }
    InvokeOnWillRenderObject(results.willRenderRenderers);
    // A will-render script may move its renderer: after one ran, every transform is taken again.
    if (!transformsCached || !results.willRenderRenderers.empty())
        for (uint32_t entry = 0; entry < results.nodes.size(); ++entry)
            CacheTransformInfoFor(results.nodes[entry]);
}

void CullIntermediateRenderersOnly(const SceneCullingParameters& parameters, CullResults& results)
{
    const RendererCullData& data = parameters.renderers[kCameraIntermediateRenderers];
    results.nodes.resize_uninitialized(data.count > 0 ? static_cast<uint32_t>(data.count) : 0);
    for (int index = 0; index < data.count; ++index)
    {
        VisibleNode& out = results.nodes[index];
        out.renderer = data.nodes[index].renderer;
        out.lodFade = CalculateNodeLODFade(data.nodes[index], parameters);
        out.lightCullFlags = 0;
        CacheTransformInfoFor(out);
    }
}

float CalculateNodeLODFade(const SceneNode& node, const SceneCullingParameters& parameters)
{
    if (node.lodLevelMask == 0 || node.lodManagerIndex >= parameters.lodDataArrayCount
        || parameters.lodDataArrays == nullptr)
        return kLODFadeDisabled;
    const LODDataArray& lod = parameters.lodDataArrays[node.lodManagerIndex];
    if (node.lodGroupIndex >= lod.count)
        return kLODFadeDisabled;
    return LODGroupManager::CalculateLODFade(node.lodGroupIndex, node.lodLevelMask, lod.masks, lod.fades);
}
