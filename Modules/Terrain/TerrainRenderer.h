#pragma once

#include "Modules/Terrain/Heightmap.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>

class Camera;
class Mesh;
class TerrainData;
namespace Velto
{
class Material;
class Transform;
} // namespace Velto

// One heightmap patch in the renderer's quadtree and what this pass decided for it.
struct QuadTreeNode
{
    enum Mode
    {
        kNodeHidden = 0,
        kNodeSplit = 1,
        kNodeVisible = 2
    };
    int edgeMask = -1;
    float maxHeightError = 1.0f;
    int mode = kNodeHidden;
    int lastMode = kNodeHidden;
    int x = 0;
    int y = 0;
    int level = 0;
    AABB worldBounds = AABB::zero;
    bool useSplatMaterials = false;
    // The patch's vertices and indices while it is drawn; back in the renderer's pool otherwise.
    Mesh* mesh = nullptr;
    bool verticesDirty = false;
    bool indicesDirty = false;
};

// One terrain's drawing state for one camera: the heightmap's patch pyramid as a quadtree whose
// level of detail follows the camera, stitched to the neighbouring terrains' renderers for the
// same camera so that no two neighbouring patches differ by more than one level.
class TerrainRenderer
{
public:
    // The neighbour sides, in the order the renderer keeps them.
    enum Side
    {
        kSideTop = 0,
        kSideRight = 1,
        kSideBottom = 2,
        kSideLeft = 3
    };
    // One patch to draw and the edge mask of its index list.
    struct VisiblePatch
    {
        const QuadTreeNode* node;
        int edgeMask;
    };

    TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> data, const Vector3f& position);
    ~TerrainRenderer();
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;

    void SetLightmapIndices(uint32_t indices) { m_LightmapIndices = indices; }
    uint32_t GetLightmapIndices() const { return m_LightmapIndices; }
    void SetLightmapST(int type, const Vector4f& scaleOffset) { m_LightmapST[type & 1] = scaleOffset; }
    const Vector4f& GetLightmapST(int type) const { return m_LightmapST[type & 1]; }
    const Vector3f& GetTerrainPosition() const { return m_TerrainPosition; }
    TerrainData* GetTerrainData() const;
    int GetLevels() const { return m_Levels; }

    // Chooses every patch's level for a camera; maxLod levels of the finest are never used.
    void RenderStep1(Camera& camera, int maxLod, float pixelError, float splatDistance);
    void RenderStep1(const Vector3f& cameraPosition, float nearClip, float fieldOfView, float pixelHeight, int maxLod,
        float pixelError, float splatDistance);
    void SetNeighbors(TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom);
    // Settles the transitions once every terrain chose its levels.
    void RenderStep2();
    // The patches this pass draws, each with its edge mask; the pass's decisions become the last.
    void CollectVisiblePatches(dynamic_array<VisiblePatch>& out);

    // Hands the camera one renderer per drawn patch and material: the splat passes near the
    // camera, the base-map material beyond the splat distance.
    void RenderStep3(Camera& camera, int layer, bool castShadows, int reflectionProbeUsage,
        Velto::Transform* probeAnchor, const dynamic_array<Velto::Material*>& splatMaterials,
        Velto::Material* baseMaterial);
    // One hidden mesh per finest patch (rows along y, x inner), drawn at full resolution; the
    // caller destroys them.
    void GetMeshPatches(dynamic_array<Mesh*>& out);
    // Patch meshes, kept and pooled, counted for tests.
    size_t GetPooledMeshCount() const { return m_FreeMeshes.size(); }

    void ReloadPrecomputedError();
    void ReloadBounds();
    void ReloadAll();
    // Every drawn patch's mesh goes back to the pool.
    void CleanupMeshes();
    // Forgets every mesh; the next frame rebuilds what it draws.
    void UnloadFromGfxDevice();

    int GetIndex(int x, int y, int level) const;
    QuadTreeNode* GetNode(int x, int y, int level);
    QuadTreeNode* GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& renderer);
    // Direction 0: -x, 1: +x, 2: +y, 3: -y.
    QuadTreeNode* FindNeighborAndRenderer(const QuadTreeNode& node, int direction, TerrainRenderer*& renderer);
    QuadTreeNode* FindChild(const QuadTreeNode& node, int child);
    QuadTreeNode* FindParent(const QuadTreeNode& node);
    int CalculateEdgeMask(const QuadTreeNode& node);
    const dynamic_array<QuadTreeNode>& GetNodes() const { return m_Quadtree; }

private:
    void RebuildNodes();
    QuadTreeNode* GetRoot() { return m_Quadtree.empty() ? nullptr : &m_Quadtree.back(); }
    void RecursiveCalculateLod(QuadTreeNode& node);
    void MakeVisible(QuadTreeNode& node);
    void HideDescendants(const QuadTreeNode& node);
    void EnforceLodTransitions(QuadTreeNode& node);
    void ForceSplitParent(const QuadTreeNode& node);
    void RecursiveCollect(QuadTreeNode& node, dynamic_array<VisiblePatch>& out);
    void ForgetLastModes(QuadTreeNode& node);
    void RemoveMesh(QuadTreeNode& node);
    Mesh* TakePatchMesh();
    void FillPatchMesh(Mesh& mesh, const QuadTreeNode& node);
    const dynamic_array<uint16_t>& GetPatchIndexList(int edgeMask);
    void BuildPatchMesh(QuadTreeNode& node);

    int m_TerrainInstanceID;
    PPtr<TerrainData> m_TerrainData;
    Vector3f m_TerrainPosition;
    TerrainRenderer* m_Neighbors[4] = {};
    dynamic_array<QuadTreeNode> m_Quadtree { kMemTerrain };
    int m_Levels = 0;
    Vector3f m_CameraPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_LodLevel = 0;
    float m_LodScale = 1.0f;
    float m_SplatDistanceSqr = 0.0f;
    Vector4f m_LightmapST[2];
    uint32_t m_LightmapIndices;
    dynamic_array<Mesh*> m_FreeMeshes { kMemTerrain };
    dynamic_array<uint16_t> m_IndexLists[16];
};
