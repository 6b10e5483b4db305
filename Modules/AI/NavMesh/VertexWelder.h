#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"

// Welds positions into a vertex array it does not own: a position closer than the tolerance to
// an existing vertex reuses it. Vertices are hashed into cells ten tolerances wide, so a lookup
// visits the one to eight cells the tolerance box overlaps. The bucket count is a power of two.
class VertexWelder
{
public:
    VertexWelder(dynamic_array<Vector3f>& target, int bucketCount, float tolerance);

    // Appends without looking for a match; returns the new index.
    int Push(const Vector3f& v);
    // The first vertex strictly closer than the tolerance, or a new one.
    int AddUnique(const Vector3f& v);
    // Forgets every vertex; the target array keeps its contents.
    void Reset();

    float GetTolerance() const { return m_Tolerance; }

private:
    int CellOf(float coordinate) const;
    int BucketOf(int ix, int iy, int iz) const;

    float m_Tolerance;
    float m_InverseCellSize;
    dynamic_array<Vector3f>* m_Target;
    dynamic_array<int> m_Next;
    dynamic_array<int> m_Buckets;
};
