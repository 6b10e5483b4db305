#pragma once

#include "Modules/Terrain/SpeedTreeWind.h"
#include "Modules/Terrain/TreeRendererAllocator.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <vector>

class BillboardAsset;
class Camera;
class ImposterRenderTexture;
class IndexList;
class LODGroupManager;
class LODTreeInstanceRenderer;
class SharedLightData;
class LegacyTreeInstanceRenderer;
class Mesh;
class ShaderPropertySheet;
class SpeedTreeWindAsset;
class TreeBinaryTree;
class TreeDatabase;
class TreeIntermediateRenderer;
struct SpeedTreeLocalWind;
struct TreeInstance;
namespace Velto
{
class Material;
}

// Draws one terrain's trees for one camera. Near legacy mesh trees get a renderer each, with
// per-frame colour, scale, bending and squashing; beyond the billboard distance they turn into
// camera-facing quads from the terrain's imposter texture, built into one mesh per leaf of the
// trees' binary tree and drawn as one-frame meshes. LOD-group trees get renderers per level mesh
// (and billboard) whose wind comes from one shared record per tree, ticked once a frame.
class TreeRenderer
{
public:
    static const int kMaxTreesPerNode = 500;

    // The wind of one LOD-group tree, shared by all its renderers: the full sheet for the mesh
    // levels (none without one), the global-only sheet for the billboard (none without one).
    struct LODTreeInstanceData
    {
        enum
        {
            kWindComputed = 1,
            kWindPresent = 2
        };
        uint16_t flags = 0;
        uint16_t prototypeIndex = 0;
        AABB bounds;
        // By instance id: an asset unloaded meanwhile blows no wind.
        int windAsset = 0;
        SpeedTreeLocalWind* localWind = nullptr;
        SpeedTreeWindTimes times;
        ShaderPropertySheet* fullSheet = nullptr;
        ShaderPropertySheet* globalOnlySheet = nullptr;
    };
    struct WindProperties
    {
        ShaderPropertySheet* sheet;
        bool windOn;
        float windTime;
    };

    TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition);
    ~TreeRenderer();

    TreeRenderer(const TreeRenderer&) = delete;
    TreeRenderer& operator=(const TreeRenderer&) = delete;

    // One frame for one camera; maximumFullLODCount is accepted and not used.
    void Render(Camera& camera, const dynamic_array<const SharedLightData*>& lights, float treeDistance,
        float billboardDistance, float crossFadeLength, int maximumFullLODCount, int layer);
    // The renderers of this frame's mesh trees and of the LOD-group trees, for the scene culling;
    // a new frame for the wind records.
    void CollectTreeRenderers(dynamic_array<SceneNode, 4>& nodes, dynamic_array<AABB, 4>& bounds);
    // After culling: the visible LOD and billboard renderers not yet processed take their wind.
    static void WillRenderTrees(const IndexList& visible, const SceneNode* nodes, dynamic_array<uint8_t>& processed);
    // The record's wind, ticked at most once a frame; no sheet for a negative index.
    WindProperties ComputeWindProperties(int lodDataIndex, bool globalOnly);
    const std::vector<LODTreeInstanceData>& GetLODTreeData() const { return m_LODTreeData; }
    void UpdateProbeIndex(int offset, int count);
    // After an instance was appended to the database.
    void InjectTree(const TreeInstance& instance);
    // After an instance was changed: a legacy tree keeps its translation until the next reload.
    void TreeUpdated(int index);
    void ReloadTrees(int maxTreesPerNode = kMaxTreesPerNode);
    void RemoveTrees() { ReloadTrees(); }

    int GetLayer() const { return m_Layer; }
    bool IsInert() const { return m_Database == nullptr; }
    const TreeBinaryTree* GetRoot() const { return m_Root; }
    const dynamic_array<int>& GetMeshTrees() const { return m_MeshTrees; }
    const dynamic_array<TreeBinaryTree*>& GetVisibleBatches() const { return m_VisibleBatches; }
    const dynamic_array<int>& GetSingleBillboards() const { return m_SingleBillboards; }
    ImposterRenderTexture* GetImposter() const { return m_Imposter; }
    Velto::Material* GetBillboardMaterial() const { return m_BillboardMaterial; }
    Mesh* GetBillboardMesh() const { return m_BillboardMesh; }
    const ShaderPropertySheet& GetPropertySheet() const { return *m_PropertySheet; }
    // The legacy renderer drawing instance index, or null.
    LegacyTreeInstanceRenderer* GetLegacyRenderer(int index) const;
    // The LOD group manager of the LOD-group trees; null while the database has none.
    LODGroupManager* GetLODGroupManager() const { return m_LODGroupManager; }
    const dynamic_array<SceneNode>& GetLODNodes() const { return m_LODNodes; }

    // Quads of the trees, 4 vertices each (position, colour, uv0, uv1); indices only when asked.
    void GenerateBillboardMesh(Mesh& mesh, const dynamic_array<int>& trees, bool withIndices) const;
    void GenerateBillboardMesh(Mesh& mesh, const std::vector<uint32_t>& trees, bool withIndices) const;
    Vector3f GetTreePosition(const TreeInstance& instance) const;
    AABB GetTreeBounds(const TreeInstance& instance) const;

private:
    struct BillboardVertex;
    // One mesh renderer of a LOD-group prototype's prefab: its local matrix under the group and
    // the levels that list it.
    struct RendererLODInfo
    {
        int renderer;
        Matrix4x4f localMatrix;
        uint32_t lodMask;
    };
    struct PrototypeInfo
    {
        bool isLODGroup = false;
        std::vector<RendererLODInfo> renderers;
        // The wind asset of the first level renderer with a tree that has one, by instance id.
        int windAsset = 0;
        BillboardAsset* billboardAsset = nullptr;
        // The mesh a legacy prototype's renderers draw, as last resolved.
        Mesh* legacyMesh = nullptr;
    };

    void InitializePrototypeInfos();
    void CreateLODRenderersForTree(int index);
    int AddLODTreeData(const TreeInstance& tree, const AABB& bounds, bool meshLevels, bool billboard);
    void CreateBillboardRendererForTree(int index, int lodDataIndex, const AABB& bounds, uint32_t lodMask);
    void PrepareWindSheets(LODTreeInstanceData& data);
    void ReleaseLODTreeData();
    void UpdateWindAssetPointers();
    void UpdateBillboardAssetPointers();
    void UpdateLegacyMeshPointers();
    // The info of the prototype the renderer's tree has now; null for a tree or prototype gone.
    const PrototypeInfo* PrototypeInfoOf(const TreeIntermediateRenderer& renderer) const;
    void UpdateLODTree(int index);

    void ClearRenderers();
    void PopulateRenderers();
    void CreateMeshTreeRendererForTree(int index);
    void CleanupBillboardMeshes();
    void UpdateShaderProps(const Camera& camera, float treeDistanceSquared);
    void RenderRecurse(TreeBinaryTree* node, const Plane* planes, const Vector3f& camera, float fadeEndSquared,
        float treeDistanceSquared);
    void RenderBatch(TreeBinaryTree& node);
    void SortBatchIndices(TreeBinaryTree& node);
    void UpdateMeshTrees(const Camera& camera, float fade, float fadeEnd, int layer);
    void ApplyLightProbe(BaseRenderer& renderer, int treeIndex) const;
    void AddBillboardMeshRenderer(Camera& camera, Mesh& mesh, int layer);
    void ReplaceImposter();
    void FillBillboardVertices(const TreeInstance& tree, BillboardVertex* out, MinMaxAABB& bounds) const;
    void WriteBillboardMesh(Mesh& mesh, const std::vector<BillboardVertex>& vertices, const MinMaxAABB& bounds,
        unsigned count, bool withIndices) const;

    TreeDatabase* m_Database;
    Velto::Material* m_BillboardMaterial;
    ShaderPropertySheet* m_PropertySheet;
    Vector3f m_TerrainSize;
    int m_Layer;
    Vector3f m_TerrainPosition;
    TreeBinaryTree* m_Root;
    Mesh* m_BillboardMesh;
    dynamic_array<int> m_MeshTrees;
    dynamic_array<TreeBinaryTree*> m_VisibleBatches;
    dynamic_array<int> m_SingleBillboards;
    ImposterRenderTexture* m_Imposter;
    int m_ColorSpace;
    TreeRendererAllocator m_RendererAllocator;
    bool m_NeedsReload;
    dynamic_array<int> m_TreeToRenderer;
    dynamic_array<SceneNode> m_LegacyNodes;
    dynamic_array<AABB> m_LegacyBounds;
    int m_ProbeOffset;
    int m_ProbeCount;
    LODGroupManager* m_LODGroupManager;
    std::vector<PrototypeInfo> m_PrototypeInfos;
    std::vector<LODTreeInstanceData> m_LODTreeData;
    dynamic_array<SceneNode> m_LODNodes;
    dynamic_array<AABB> m_LODBounds;
    // Per LOD node, the renderer of its prototype's info it draws.
    dynamic_array<int> m_LODNodeInfos;
};
