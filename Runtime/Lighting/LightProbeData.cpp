#include "Runtime/Lighting/LightProbeData.h"

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/LightProbeUtils.h"

#include <algorithm>
#include <cmath>

namespace
{
// Chains one SpookyHash call per record: each call is seeded with the running result.
template<typename T>
void HashProbeRecords(const dynamic_array<T>& records, size_t recordBytes, uint64_t& hash1, uint64_t& hash2)
{
    for (const T& record : records)
        SpookyHash::Hash128(&record, recordBytes, &hash1, &hash2);
}

// The smallest weight's face: strict comparisons, so ties go to the higher vertex.
int FaceOfSmallestWeight(const Vector4f& w)
{
    if (w.x < w.y && w.x < w.z && w.x < w.w)
        return 0;
    if (w.y < w.z && w.y < w.w)
        return 1;
    if (w.z < w.w)
        return 2;
    return 3;
}

float SolveOuterCellQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < 1e-5f)
        return std::fabs(b) > 1e-5f ? -c / b : 0.0f;
    const float discriminant = b * b - 4.0f * a * c;
    if (discriminant < 0.0f)
        return 0.0f;
    return (std::sqrt(discriminant) - b) * (0.5f / a);
}

bool ProbeIndexInRange(int32_t index, int count)
{
    return index >= 0 && index < count;
}
} // namespace

ProbeSetTetrahedralization::ProbeSetTetrahedralization()
    : m_Tetrahedra(kMemRenderer)
    , m_HullRays(kMemRenderer)
{
}

void ProbeSetTetrahedralization::Clear()
{
    m_Tetrahedra.clear();
    m_HullRays.clear();
}

Hash128 ProbeSetTetrahedralization::GetHash() const
{
    uint64_t hash1 = 0;
    uint64_t hash2 = 0;
    HashProbeRecords(m_Tetrahedra, sizeof(Tetrahedron), hash1, hash2);
    HashProbeRecords(m_HullRays, 3 * sizeof(float), hash1, hash2);
    Hash128 result;
    result.hashData.u64[0] = hash1;
    result.hashData.u64[1] = hash2;
    return result;
}

LightProbeData::LightProbeData()
    : m_ProbeSets(kMemRenderer)
    , m_Positions(kMemRenderer)
{
}

bool LightProbeData::GetPosition(int probeIndex, const Vector3f*& out) const
{
    if (static_cast<unsigned>(probeIndex) >= m_Positions.size())
        return false;
    out = &m_Positions[probeIndex];
    return true;
}

void LightProbeData::Clear()
{
    m_Tetrahedralization.Clear();
    m_ProbeSets.clear();
    m_Positions.clear();
}

void LightProbeData::GetLightProbeInterpolationWeights(
    const Vector3f& position, int& tetrahedron, Vector4f& weights, float& t, int& steps) const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const int cellCount = static_cast<int>(cells.size());
    if (tetrahedron < 0 || tetrahedron >= cellCount)
        tetrahedron = 0;
    steps = 0;
    int previous = -1;
    int beforePrevious = -1;
    while (steps < cellCount)
    {
        const Tetrahedron& cell = cells[tetrahedron];
        if (!cell.IsOuterCell())
        {
            const Vector3f d = position - m_Positions[cell.indices[3]];
            weights.x = cell.matrix.ApplyRowToOffset(0, d);
            weights.y = cell.matrix.ApplyRowToOffset(1, d);
            weights.z = cell.matrix.ApplyRowToOffset(2, d);
            weights.w = 1.0f - weights.x - weights.y - weights.z;
        }
        else
        {
            const Vector3f vertices[3]
                = { m_Positions[cell.indices[0]], m_Positions[cell.indices[1]], m_Positions[cell.indices[2]] };
            GetBarycentricCoordinatesForOuterCell(
                vertices, m_Tetrahedralization.m_HullRays, position, cell, weights, t);
        }
        if (weights.x >= 0.0f && weights.y >= 0.0f && weights.z >= 0.0f && weights.w >= 0.0f)
            return;
        // Bouncing between two cells: the position sits on their shared face.
        if (tetrahedron == beforePrevious)
            return;
        const int next = cell.neighbors[FaceOfSmallestWeight(weights)];
        if (!ProbeIndexInRange(next, cellCount))
        {
            ErrorStringMsg("Light probe tetrahedron %d has neighbour %d outside the %d tetrahedra; the position gets "
                           "no probe lighting.",
                tetrahedron, next, cellCount);
            tetrahedron = -1;
            weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
            return;
        }
        beforePrevious = previous;
        previous = tetrahedron;
        tetrahedron = next;
        ++steps;
    }
}

bool LightProbeData::IsConsistent(const char*& problem) const
{
    const int probeCount = GetNumProbes();
    const int cellCount = GetNumTetrahedra();
    const int rayCount = static_cast<int>(m_Tetrahedralization.m_HullRays.size());
    for (const Tetrahedron& cell : m_Tetrahedralization.m_Tetrahedra)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!ProbeIndexInRange(cell.indices[i], probeCount))
            {
                problem = "a tetrahedron's probe index is outside the probes";
                return false;
            }
            if (cell.IsOuterCell() && cell.indices[i] >= rayCount)
            {
                problem = "an outer cell's vertex has no hull ray";
                return false;
            }
        }
        if (cell.indices[3] >= probeCount)
        {
            problem = "a tetrahedron's probe index is outside the probes";
            return false;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!ProbeIndexInRange(cell.neighbors[i], cellCount))
            {
                problem = "a tetrahedron's neighbour is outside the tetrahedra";
                return false;
            }
        }
    }
    for (const ProbeSetIndex& set : m_ProbeSets)
    {
        if (set.m_Offset < 0 || set.m_Size < 0 || int64_t(set.m_Offset) + set.m_Size > probeCount)
        {
            problem = "a probe set reaches outside the probes";
            return false;
        }
    }
    for (const ProbeSetIndexMap::value_type& entry : m_NonTetrahedralizedProbeSetIndexMap)
    {
        if (!ProbeIndexInRange(entry.second, static_cast<int>(m_ProbeSets.size())))
        {
            problem = "a probe set index is outside the probe sets";
            return false;
        }
    }
    return true;
}

double CubicPolynomialRoot(double a, double b, double c)
{
    const double A = a / 3.0;
    const double P = b / 3.0 - A * A;
    const double Q = A * A * A - A * b / 2.0 + c / 2.0;
    const double discriminant = P * P * P + Q * Q;
    if (discriminant >= 0.0)
    {
        const double S = std::sqrt(discriminant) - Q;
        const double F = S > 0.0 ? std::pow(S, 1.0 / 3.0) : -std::pow(-S, 1.0 / 3.0);
        return F - P / F - A;
    }
    const double R = std::sqrt(-P * P * P);
    // Rounding may carry the cosine a hair past 1.
    const double phi = std::acos(std::max(-1.0, std::min(1.0, -Q / R)));
    const double F = std::pow(R, 1.0 / 3.0);
    return (F - P / F) * std::cos(phi / 3.0) - A;
}

void GetBarycentricCoordinatesForOuterCell(const Vector3f* vertexPositions, const dynamic_array<Vector3f>& hullRays,
    const Vector3f& position, const Tetrahedron& tetrahedron, Vector4f& weights, float& t)
{
    const Vector3f& v0 = vertexPositions[0];
    const Vector3f& v1 = vertexPositions[1];
    const Vector3f& v2 = vertexPositions[2];
    const float side = Dot(position - v0, Cross(v2 - v0, v1 - v0));
    t = side;
    if (side < 0.0f)
    {
        weights = Vector4f(0.0f, 0.0f, 0.0f, -1.0f);
        return;
    }
    const float a = tetrahedron.matrix.ApplyRow(0, position);
    const float b = tetrahedron.matrix.ApplyRow(1, position);
    const float c = tetrahedron.matrix.ApplyRow(2, position);
    if (tetrahedron.indices[3] == -1)
        t = static_cast<float>(CubicPolynomialRoot(a, b, c));
    else
        t = SolveOuterCellQuadratic(a, b, c);
    Vector3f moved[3];
    for (int i = 0; i < 3; ++i)
        moved[i] = vertexPositions[i] + t * hullRays[tetrahedron.indices[i]];
    const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(moved, position);
    weights = Vector4f(w.x, w.y, w.z, 0.0f);
}
