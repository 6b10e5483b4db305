#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace Velto
{
// A triangle (p, q, r) with one link per edge: edge 0 is (p, q), edge 1 (p, r), edge 2 (q, r).
// A link holds the neighbour's index in its low 30 bits and the neighbour's edge in the top 2.
struct AdjTriangle
{
    enum : uint32_t
    {
        kNoLink = 0xFFFFFFFFu,
        kLinkTriangleMask = 0x3FFFFFFFu
    };
    enum : uint8_t
    {
        kNoEdge = 255
    };

    uint32_t vertices[3];
    uint32_t links[3];

    // The edge joining a and b in either order, or kNoEdge.
    uint8_t FindEdge(uint32_t a, uint32_t b) const;
    // The edge running a to b (b to a when reversed) along the winding: p->q is 0, r->p 1, q->r 2.
    uint8_t FindEdgeDirectional(uint32_t a, uint32_t b, bool reversed) const;
    // The vertex off the edge (a, b), or kNoLink when (a, b) is not an edge.
    uint32_t OppositeVertex(uint32_t a, uint32_t b) const;
};

// Which triangles of a list share which edges.
class Adjacencies
{
public:
    // From 16-bit indices when given, else 32-bit ones. False when an edge is shared by more than
    // two triangles.
    bool Init(const uint16_t* indices16, const uint32_t* indices32, unsigned triangleCount);

    unsigned GetTriangleCount() const { return static_cast<unsigned>(m_Triangles.size()); }
    const AdjTriangle& GetTriangle(unsigned index) const { return m_Triangles[index]; }

private:
    dynamic_array<AdjTriangle> m_Triangles { kMemTempAlloc };
};
} // namespace Velto
