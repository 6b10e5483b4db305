#include "Modules/AI/NavMesh/VertexWelder.h"

#include <cmath>

VertexWelder::VertexWelder(dynamic_array<Vector3f>& target, int bucketCount, float tolerance)
    : m_Tolerance(tolerance)
    , m_InverseCellSize(tolerance > 0.0f ? 1.0f / (10.0f * tolerance) : 0.0f)
    , m_Target(&target)
    , m_Next(kMemTempAlloc)
    , m_Buckets(kMemTempAlloc)
{
    m_Buckets.resize_initialized(bucketCount, -1);
}

int VertexWelder::CellOf(float coordinate) const
{
    // Truncation toward zero; coordinates beyond int range (or not numbers) share the outer cells
    // instead of overflowing the conversion.
    const float cell = coordinate * m_InverseCellSize;
    if (!(cell > -1.0e9f))
        return cell < 0.0f ? -1000000000 : 0;
    if (cell > 1.0e9f)
        return 1000000000;
    return static_cast<int>(cell);
}

int VertexWelder::BucketOf(int ix, int iy, int iz) const
{
    const uint32_t hash = static_cast<uint32_t>(ix) * 0x8DA6B343u + static_cast<uint32_t>(iy) * 0xD8163841u
        + static_cast<uint32_t>(iz) * 0xCB1AB31Fu;
    return static_cast<int>(hash & static_cast<uint32_t>(m_Buckets.size() - 1));
}

int VertexWelder::Push(const Vector3f& v)
{
    const int index = static_cast<int>(m_Target->size());
    m_Target->push_back(v);
    // Vertices appended to the target behind the welder's back are simply never found.
    m_Next.resize_initialized(index + 1, -1);
    const int bucket = BucketOf(CellOf(v.x), CellOf(v.y), CellOf(v.z));
    m_Next[index] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
    return index;
}

int VertexWelder::AddUnique(const Vector3f& v)
{
    const float t = m_Tolerance;
    const float toleranceSqr = t * t;
    const int vertexCount = static_cast<int>(m_Next.size());
    const int x0 = CellOf(v.x - t), x1 = CellOf(v.x + t);
    const int y0 = CellOf(v.y - t), y1 = CellOf(v.y + t);
    const int z0 = CellOf(v.z - t), z1 = CellOf(v.z + t);
    for (int iz = z0; iz <= z1; ++iz)
    {
        for (int iy = y0; iy <= y1; ++iy)
        {
            for (int ix = x0; ix <= x1; ++ix)
            {
                for (int i = m_Buckets[BucketOf(ix, iy, iz)]; i >= 0 && i < vertexCount; i = m_Next[i])
                {
                    if (SqrMagnitude((*m_Target)[i] - v) < toleranceSqr)
                        return i;
                }
            }
        }
    }
    return Push(v);
}

void VertexWelder::Reset()
{
    for (size_t i = 0; i < m_Buckets.size(); ++i)
        m_Buckets[i] = -1;
    m_Next.resize_uninitialized(0);
}
