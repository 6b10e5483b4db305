#include "Modules/AI/NavMesh/NavMeshDetailMesh.h"

#include <algorithm>
#include <cfloat>

namespace
{
// A total order even for coordinates that are not numbers, so sorting stays within its range.
inline float DetailSortKey(const DetailMeshBVNode& node, int axis)
{
    const float centre = (node.bmin[axis] + node.bmax[axis]) * 0.5f;
    return centre == centre ? centre : FLT_MAX;
}
} // namespace

void BuildDetailBVTree(dynamic_array<DetailMeshBVNode>& nodes, DetailMeshBVNode* items, int begin, int end)
{
    const int self = static_cast<int>(nodes.size());
    DetailMeshBVNode node = items[begin];
    for (int i = begin + 1; i < end; ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = items[i].bmin[k] < node.bmin[k] ? items[i].bmin[k] : node.bmin[k];
            node.bmax[k] = items[i].bmax[k] > node.bmax[k] ? items[i].bmax[k] : node.bmax[k];
        }
    }
    nodes.push_back(node);
    if (end - begin == 1)
        return;

    const Vector3f extent = node.bmax - node.bmin;
    int axis = extent.y > extent.x ? 1 : 0;
    if (extent.z > extent[axis])
        axis = 2;
    std::sort(items + begin, items + end,
        [axis](const DetailMeshBVNode& a, const DetailMeshBVNode& b)
        { return DetailSortKey(a, axis) < DetailSortKey(b, axis); });
    const int mid = begin + (end - begin) / 2;
    BuildDetailBVTree(nodes, items, begin, mid);
    BuildDetailBVTree(nodes, items, mid, end);
    nodes[self].index = self - (static_cast<int>(nodes.size()) - 1);
}

void QueryDetailBVTree(const DetailMesh& mesh, const DetailMeshPoly& poly, const Vector3f& boxMin,
    const Vector3f& boxMax, QueryDetailBVTreeCallback& callback)
{
    int batch[kDetailQueryBatch];
    int taken = 0;
    auto take = [&](int triangle)
    {
        if (taken == kDetailQueryBatch)
        {
            callback.Process(mesh, poly, batch, taken);
            taken = 0;
        }
        batch[taken++] = triangle;
    };

    if (poly.nodeCount == 0)
    {
        for (int t = 0; t < poly.triCount; ++t)
            take(t);
    }
    else
    {
        for (int i = 0; i < poly.nodeCount;)
        {
            const DetailMeshBVNode& node = mesh.nodes[poly.nodeBase + i];
            const bool overlap = !(
                node.bmin.x > boxMax.x || node.bmax.x < boxMin.x || node.bmin.z > boxMax.z || node.bmax.z < boxMin.z);
            const bool leaf = node.index >= 0;
            if (overlap && leaf)
                take(node.index);
            i += overlap || leaf ? 1 : -node.index;
        }
    }
    if (taken > 0)
        callback.Process(mesh, poly, batch, taken);
}
