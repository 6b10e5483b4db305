#include "Modules/Terrain/TerrainRenderer.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>

namespace
{
float TerrainSqrDistanceToBox(const Vector3f& point, const AABB& box)
{
    Vector3f closest;
    float sqrDistance = 0.0f;
    CalculateClosestPoint(point, box, closest, sqrDistance);
    return sqrDistance;
}
} // namespace

TerrainRenderer::TerrainRenderer(int terrainInstanceID, PPtr<TerrainData> data, const Vector3f& position)
    : m_TerrainInstanceID(terrainInstanceID)
    , m_TerrainData(data)
    , m_TerrainPosition(position)
    , m_LightmapIndices(0xFFFFFFFFu)
{
    m_LightmapST[0] = m_LightmapST[1] = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    if (TerrainData* terrainData = GetTerrainData())
        m_Levels = terrainData->GetHeightmap().GetLevels();
    RebuildNodes();
}

TerrainRenderer::~TerrainRenderer()
{
    UnloadFromGfxDevice();
}

TerrainData* TerrainRenderer::GetTerrainData() const
{
    return dynamic_pptr_cast<TerrainData>(Object::IDToPointer(m_TerrainData.GetInstanceID()));
}

void TerrainRenderer::RebuildNodes()
{
    TerrainData* data = GetTerrainData();
    const Heightmap* heightmap = data != nullptr ? &data->GetHeightmap() : nullptr;
    const int count = heightmap != nullptr && heightmap->GetLevels() == m_Levels ? heightmap->GetTotalPatchCount() : 0;
    m_Quadtree.resize_initialized(static_cast<size_t>(count), QuadTreeNode());
    for (int level = 0; level <= m_Levels && count > 0; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
        {
            for (int x = 0; x < side; ++x)
            {
                QuadTreeNode& node = m_Quadtree[static_cast<size_t>(GetIndex(x, y, level))];
                node.x = x;
                node.y = y;
                node.level = level;
                node.maxHeightError = heightmap->GetMaximumHeightError(x, y, level);
                const AABB local = heightmap->GetBounds(x, y, level);
                node.worldBounds = AABB(local.GetCenter() + m_TerrainPosition, local.GetExtent());
            }
        }
    }
}

void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (QuadTreeNode& node : m_Quadtree)
    {
        node.maxHeightError = data->GetHeightmap().GetMaximumHeightError(node.x, node.y, node.level);
        node.verticesDirty = true;
    }
}

void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr || data->GetHeightmap().GetLevels() != m_Levels)
        return;
    for (QuadTreeNode& node : m_Quadtree)
    {
        const AABB local = data->GetHeightmap().GetBounds(node.x, node.y, node.level);
        node.worldBounds = AABB(local.GetCenter() + m_TerrainPosition, local.GetExtent());
    }
}

void TerrainRenderer::ReloadAll()
{
    CleanupMeshes();
    m_Quadtree.clear();
    TerrainData* data = GetTerrainData();
    m_Levels = data != nullptr ? data->GetHeightmap().GetLevels() : 0;
    RebuildNodes();
}

int TerrainRenderer::GetIndex(int x, int y, int level) const
{
    int index = 0;
    for (int l = 0; l < level; ++l)
    {
        const int side = 1 << (m_Levels - l);
        index += side * side;
    }
    return index + y * (1 << (m_Levels - level)) + x;
}

QuadTreeNode* TerrainRenderer::GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& renderer)
{
    renderer = this;
    if (level < 0 || level > m_Levels || m_Quadtree.empty())
        return nullptr;
    const int side = 1 << (m_Levels - level);
    if (x >= 0 && x < side && y >= 0 && y < side)
        return &m_Quadtree[static_cast<size_t>(GetIndex(x, y, level))];
    TerrainRenderer* next = nullptr;
    if (x == -1)
        next = m_Neighbors[kSideLeft];
    else if (x == side)
        next = m_Neighbors[kSideRight];
    else if (y == side)
        next = m_Neighbors[kSideTop];
    else if (y == -1)
        next = m_Neighbors[kSideBottom];
    if (next == nullptr || level > next->m_Levels)
        return nullptr;
    const int nextSide = 1 << (next->m_Levels - level);
    if (x == -1)
        x = nextSide - 1;
    else if (x == side)
        x = 0;
    else if (y == side)
        y = 0;
    else
        y = nextSide - 1;
    return next->GetNodeAndRenderer(x, y, level, renderer);
}

QuadTreeNode* TerrainRenderer::GetNode(int x, int y, int level)
{
    TerrainRenderer* renderer = nullptr;
    return GetNodeAndRenderer(x, y, level, renderer);
}

QuadTreeNode* TerrainRenderer::FindNeighborAndRenderer(
    const QuadTreeNode& node, int direction, TerrainRenderer*& renderer)
{
    static const int kStepX[] = { -1, 1, 0, 0 };
    static const int kStepY[] = { 0, 0, 1, -1 };
    return GetNodeAndRenderer(node.x + kStepX[direction], node.y + kStepY[direction], node.level, renderer);
}

QuadTreeNode* TerrainRenderer::FindChild(const QuadTreeNode& node, int child)
{
    return GetNode(2 * node.x + (child & 1), 2 * node.y + (child >> 1), node.level - 1);
}

QuadTreeNode* TerrainRenderer::FindParent(const QuadTreeNode& node)
{
    return GetNode(node.x / 2, node.y / 2, node.level + 1);
}

int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* renderer = nullptr;
        const QuadTreeNode* neighbor = FindNeighborAndRenderer(node, direction, renderer);
        if (neighbor == nullptr || neighbor->mode != QuadTreeNode::kNodeHidden)
            mask |= 1 << direction;
    }
    return mask;
}

void TerrainRenderer::RenderStep1(Camera& camera, int maxLod, float pixelError, float splatDistance)
{
    RenderStep1(camera.GetPosition(), camera.GetNear(), camera.GetFov(),
        static_cast<float>(camera.GetScreenViewportRectInt().height), maxLod, pixelError, splatDistance);
}

void TerrainRenderer::RenderStep1(const Vector3f& cameraPosition, float nearClip, float fieldOfView, float pixelHeight,
    int maxLod, float pixelError, float splatDistance)
{
    m_LodLevel = maxLod < 0 ? 0 : std::min(maxLod, m_Levels);
    const float halfAngle = std::tan(fieldOfView * 0.5f / 360.0f * 2.0f * 3.14159265358979f);
    m_LodScale = nearClip / std::fabs(nearClip * halfAngle) / (2.0f * pixelError / pixelHeight);
    m_SplatDistanceSqr = splatDistance * splatDistance;
    m_CameraPosition = cameraPosition;
    if (QuadTreeNode* root = GetRoot())
        RecursiveCalculateLod(*root);
}

void TerrainRenderer::MakeVisible(QuadTreeNode& node)
{
    node.mode = QuadTreeNode::kNodeVisible;
    node.useSplatMaterials = TerrainSqrDistanceToBox(m_CameraPosition, node.worldBounds) < m_SplatDistanceSqr;
    HideDescendants(node);
}

void TerrainRenderer::HideDescendants(const QuadTreeNode& node)
{
    for (int child = 0; child < 4 && node.level > 0; ++child)
    {
        QuadTreeNode* descendant = FindChild(node, child);
        // A node already hidden has hidden descendants.
        if (descendant == nullptr || descendant->mode == QuadTreeNode::kNodeHidden)
            continue;
        descendant->mode = QuadTreeNode::kNodeHidden;
        HideDescendants(*descendant);
    }
}

void TerrainRenderer::RecursiveCalculateLod(QuadTreeNode& node)
{
    // The projected error maxHeightError * lodScale / distance is below the pixel error.
    const float sqrDistance = TerrainSqrDistanceToBox(m_CameraPosition, node.worldBounds);
    const float allowed = m_LodScale * node.maxHeightError;
    if (sqrDistance > allowed * allowed || node.level == m_LodLevel)
    {
        MakeVisible(node);
        return;
    }
    node.mode = QuadTreeNode::kNodeSplit;
    for (int child = 0; child < 4; ++child)
    {
        if (QuadTreeNode* descendant = FindChild(node, child))
            RecursiveCalculateLod(*descendant);
    }
}

void TerrainRenderer::SetNeighbors(
    TerrainRenderer* left, TerrainRenderer* top, TerrainRenderer* right, TerrainRenderer* bottom)
{
    m_Neighbors[kSideTop] = top;
    m_Neighbors[kSideRight] = right;
    m_Neighbors[kSideBottom] = bottom;
    m_Neighbors[kSideLeft] = left;
}

void TerrainRenderer::RenderStep2()
{
    if (QuadTreeNode* root = GetRoot())
        EnforceLodTransitions(*root);
}

void TerrainRenderer::EnforceLodTransitions(QuadTreeNode& node)
{
    if (node.mode == QuadTreeNode::kNodeSplit)
    {
        for (int child = 0; child < 4; ++child)
        {
            if (QuadTreeNode* descendant = FindChild(node, child))
                EnforceLodTransitions(*descendant);
        }
        return;
    }
    if (node.mode != QuadTreeNode::kNodeVisible)
        return;
    for (int direction = 0; direction < 4; ++direction)
    {
        TerrainRenderer* renderer = nullptr;
        QuadTreeNode* neighbor = FindNeighborAndRenderer(node, direction, renderer);
        // A hidden neighbour is drawn by a coarser ancestor; two levels or more coarser is split.
        if (neighbor == nullptr || neighbor->mode != QuadTreeNode::kNodeHidden || neighbor->level == renderer->m_Levels)
            continue;
        QuadTreeNode* parent = renderer->FindParent(*neighbor);
        if (parent != nullptr && parent->mode == QuadTreeNode::kNodeHidden)
            renderer->ForceSplitParent(*parent);
    }
}

void TerrainRenderer::ForceSplitParent(const QuadTreeNode& node)
{
    QuadTreeNode* parent = FindParent(node);
    if (parent == nullptr)
        return;
    if (parent->mode == QuadTreeNode::kNodeHidden)
        ForceSplitParent(*parent);
    if (parent->mode != QuadTreeNode::kNodeVisible)
        return;
    for (int child = 0; child < 4; ++child)
    {
        if (QuadTreeNode* descendant = FindChild(*parent, child))
            MakeVisible(*descendant);
    }
    for (int child = 0; child < 4; ++child)
    {
        if (QuadTreeNode* descendant = FindChild(*parent, child))
            EnforceLodTransitions(*descendant);
    }
    parent->mode = QuadTreeNode::kNodeSplit;
}

void TerrainRenderer::CollectVisiblePatches(dynamic_array<VisiblePatch>& out)
{
    out.clear();
    if (QuadTreeNode* root = GetRoot())
        RecursiveCollect(*root, out);
}

void TerrainRenderer::RecursiveCollect(QuadTreeNode& node, dynamic_array<VisiblePatch>& out)
{
    if (node.mode == QuadTreeNode::kNodeVisible)
    {
        const int edgeMask = CalculateEdgeMask(node);
        // A patch drawn anew, or one whose error is being recomputed, takes fresh vertices.
        if (node.lastMode != QuadTreeNode::kNodeVisible || std::isinf(node.maxHeightError))
            node.verticesDirty = true;
        if (edgeMask != node.edgeMask)
        {
            node.edgeMask = edgeMask;
            node.indicesDirty = true;
        }
        out.push_back(VisiblePatch { &node, node.edgeMask });
        if (node.lastMode == QuadTreeNode::kNodeSplit)
            ForgetLastModes(node);
    }
    else if (node.mode == QuadTreeNode::kNodeSplit)
    {
        if (node.lastMode == QuadTreeNode::kNodeVisible)
            RemoveMesh(node);
        for (int child = 0; child < 4; ++child)
        {
            if (QuadTreeNode* descendant = FindChild(node, child))
                RecursiveCollect(*descendant, out);
        }
    }
    else if (node.lastMode == QuadTreeNode::kNodeSplit)
    {
        ForgetLastModes(node);
    }
    else if (node.lastMode == QuadTreeNode::kNodeVisible)
    {
        RemoveMesh(node);
    }
    node.lastMode = node.mode;
}

void TerrainRenderer::ForgetLastModes(QuadTreeNode& node)
{
    for (int child = 0; child < 4 && node.level > 0; ++child)
    {
        QuadTreeNode* descendant = FindChild(node, child);
        if (descendant == nullptr || descendant->lastMode == QuadTreeNode::kNodeHidden)
            continue;
        if (descendant->lastMode == QuadTreeNode::kNodeSplit)
            ForgetLastModes(*descendant);
        else
            RemoveMesh(*descendant);
        descendant->lastMode = QuadTreeNode::kNodeHidden;
    }
}
