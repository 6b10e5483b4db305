#include "Runtime/Meshes/Geometry/TangentFrames.h"

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cmath>

void CreateTangentSpaceTangents(const Vector3f* positions, const Vector2f* uvs, const Vector3f* normals,
    Matrix3x3f* frames, int vertexCount, const int* indices, int triangleCount)
{
    dynamic_array<Vector3f> uDirections(kMemTempAlloc), vDirections(kMemTempAlloc);
    uDirections.resize_initialized(static_cast<size_t>(vertexCount), Vector3f::zero);
    vDirections.resize_initialized(static_cast<size_t>(vertexCount), Vector3f::zero);
    for (int t = 0; t < triangleCount; ++t)
    {
        const int a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            continue;
        const float du1 = uvs[b].x - uvs[a].x, dv1 = uvs[b].y - uvs[a].y;
        const float du2 = uvs[c].x - uvs[a].x, dv2 = uvs[c].y - uvs[a].y;
        const float det = du1 * dv2 - du2 * dv1;
        if (std::fabs(det) < 1e-6f)
            continue;
        // The in-plane points whose texture coordinates would be (0, 0), (1, 0) and (0, 1).
        const Vector3f e1 = positions[b] - positions[a];
        const Vector3f e2 = positions[c] - positions[a];
        const Vector3f alongU = (e1 * dv2 - e2 * dv1) / det;
        const Vector3f alongV = (e2 * du1 - e1 * du2) / det;
        const Vector3f u = NormalizeSafe(alongU);
        const Vector3f v = NormalizeSafe(alongV);
        for (int corner : { a, b, c })
        {
            uDirections[static_cast<size_t>(corner)] += u;
            vDirections[static_cast<size_t>(corner)] += v;
        }
    }
    for (int i = 0; i < vertexCount; ++i)
    {
        float reciprocal;
        const Vector3f binormal = NormalizeRobust(vDirections[static_cast<size_t>(i)], reciprocal);
        Vector3f tangent = uDirections[static_cast<size_t>(i)];
        if (SqrMagnitude(tangent) < 1e-4f)
            tangent = Cross(binormal, normals[i]);
        tangent = NormalizeRobust(tangent, reciprocal);
        frames[i].SetBasis(tangent, binormal, normals[i]);
    }
}
