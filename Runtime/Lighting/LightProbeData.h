#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Math/Matrix3x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Serialization/SerializeHash128.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <map>

// One cell of the baked tetrahedral mesh over the probes. An outer cell, open beyond the convex
// hull, has three real vertices and a negative indices[3]: -1 when its distance polynomial is
// cubic, any other negative value when it is quadratic. neighbors[i] is the cell across the face
// opposite vertex i; an outer cell's neighbors[3] is the inner tetrahedron on its hull triangle.
// Inner cells map an offset from vertex 3 to the first three weights through the matrix; outer
// cells give the polynomial's coefficients, one row each. The layout is the stored 80 bytes.
struct Tetrahedron
{
    DECLARE_SERIALIZE(Tetrahedron)

    int32_t indices[4];
    int32_t neighbors[4];
    Matrix3x4f matrix;

    bool IsOuterCell() const { return indices[3] < 0; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kIndexNames[4] = { "indices[0]", "indices[1]", "indices[2]", "indices[3]" };
        static const char* const kNeighborNames[4] = { "neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]" };
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(indices[i], kIndexNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(neighbors[i], kNeighborNames[i]);
        transfer.Transfer(matrix, "matrix");
    }
};
static_assert(sizeof(Tetrahedron) == 80, "the tetrahedron keeps its stored layout");

// The probes of one set that is not part of the mesh (a terrain's): probes [m_Offset, m_Offset +
// m_Size).
struct ProbeSetIndex
{
    DECLARE_SERIALIZE(ProbeSetIndex)

    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Hash, "m_Hash");
        transfer.Transfer(m_Offset, "m_Offset");
        transfer.Transfer(m_Size, "m_Size");
    }
};

// The mesh's cells, and per probe the ray along which an outer cell's vertex moves outwards.
class ProbeSetTetrahedralization
{
public:
    DECLARE_SERIALIZE(ProbeSetTetrahedralization)

    ProbeSetTetrahedralization();

    void SetTetrahedra(const Tetrahedron* first, const Tetrahedron* last) { m_Tetrahedra.assign(first, last); }
    void SetHullRays(const Vector3f* first, const Vector3f* last) { m_HullRays.assign(first, last); }
    void Clear();
    // SpookyHash V2 over every cell's 80 bytes, then every ray's 12, each call seeded with the
    // result of the one before, starting at (0, 0); all zeros when empty.
    Hash128 GetHash() const;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedra, "m_Tetrahedra");
        transfer.Transfer(m_HullRays, "m_HullRays");
    }

    dynamic_array<Tetrahedron> m_Tetrahedra;
    dynamic_array<Vector3f> m_HullRays;
};

// The baked probes' positions, their mesh and the index of the sets outside it.
class LightProbeData
{
public:
    DECLARE_SERIALIZE(LightProbeData)

    typedef std::map<Hash128, int32_t> ProbeSetIndexMap;

    LightProbeData();

    int GetNumProbes() const { return static_cast<int>(m_Positions.size()); }
    int GetNumTetrahedra() const { return static_cast<int>(m_Tetrahedralization.m_Tetrahedra.size()); }
    bool GetPosition(int probeIndex, const Vector3f*& out) const;

    // Walks the mesh from the hint tetrahedron to the cell that holds position. tetrahedron is
    // both the hint and the cell found, -1 when the walk met a neighbour outside the mesh (logged);
    // weights blend its vertices, t is an outer cell's distance along the hull rays and steps the
    // cells crossed. Never takes more steps than there are cells.
    void GetLightProbeInterpolationWeights(
        const Vector3f& position, int& tetrahedron, Vector4f& weights, float& t, int& steps) const;

    // Whether every index the walk and the lookups follow stays inside its array: probe indices
    // below the probe count (negative only in slot 3), neighbours below the cell count, a hull ray
    // for every outer-cell vertex, sets inside the probes and map values inside the sets. On
    // failure problem names the first fault.
    bool IsConsistent(const char*& problem) const;

    void Clear();

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Tetrahedralization, "m_Tetrahedralization");
        transfer.Transfer(m_ProbeSets, "m_ProbeSets");
        transfer.Transfer(m_Positions, "m_Positions");
        transfer.Transfer(m_NonTetrahedralizedProbeSetIndexMap, "m_NonTetrahedralizedProbeSetIndexMap");
    }

    ProbeSetTetrahedralization m_Tetrahedralization;
    dynamic_array<ProbeSetIndex> m_ProbeSets;
    dynamic_array<Vector3f> m_Positions;
    ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;
};

// One real root of t^3 + a t^2 + b t + c = 0.
double CubicPolynomialRoot(double a, double b, double c);

// The weights of position in an outer cell: (0, 0, 0, -1) when it lies on the inner side of the
// cell's hull triangle, else the triangle's weights after its vertices moved t along their hull
// rays, with 0 in the fourth. t receives the hull-side distance first, then the ray parameter.
void GetBarycentricCoordinatesForOuterCell(const Vector3f* vertexPositions, const dynamic_array<Vector3f>& hullRays,
    const Vector3f& position, const Tetrahedron& tetrahedron, Vector4f& weights, float& t);
