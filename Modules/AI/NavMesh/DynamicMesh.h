#pragma once

#include "Modules/AI/NavMesh/VertexWelder.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Math/Plane.h"

#include <cstdint>
#include <vector>

// The editable polygon mesh one navigation tile is carved in: convex polygons of at most six
// vertices over a shared vertex array, one int value per polygon (the source polygon index when
// carving) and a status that marks polygons made by clipping. Convex volumes are subtracted from
// the polygons they apply to; the remaining area is covered by convex pieces welded to the
// existing vertices. Coordinates are tile-relative so precision is the same everywhere.
class DynamicMesh
{
public:
    static const int kMaxVertsPerPoly = 6;
    // Vertex tags of a clipped polygon: below this, the input vertex an input edge ends at;
    // kPlaneTag | k, an edge on plane k. So a volume holds at most 128 planes.
    static const unsigned kPlaneTag = 0x80;
    static const int kMaxHullPlanes = 128;
    static const int kMaxVertices = 0xFFFF;
    static const int kMaxPolygons = 0xFFFE;

    struct Poly
    {
        uint16_t m_Neis[kMaxVertsPerPoly]; // neighbour index + 1 per edge (vertex j to j + 1), 0 none
        uint16_t m_VertexIDs[kMaxVertsPerPoly];
        uint8_t m_VertexCount;
        uint8_t m_Status; // 0 taken over from the tile, 1 made by clipping or merging
    };

    struct Edge
    {
        uint16_t vertA, vertB; // vertA < vertB
        uint16_t polyA, polyB; // polyB 0xFFFF until a second polygon is found
        uint16_t edgeA, edgeB;
    };

    typedef dynamic_array<Vector3f> Polygon;
    typedef std::vector<Polygon, stl_allocator<Polygon, kMemTempAlloc>> PolygonList;

    // One convex volume: outward planes, and the polygon values it applies to.
    struct DetailHull
    {
        DetailHull()
            : planes(kMemTempAlloc)
            , polys(kMemTempAlloc)
        {
        }
        dynamic_array<Plane> planes;
        dynamic_array<int> polys;
    };
    typedef std::vector<DetailHull, stl_allocator<DetailHull, kMemTempAlloc>> HullList;
    typedef std::vector<dynamic_array<Plane>, stl_allocator<dynamic_array<Plane>, kMemTempAlloc>> PlaneSetList;

    explicit DynamicMesh(float tolerance);

    void Reserve(int vertexCount, int polygonCount);
    int AddVertex(const Vector3f& v) { return m_Welder.Push(v); }
    // False (nothing added) past the 16-bit limits or with a count outside 3..6.
    bool AddPolygon(const uint16_t* ids, const int& value, unsigned count);
    bool AddPolygon(const Polygon& points, const int& value, unsigned status = 0);
    Poly CreatePolygon(const Polygon& points, unsigned status);
    void FromPoly(Polygon& out, const Poly& poly) const;

    void Intersection(
        Polygon& poly, const dynamic_array<Plane>& planes, Polygon& tmp, dynamic_array<uint8_t>& tags) const;
    void Subtract(PolygonList& pieces, const Polygon& outer, const Polygon& inner, Polygon& tri,
        const dynamic_array<uint8_t>& tags, const dynamic_array<Plane>& planes) const;
    static bool MergePolygons(Polygon& out, const Polygon& a, const Polygon& b);
    static void MergePolygons(PolygonList& list);
    void MergePolygons();

    bool ClipPolys(const HullList& hulls);
    bool ClipPolys(const PlaneSetList& planeSets);

    void FindNeighbors();
    void RemovePolygonUnordered(int i);
    void CollapseEdge(int from, int to);

    int PolyCount() const { return static_cast<int>(m_Polys.size()); }
    int VertexCount() const { return static_cast<int>(m_Vertices.size()); }
    const Poly& GetPoly(int i) const { return m_Polys[i]; }
    int GetData(int i) const { return m_Data[i]; }
    const Vector3f& GetVertex(int i) const { return m_Vertices[i]; }
    void SetVertex(int i, const Vector3f& v) { m_Vertices[i] = v; }
    float GetTolerance() const { return m_Tolerance; }
    // True once a polygon or vertex was refused for the 16-bit limits: the result is incomplete.
    bool HasOverflowed() const { return m_Overflowed; }

private:
    struct ClipScratch;
    bool ClipPolygon(int index, const dynamic_array<Plane>& planes, ClipScratch& scratch);
    void CompactRemoved(const dynamic_array<int>& removed);
    void RemoveDegeneratePolygons();
    void CollapsePolygonUnordered(int i);
    void RemoveDegenerateEdges();
    void RemoveUnusedVertices();
    void ConnectPolygons();

    dynamic_array<Poly> m_Polys;
    dynamic_array<Vector3f> m_Vertices;
    dynamic_array<int> m_Data;
    VertexWelder m_Welder;
    float m_Tolerance;
    bool m_Overflowed;
    // Working arrays of the clipper, kept so repeated clips do not allocate.
    mutable dynamic_array<uint8_t> m_TagScratch;
    mutable dynamic_array<int> m_FirstScratch;
    mutable dynamic_array<int> m_LastScratch;
    mutable dynamic_array<uint8_t> m_UsedScratch;
};

static_assert(sizeof(DynamicMesh::Poly) == 26, "a carving polygon is 26 bytes");
static_assert(sizeof(DynamicMesh::Edge) == 12, "a connection edge is 12 bytes");
