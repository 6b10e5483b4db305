#include "Runtime/Meshes/Processing/Striper.h"

#include <algorithm>

using Velto::AdjTriangle;

bool Striper::Init(const STRIPERCREATE& create)
{
    if (create.triangleCount == 0 || (create.indices16 == nullptr && create.indices32 == nullptr))
        return false;
    return m_Adjacencies.Init(create.indices16, create.indices32, create.triangleCount);
}

unsigned Striper::TrackStrip(uint32_t triangle, uint32_t a, uint32_t b, uint32_t* vertices, uint32_t* triangles,
    dynamic_array<uint8_t>& tags, bool flag) const
{
    unsigned count = 0, triangleCount = 0;
    vertices[count++] = a;
    vertices[count++] = b;
    for (;;)
    {
        const AdjTriangle& current = m_Adjacencies.GetTriangle(triangle);
        const uint32_t c = current.OppositeVertex(a, b);
        vertices[count++] = c;
        triangles[triangleCount++] = triangle;
        tags[triangle] = 1;
        const uint8_t edge = current.FindEdge(b, c);
        if (edge == AdjTriangle::kNoEdge || current.links[edge] == AdjTriangle::kNoLink)
            break;
        const uint32_t next = current.links[edge] & AdjTriangle::kLinkTriangleMask;
        flag = !flag;
        if (tags[next] || m_Adjacencies.GetTriangle(next).FindEdgeDirectional(b, c, flag) == AdjTriangle::kNoEdge)
            break;
        a = b;
        b = c;
        triangle = next;
    }
    return count;
}

unsigned Striper::ComputeBestStrip(uint32_t triangle)
{
    const unsigned triangleCount = m_Adjacencies.GetTriangleCount();
    const AdjTriangle& start = m_Adjacencies.GetTriangle(triangle);
    const uint32_t p = start.vertices[0], q = start.vertices[1], r = start.vertices[2];
    const uint32_t edges[3][2] = { { p, q }, { r, p }, { q, r } };
    unsigned lengths[3], forward[3];
    for (int trial = 0; trial < 3; ++trial)
    {
        m_Cache.tags.assign(m_Tags.begin(), m_Tags.end());
        dynamic_array<uint32_t>& vertices = m_Cache.vertices[trial];
        dynamic_array<uint32_t>& triangles = m_Cache.triangles[trial];
        vertices.resize_initialized(triangleCount + 5, 0xFFFFFFFFu);
        std::fill(vertices.begin(), vertices.end(), 0xFFFFFFFFu);
        triangles.resize_initialized(triangleCount + 2, 0xFFFFFFFFu);
        std::fill(triangles.begin(), triangles.end(), 0xFFFFFFFFu);
        const unsigned f = TrackStrip(
            triangle, edges[trial][0], edges[trial][1], vertices.data(), triangles.data(), m_Cache.tags, false);
        std::reverse(vertices.begin(), vertices.begin() + f);
        std::reverse(triangles.begin(), triangles.begin() + (f - 2));
        const unsigned back = TrackStrip(triangle, vertices[f - 3], vertices[f - 2], vertices.data() + (f - 3),
            triangles.data() + (f - 3), m_Cache.tags, true);
        forward[trial] = f;
        lengths[trial] = f + back - 3;
    }
    int best = 0;
    for (int trial = 1; trial < 3; ++trial)
        if (lengths[trial] > lengths[best])
            best = trial;
    unsigned length = lengths[best];
    dynamic_array<uint32_t>& vertices = m_Cache.vertices[best];
    for (unsigned t = 0; t + 2 < length; ++t)
        m_Tags[m_Cache.triangles[best][t]] = 1;

    // An odd forward run would start the strip on the wrong winding.
    if (forward[best] % 2 == 1)
    {
        if (length == 3 || length == 4)
            std::swap(vertices[1], vertices[2]);
        else
        {
            std::reverse(vertices.begin(), vertices.begin() + length);
            if ((length - forward[best]) % 2 == 1)
            {
                const uint32_t first = vertices[0];
                vertices.insert(vertices.begin(), first);
                ++length;
            }
        }
    }
    m_StripIndices.insert(m_StripIndices.end(), vertices.begin(), vertices.begin() + length);
    m_StripLengths.push_back(length);
    return lengths[best] - 2;
}

void Striper::ConnectAllStrips()
{
    m_Connected.clear();
    m_ConnectedLength = 0;
    const uint32_t* strip = m_StripIndices.data();
    const uint32_t* previous = nullptr;
    uint32_t previousLength = 0;
    for (uint32_t length : m_StripLengths)
    {
        const uint32_t* vertices = strip;
        uint32_t kept = length;
        if (previous != nullptr)
        {
            m_Connected.push_back(previous[previousLength - 1]);
            m_Connected.push_back(vertices[0]);
            m_ConnectedLength += 2;
            // Each strip starts at an even position, so that it keeps its winding.
            if (m_ConnectedLength % 2 == 1)
            {
                if (kept > 1 && vertices[1] == vertices[0])
                {
                    ++vertices;
                    --kept;
                }
                else
                {
                    m_Connected.push_back(vertices[0]);
                    ++m_ConnectedLength;
                }
            }
        }
        m_Connected.insert(m_Connected.end(), vertices, vertices + kept);
        m_ConnectedLength += kept;
        previous = strip;
        previousLength = length;
        strip += length;
    }
}

bool Striper::Compute(STRIPERRESULT& result)
{
    const unsigned triangleCount = m_Adjacencies.GetTriangleCount();
    if (triangleCount == 0)
        return false;
    dynamic_array<uint32_t> order(kMemTempAlloc);
    order.resize_uninitialized(triangleCount);
    dynamic_array<uint8_t> degrees(kMemTempAlloc);
    degrees.resize_uninitialized(triangleCount);
    for (uint32_t t = 0; t < triangleCount; ++t)
    {
        order[t] = t;
        const AdjTriangle& triangle = m_Adjacencies.GetTriangle(t);
        degrees[t] = uint8_t((triangle.links[0] != AdjTriangle::kNoLink) + (triangle.links[1] != AdjTriangle::kNoLink)
            + (triangle.links[2] != AdjTriangle::kNoLink));
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return degrees[a] < degrees[b]; });
    m_Tags.clear();
    m_Tags.resize_initialized(triangleCount, 0);
    m_StripLengths.clear();
    m_StripIndices.clear();
    unsigned done = 0;
    for (uint32_t t : order)
    {
        if (done >= triangleCount)
            break;
        if (!m_Tags[t])
            done += ComputeBestStrip(t);
    }
    ConnectAllStrips();
    result.stripCount = 1;
    result.stripLengths = &m_ConnectedLength;
    result.stripIndices = m_Connected.data();
    return true;
}
