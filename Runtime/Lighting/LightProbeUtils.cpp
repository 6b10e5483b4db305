#include "Runtime/Lighting/LightProbeUtils.h"

#include <cmath>

namespace
{
// Twice the signed area of (p, a, b) in the (u, v) plane.
float ProbeTriangleSignedArea(float pu, float pv, float au, float av, float bu, float bv)
{
    return (pu - au) * (av - bv) - (au - bu) * (pv - av);
}

// The single-precision square of 0.05: positions nearer than that are one probe.
const float kDuplicateProbeSqrDistance = 0.05f * 0.05f;
} // namespace

namespace LightProbeUtils
{
Vector3f BarycentricCoordinates3DTriangle(const Vector3f* triangle, const Vector3f& point)
{
    const Vector3f& v0 = triangle[0];
    const Vector3f& v1 = triangle[1];
    const Vector3f& v2 = triangle[2];
    const Vector3f n = Cross(v1 - v0, v2 - v0);
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    const float az = std::fabs(n.z);
    // The two kept axes, and the normal's component that is the triangle's area there.
    int u = 0;
    int v = 1;
    float denominator = n.z;
    if (ax >= ay && ax >= az)
    {
        u = 1;
        v = 2;
        denominator = n.x;
    }
    else if (ay >= az)
    {
        u = 0;
        v = 2;
        denominator = -n.y;
    }
    const Vector3f& p = point;
    const float w0 = ProbeTriangleSignedArea(p[u], p[v], v1[u], v1[v], v2[u], v2[v]) / denominator;
    const float w1 = ProbeTriangleSignedArea(p[u], p[v], v2[u], v2[v], v0[u], v0[v]) / denominator;
    return Vector3f(w0, w1, 1.0f - w0 - w1);
}

void RemoveDuplicateLightProbePositions(const Vector3f* positions, int count, dynamic_array<Vector3f>& out)
{
    out.clear();
    for (int i = 0; i < count; ++i)
    {
        bool duplicate = false;
        for (int j = 0; j < i && !duplicate; ++j)
            duplicate = SqrMagnitude(positions[i] - positions[j]) < kDuplicateProbeSqrDistance;
        if (!duplicate)
            out.push_back(positions[i]);
    }
}
} // namespace LightProbeUtils
