#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// A tile-relative copy of one tile's detail surface, with a bounding-volume tree over the detail
// triangles of every polygon that has many, so carving visits only the triangles near a point.

struct DetailMeshPoly
{
    int vertBase; // first vertex in verts: the polygon's own vertices, then its detail vertices
    int vertCount;
    int triBase;
    int triCount;
    int nodeBase;
    int nodeCount; // 0: no tree, every triangle is visited
};

struct DetailMeshBVNode
{
    Vector3f bmin;
    Vector3f bmax;
    int index; // leaf: triangle number within its polygon; inner: minus the number of nodes below
};

struct DetailMesh
{
    DetailMesh()
        : verts(kMemTempAlloc)
        , tris(kMemTempAlloc)
        , polys(kMemTempAlloc)
        , nodes(kMemTempAlloc)
    {
    }
    const Vector3f& TriangleVertex(const DetailMeshPoly& poly, int triangle, int corner) const
    {
        return verts[poly.vertBase + tris[4 * (poly.triBase + triangle) + corner]];
    }

    dynamic_array<Vector3f> verts;
    dynamic_array<uint16_t> tris; // four per triangle, at the source's triangle numbers
    dynamic_array<DetailMeshPoly> polys;
    dynamic_array<DetailMeshBVNode> nodes;
};

class QueryDetailBVTreeCallback
{
public:
    virtual ~QueryDetailBVTreeCallback() = default;
    // triangles are numbers within the polygon; at most kDetailQueryBatch at a time.
    virtual void Process(const DetailMesh& mesh, const DetailMeshPoly& poly, const int* triangles, int count) = 0;
};

static const int kDetailQueryBatch = 32;

// Appends the nodes over items[begin, end) (one leaf per triangle) to nodes; sorts the items.
void BuildDetailBVTree(dynamic_array<DetailMeshBVNode>& nodes, DetailMeshBVNode* items, int begin, int end);
// Hands the triangles whose tree boxes overlap the box in x and z (touching counts) to the
// callback; without a tree, every triangle.
void QueryDetailBVTree(const DetailMesh& mesh, const DetailMeshPoly& poly, const Vector3f& boxMin,
    const Vector3f& boxMax, QueryDetailBVTreeCallback& callback);
