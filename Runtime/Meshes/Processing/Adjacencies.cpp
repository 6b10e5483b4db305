#include "Runtime/Meshes/Processing/Adjacencies.h"

#include <algorithm>

namespace Velto
{
uint8_t AdjTriangle::FindEdge(uint32_t a, uint32_t b) const
{
    const uint32_t p = vertices[0], q = vertices[1], r = vertices[2];
    if ((p == a && q == b) || (p == b && q == a))
        return 0;
    if ((p == a && r == b) || (p == b && r == a))
        return 1;
    if ((q == a && r == b) || (q == b && r == a))
        return 2;
    return kNoEdge;
}

uint8_t AdjTriangle::FindEdgeDirectional(uint32_t a, uint32_t b, bool reversed) const
{
    if (reversed)
        std::swap(a, b);
    const uint32_t p = vertices[0], q = vertices[1], r = vertices[2];
    if (p == a && q == b)
        return 0;
    if (r == a && p == b)
        return 1;
    if (q == a && r == b)
        return 2;
    return kNoEdge;
}

uint32_t AdjTriangle::OppositeVertex(uint32_t a, uint32_t b) const
{
    switch (FindEdge(a, b))
    {
    case 0:
        return vertices[2];
    case 1:
        return vertices[1];
    case 2:
        return vertices[0];
    default:
        return kNoLink;
    }
}

namespace
{
struct AdjacencyEdge
{
    uint32_t smaller;
    uint32_t larger;
    uint32_t triangle;
};

bool LinkTriangles(dynamic_array<AdjTriangle>& triangles, const AdjacencyEdge& edge, uint32_t a, uint32_t b)
{
    AdjTriangle& first = triangles[a];
    AdjTriangle& second = triangles[b];
    const uint8_t firstEdge = first.FindEdge(edge.smaller, edge.larger);
    const uint8_t secondEdge = second.FindEdge(edge.smaller, edge.larger);
    if (firstEdge == AdjTriangle::kNoEdge || secondEdge == AdjTriangle::kNoEdge)
        return false;
    first.links[firstEdge] = b | (uint32_t(secondEdge) << 30);
    second.links[secondEdge] = a | (uint32_t(firstEdge) << 30);
    return true;
}
} // namespace

bool Adjacencies::Init(const uint16_t* indices16, const uint32_t* indices32, unsigned triangleCount)
{
    m_Triangles.resize_uninitialized(triangleCount);
    dynamic_array<AdjacencyEdge> edges(kMemTempAlloc);
    edges.reserve(size_t(triangleCount) * 3);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        AdjTriangle& triangle = m_Triangles[t];
        for (int k = 0; k < 3; ++k)
        {
            triangle.vertices[k] = indices16 != nullptr ? indices16[3 * t + k] : indices32[3 * t + k];
            triangle.links[k] = AdjTriangle::kNoLink;
        }
        static const int kEdgeCorners[3][2] = { { 0, 1 }, { 0, 2 }, { 1, 2 } };
        for (const auto& corners : kEdgeCorners)
        {
            const uint32_t a = triangle.vertices[corners[0]], b = triangle.vertices[corners[1]];
            edges.push_back(AdjacencyEdge { std::min(a, b), std::max(a, b), t });
        }
    }
    std::stable_sort(edges.begin(), edges.end(),
        [](const AdjacencyEdge& x, const AdjacencyEdge& y)
        {
            if (x.larger != y.larger)
                return x.larger < y.larger;
            if (x.smaller != y.smaller)
                return x.smaller < y.smaller;
            return x.triangle < y.triangle;
        });
    for (size_t i = 0; i < edges.size();)
    {
        size_t end = i + 1;
        while (end < edges.size() && edges[end].smaller == edges[i].smaller && edges[end].larger == edges[i].larger)
            ++end;
        if (end - i > 2)
            return false;
        if (end - i == 2 && !LinkTriangles(m_Triangles, edges[i], edges[i].triangle, edges[i + 1].triangle))
            return false;
        i = end;
    }
    return true;
}
} // namespace Velto
