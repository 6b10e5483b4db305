#include "Runtime/Meshes/Geometry/FrustumPoints.h"

#include <algorithm>
#include <cmath>

void GetFrustumPoints(const Matrix4x4f& clipToWorld, Vector3f points[8])
{
    static const float kCornerX[4] = { -1.0f, 1.0f, 1.0f, -1.0f };
    static const float kCornerY[4] = { -1.0f, -1.0f, 1.0f, 1.0f };
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 4; ++i)
            clipToWorld.PerspectiveMultiplyPoint3(
                Vector3f(kCornerX[i], kCornerY[i], ring == 0 ? -1.0f : 1.0f), points[ring * 4 + i]);
}

void GetFrustumPortion(const Vector3f points[8], float nearFraction, float farFraction, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        out[i] = Lerp(points[i], points[i + 4], nearFraction);
        out[i + 4] = Lerp(points[i], points[i + 4], farFraction);
    }
}

namespace
{
bool IsInsideDiameterSphere(
    const Vector3f& a, const Vector3f& b, const Vector3f& p, const Vector3f& q, Vector3f& center, float& radius)
{
    const Vector3f middle = (a + b) * 0.5f;
    const float reach = SqrMagnitude(b - a) * 0.25f;
    if (SqrMagnitude(p - middle) > reach || SqrMagnitude(q - middle) > reach)
        return false;
    center = middle;
    radius = std::sqrt(reach);
    return true;
}

float Determinant3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of four rows by expansion along the last column.
float Determinant4(const float rows[4][4])
{
    float sum = 0.0f;
    for (int skip = 0; skip < 4; ++skip)
    {
        const float* r[3];
        for (int row = 0, k = 0; row < 4; ++row)
            if (row != skip)
                r[k++] = rows[row];
        const float minor
            = Determinant3(r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]);
        const float sign = ((skip + 3) & 1) == 0 ? 1.0f : -1.0f;
        sum += sign * rows[skip][3] * minor;
    }
    return sum;
}

// Rows of (the columns named in order) for the four points; column 3 of a point is x, y, z and
// 4 is x^2 + y^2 + z^2, anything else 1.
float PointsDeterminant(const Vector3f points[4], const int columns[4])
{
    float rows[4][4];
    for (int p = 0; p < 4; ++p)
        for (int c = 0; c < 4; ++c)
        {
            const int column = columns[c];
            rows[p][c] = column < 3 ? points[p][column] : column == 3 ? SqrMagnitude(points[p]) : 1.0f;
        }
    return Determinant4(rows);
}
} // namespace

void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& center, float& radius)
{
    static const int kD[4] = { 0, 1, 2, 4 };
    static const int kDx[4] = { 3, 1, 2, 4 };
    static const int kDy[4] = { 0, 3, 2, 4 };
    static const int kDz[4] = { 0, 1, 3, 4 };
    static const int kDc[4] = { 3, 0, 1, 2 };
    const float d = PointsDeterminant(points, kD);
    if (d != 0.0f)
    {
        const Vector3f solved(0.5f * PointsDeterminant(points, kDx) / d, 0.5f * PointsDeterminant(points, kDy) / d,
            0.5f * PointsDeterminant(points, kDz) / d);
        const float solvedRadius = std::sqrt(SqrMagnitude(solved) - PointsDeterminant(points, kDc) / d);
        if (IsFinite(solved) && std::isfinite(solvedRadius))
        {
            center = solved;
            radius = solvedRadius;
            return;
        }
    }
    // Coplanar (or numerically so): no single sphere passes through them all.
    center = (points[0] + points[1] + points[2] + points[3]) * 0.25f;
    float farthest = 0.0f;
    for (int i = 0; i < 4; ++i)
        farthest = std::max(farthest, SqrMagnitude(points[i] - center));
    radius = std::sqrt(farthest);
}

void CalculateBoundingSphereFromFrustumPoints(const Vector3f points[8], Vector3f& center, float& radius)
{
    if (IsInsideDiameterSphere(points[5], points[7], points[0], points[3], center, radius))
        return;
    if (IsInsideDiameterSphere(points[0], points[3], points[5], points[7], center, radius))
        return;
    const Vector3f four[4] = { points[0], points[3], points[5], points[7] };
    CalculateSphereFrom4Points(four, center, radius);
}

void CalculateSpotLightBounds(float range, float cotHalfAngle, const Matrix4x4f& lightToWorld, SpotLightBounds& out)
{
    const float h = range / cotHalfAngle;
    out.points[0] = lightToWorld.GetPosition();
    out.points[1] = lightToWorld.MultiplyPoint3(Vector3f(-h, -h, range));
    out.points[2] = lightToWorld.MultiplyPoint3(Vector3f(h, -h, range));
    out.points[3] = lightToWorld.MultiplyPoint3(Vector3f(h, h, range));
    out.points[4] = lightToWorld.MultiplyPoint3(Vector3f(-h, h, range));
}
