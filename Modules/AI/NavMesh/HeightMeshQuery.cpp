#include "Modules/AI/NavMesh/HeightMeshQuery.h"

#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Objects/ObjectModel/Object.h"

#include <algorithm>
#include <cfloat>

namespace
{
const int kHeightClipMaxPoints = 16;

// Keeps the part of a convex polygon where normal . v + offset >= 0 in x-z. Points on the plane
// stay; only edges running from one side strictly to the other add a crossing point.
int ClipHeightPolygon(const Vector3f* in, int n, Vector3f* out, float nx, float nz, float offset)
{
    int count = 0;
    for (int i = 0, j = n - 1; i < n; j = i++)
    {
        const float dj = nx * in[j].x + nz * in[j].z + offset;
        const float di = nx * in[i].x + nz * in[i].z + offset;
        if ((dj > 0 && di < 0) || (dj < 0 && di > 0))
        {
            const float s = dj / (dj - di);
            out[count++] = Vector3f(in[j].x + (in[i].x - in[j].x) * s, in[j].y + (in[i].y - in[j].y) * s,
                in[j].z + (in[i].z - in[j].z) * s);
        }
        if (di >= 0)
            out[count++] = in[i];
    }
    return count;
}

// The highest point of the triangle inside the square of half size s around the probe, or false
// when less than a polygon of it lies inside.
bool HighestPointInSquare(
    const Vector3f& a, const Vector3f& b, const Vector3f& c, const Vector3f& probe, float s, float& height)
{
    Vector3f first[kHeightClipMaxPoints], second[kHeightClipMaxPoints];
    first[0] = a;
    first[1] = b;
    first[2] = c;
    int n = 3;
    const float planes[4][3]
        = { { 1, 0, -(probe.x - s) }, { -1, 0, probe.x + s }, { 0, 1, -(probe.z - s) }, { 0, -1, probe.z + s } };
    Vector3f* from = first;
    Vector3f* to = second;
    for (const auto& plane : planes)
    {
        n = ClipHeightPolygon(from, n, to, plane[0], plane[1], plane[2]);
        if (n < 3)
            return false;
        std::swap(from, to);
    }
    height = from[0].y;
    for (int k = 1; k < n; ++k)
        height = std::max(height, from[k].y);
    return true;
}

struct HeightTreeItem
{
    Vector3f min;
    Vector3f max;
    int triangle;
};

void SubdivideHeightTree(std::vector<HeightTreeItem>& items, int start, int end, const dynamic_array<int>& source,
    dynamic_array<int>& indices, dynamic_array<HeightMeshBVNode>& nodes, int maxLeaf)
{
    const size_t self = nodes.size();
    HeightMeshBVNode node;
    node.min = items[start].min;
    node.max = items[start].max;
    for (int k = start + 1; k < end; ++k)
    {
        node.min = Vector3f(std::min(node.min.x, items[k].min.x), std::min(node.min.y, items[k].min.y),
            std::min(node.min.z, items[k].min.z));
        node.max = Vector3f(std::max(node.max.x, items[k].max.x), std::max(node.max.y, items[k].max.y),
            std::max(node.max.z, items[k].max.z));
    }
    node.i = 0;
    node.n = 0;
    nodes.push_back(node);
    if (end - start <= maxLeaf)
    {
        nodes[self].i = int(indices.size() / 3);
        nodes[self].n = end - start;
        for (int k = start; k < end; ++k)
            for (int v = 0; v < 3; ++v)
                indices.push_back(source[items[k].triangle * 3 + v]);
        return;
    }
    const Vector3f extent = node.max - node.min;
    int axis = 0;
    float largest = extent.x;
    if (extent.y > largest)
    {
        axis = 1;
        largest = extent.y;
    }
    if (extent.z > largest)
        axis = 2;
    std::sort(items.begin() + start, items.begin() + end,
        [axis](const HeightTreeItem& l, const HeightTreeItem& r)
        { return (&l.min.x)[axis] + (&l.max.x)[axis] < (&r.min.x)[axis] + (&r.max.x)[axis]; });
    const int split = start + (end - start) / 2;
    SubdivideHeightTree(items, start, split, source, indices, nodes, maxLeaf);
    SubdivideHeightTree(items, split, end, source, indices, nodes, maxLeaf);
    nodes[self].i = -int(nodes.size() - self - 1);
}
} // namespace

bool OverlapBounds(const Vector3f& aMin, const Vector3f& aMax, const Vector3f& bMin, const Vector3f& bMax)
{
    return !(
        aMin.x > bMax.x || aMax.x < bMin.x || aMin.y > bMax.y || aMax.y < bMin.y || aMin.z > bMax.z || aMax.z < bMin.z);
}

bool BuildBVTree(const dynamic_array<Vector3f>& vertices, dynamic_array<int>& indices,
    dynamic_array<HeightMeshBVNode>& nodes, int maxLeafTriangles)
{
    nodes.clear();
    const int triangleCount = int(indices.size() / 3);
    std::vector<HeightTreeItem> items(static_cast<size_t>(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
    {
        const Vector3f& a = vertices[indices[t * 3]];
        const Vector3f& b = vertices[indices[t * 3 + 1]];
        const Vector3f& c = vertices[indices[t * 3 + 2]];
        items[t].min = Vector3f(std::min({ a.x, b.x, c.x }), std::min({ a.y, b.y, c.y }), std::min({ a.z, b.z, c.z }));
        items[t].max = Vector3f(std::max({ a.x, b.x, c.x }), std::max({ a.y, b.y, c.y }), std::max({ a.z, b.z, c.z }));
        items[t].triangle = t;
    }
    dynamic_array<int> source(indices);
    indices.clear();
    if (triangleCount > 0)
        SubdivideHeightTree(items, 0, triangleCount, source, indices, nodes, std::max(1, maxLeafTriangles));
    return true;
}

bool IsUsableHeightMesh(const HeightMeshData& mesh)
{
    const size_t indexCount = mesh.m_Indices.size();
    if (indexCount % 3 != 0)
        return false;
    for (size_t k = 0; k < indexCount; ++k)
        if (mesh.m_Indices[k] < 0 || size_t(mesh.m_Indices[k]) >= mesh.m_Vertices.size())
            return false;
    const int64_t triangleCount = int64_t(indexCount / 3);
    const int64_t nodeCount = int64_t(mesh.m_Nodes.size());
    for (int64_t k = 0; k < nodeCount; ++k)
    {
        const HeightMeshBVNode& node = mesh.m_Nodes[size_t(k)];
        if (node.i >= 0 ? (node.n < 0 || int64_t(node.i) + node.n > triangleCount) : k - int64_t(node.i) >= nodeCount)
            return false;
    }
    return true;
}

HeightMeshQuery::HeightMeshQuery()
    : m_VerticalRange(0)
    , m_SampleSize(0)
{
}

HeightMeshQuery::~HeightMeshQuery() { }

void HeightMeshQuery::Init(float verticalRange, float sampleSize)
{
    m_VerticalRange = verticalRange;
    m_SampleSize = sampleSize > 0.001f ? sampleSize : 0.001f;
}

void HeightMeshQuery::AddHeightData(
    int id, const std::vector<HeightMeshData>* meshes, const dynamic_array<HeightmapData>* heightmaps)
{
    const bool hasMeshes = meshes && !meshes->empty();
    const bool hasHeightmaps = heightmaps && !heightmaps->empty();
    if (!hasMeshes && !hasHeightmaps)
        return;
    HeightData data;
    data.meshes = meshes;
    data.heightmaps = heightmaps;
    // The meshes come from scenes and bundles: one whose indices or nodes leave its arrays is left out.
    if (hasMeshes)
        for (size_t m = 0; m < meshes->size(); ++m)
            if (IsUsableHeightMesh((*meshes)[m]))
                data.usableMeshes.push_back(int(m));
    m_HeightData[id] = data;
}

void HeightMeshQuery::RemoveHeightData(int id)
{
    m_HeightData.erase(id);
}

bool HeightMeshQuery::SetPositionHeight(float* pos) const
{
    if (m_HeightData.empty())
        return false;
    const Vector3f probe(pos[0], pos[1] + m_VerticalRange, pos[2]);
    float geometry = 0, terrain = 0;
    const bool hasGeometry = GetGeometryHeight(probe, &geometry);
    const bool hasTerrain = GetTerrainHeight(probe, &terrain);
    if (hasGeometry && hasTerrain)
        pos[1] = geometry > terrain ? geometry : terrain;
    else if (hasGeometry)
        pos[1] = geometry;
    else if (hasTerrain)
        pos[1] = terrain;
    else
        return false;
    return true;
}

bool HeightMeshQuery::GetGeometryHeight(const Vector3f& probe, float* height) const
{
    float best = -FLT_MAX;
    bool found = false;
    const float s = m_SampleSize;
    for (const auto& entry : m_HeightData)
    {
        for (int m : entry.second.usableMeshes)
        {
            const HeightMeshData& mesh = (*entry.second.meshes)[size_t(m)];
            const Vector3f qmin(probe.x - s, best, probe.z - s);
            const Vector3f qmax(probe.x + s, probe.y, probe.z + s);
            if (!OverlapBounds(mesh.m_Bounds.m_Center - mesh.m_Bounds.m_Extent,
                    mesh.m_Bounds.m_Center + mesh.m_Bounds.m_Extent, qmin, qmax))
                continue;
            auto testTriangles = [&](int first, int count)
            {
                for (int t = first; t < first + count; ++t)
                {
                    float h;
                    if (HighestPointInSquare(mesh.m_Vertices[mesh.m_Indices[t * 3]],
                            mesh.m_Vertices[mesh.m_Indices[t * 3 + 1]], mesh.m_Vertices[mesh.m_Indices[t * 3 + 2]],
                            probe, s, h)
                        && h > best && h < probe.y)
                    {
                        best = h;
                        found = true;
                    }
                }
            };
            if (mesh.m_Nodes.empty())
            {
                testTriangles(0, int(mesh.m_Indices.size() / 3));
                continue;
            }
            for (size_t k = 0; k < mesh.m_Nodes.size();)
            {
                const HeightMeshBVNode& node = mesh.m_Nodes[k];
                const Vector3f boxMin(probe.x - s, best, probe.z - s);
                const bool overlap = OverlapBounds(node.min, node.max, boxMin, qmax);
                const bool leaf = node.i >= 0;
                if (overlap && leaf)
                    testTriangles(node.i, node.n);
                k += overlap || leaf ? 1 : size_t(-int64_t(node.i));
            }
        }
    }
    *height = found ? best : probe.y;
    return found;
}

bool HeightMeshQuery::GetTerrainHeight(const Vector3f& probe, float* height) const
{
    *height = probe.y;
    ITerrainManager* terrain = GetITerrainManager();
    if (terrain == nullptr)
        return false;
    float best = -FLT_MAX;
    bool found = false;
    for (const auto& entry : m_HeightData)
    {
        if (entry.second.heightmaps == nullptr)
            continue;
        for (const HeightmapData& heightmap : *entry.second.heightmaps)
        {
            const Object* terrainData = Object::IDToPointer(heightmap.terrainData.GetInstanceID());
            float h;
            if (terrainData && terrain->GetInterpolatedHeight(terrainData, probe, heightmap.position, h) && h > best
                && h < probe.y)
            {
                best = h;
                found = true;
            }
        }
    }
    if (found)
        *height = best;
    return found;
}
