#include "Runtime/Meshes/Geometry/TriangleAreas.h"

#include <cmath>

float SignedTriangleArea2D(const Vector2f& a, const Vector2f& b, const Vector2f& c)
{
    return 0.5f * ((c.x - b.x) * (c.y + b.y) + (b.x - a.x) * (b.y + a.y) + (a.x - c.x) * (a.y + c.y));
}

float SignedTriangleArea2D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return SignedTriangleArea2D(Vector2f(a.x, a.y), Vector2f(b.x, b.y), Vector2f(c.x, c.y));
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

float CalculateProjectedBoxArea2D(const Vector3f corners[8])
{
    // Faces by corner bits: x set in bit 0, y in bit 1, z in bit 2.
    static const int kFaces[6][4]
        = { { 0, 1, 3, 2 }, { 4, 6, 7, 5 }, { 0, 2, 6, 4 }, { 1, 5, 7, 3 }, { 0, 4, 5, 1 }, { 2, 3, 7, 6 } };
    float sum = 0.0f;
    for (const auto& face : kFaces)
    {
        const float quad = SignedTriangleArea2D(corners[face[0]], corners[face[1]], corners[face[2]])
            + SignedTriangleArea2D(corners[face[0]], corners[face[2]], corners[face[3]]);
        sum += std::fabs(quad);
    }
    return 0.5f * sum;
}

namespace
{
void ScaleByRadialPerspective(Vector3f* points, int count, float a, float b, float c)
{
    for (int i = 0; i < count; ++i)
    {
        const float k = c / (b + a * Magnitude(points[i]));
        points[i].x *= k;
        points[i].y *= k;
    }
}

// The coefficients of k = c / (b + a |p|) for a perspective view.
struct RadialFrustumCoefficients
{
    float a, b, c;
    RadialFrustumCoefficients(float fieldOfView, float nearPlane, float farPlane, float scale)
        : a((farPlane + nearPlane) / (farPlane - nearPlane))
        , b(2.0f * nearPlane * farPlane / (farPlane - nearPlane))
        , c(1.0f / std::tan(fieldOfView * 0.5f) * scale * 0.5f)
    {
    }
};
} // namespace

float CalculateBoxAreaRadialFrustum(
    Vector3f corners[8], float fieldOfView, float nearPlane, float farPlane, float scale)
{
    const RadialFrustumCoefficients k(fieldOfView, nearPlane, farPlane, scale);
    return CalculateBoxAreaRadialFrustum2(corners, k.a, k.b, k.c);
}

float CalculateBoxAreaRadialFrustum2(Vector3f corners[8], float a, float b, float c)
{
    ScaleByRadialPerspective(corners, 8, a, b, c);
    return CalculateProjectedBoxArea2D(corners);
}

float CalculateTriangleAreaRadialFrustum(
    Vector3f points[3], float fieldOfView, float nearPlane, float farPlane, float scale)
{
    const RadialFrustumCoefficients k(fieldOfView, nearPlane, farPlane, scale);
    return CalculateTriangleAreaRadialFrustum2(points, k.a, k.b, k.c);
}

float CalculateTriangleAreaRadialFrustum2(Vector3f points[3], float a, float b, float c)
{
    ScaleByRadialPerspective(points, 3, a, b, c);
    return std::fabs(SignedTriangleArea2D(points[0], points[1], points[2]));
}

float CalculateTriangleAreaRotationless(
    const Vector3f points[3], float fieldOfView, float a, float b, const Vector3f& eye)
{
    const Vector3f cross = Cross(points[1] - points[0], points[2] - points[0]);
    const float area = Magnitude(cross);
    const Vector3f normal = area > 0.0f ? cross / area : Vector3f::zero;
    const Vector3f toEye = eye - (points[0] + points[1] + points[2]) / 3.0f;
    const float distance = Magnitude(toEye);
    if (distance == 0.0f)
        return 0.0f;
    const float sinHalf = std::sin(fieldOfView * 0.5f);
    return area * 0.5f * sinHalf * sinHalf * a * b * std::fabs(Dot(normal, toEye / distance)) / distance;
}
