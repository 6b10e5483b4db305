#include "Runtime/Meshes/Processing/MeshNormals.h"

#include <algorithm>
#include <cmath>

void CalculateNormals(StrideIterator<Vector3f> positions, const uint32_t* triangles, unsigned vertexCount,
    unsigned triangleCount, StrideIterator<Vector3f> normals)
{
    for (unsigned v = 0; v < vertexCount; ++v)
        normals[static_cast<int>(v)] = Vector3f::zero;
    for (unsigned t = 0; t < triangleCount; ++t)
    {
        const uint32_t* triangle = triangles + 3 * t;
        if (std::max(triangle[0], std::max(triangle[1], triangle[2])) >= vertexCount)
            continue;
        const int a = static_cast<int>(triangle[0]), b = static_cast<int>(triangle[1]),
                  c = static_cast<int>(triangle[2]);
        const Vector3f face = Cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (unsigned v = 0; v < vertexCount; ++v)
    {
        Vector3f& normal = normals[static_cast<int>(v)];
        const float sqrLength = SqrMagnitude(normal);
        if (sqrLength != 0.0f)
            normal *= 1.0f / std::sqrt(sqrLength);
    }
}

float CalculateSurfaceArea(const Matrix4x4f& matrix, const uint32_t* triangles, unsigned triangleCount,
    Vector3f* positions, unsigned vertexCount)
{
    for (unsigned v = 0; v < vertexCount; ++v)
        positions[v] = matrix.MultiplyPoint3(positions[v]);
    float area = 0.0f;
    for (unsigned t = 0; t < triangleCount; ++t)
    {
        const uint32_t* triangle = triangles + 3 * t;
        if (std::max(triangle[0], std::max(triangle[1], triangle[2])) >= vertexCount)
            continue;
        const Vector3f& p0 = positions[triangle[0]];
        area += 0.5f * Magnitude(Cross(positions[triangle[1]] - p0, positions[triangle[2]] - p0));
    }
    return area;
}
