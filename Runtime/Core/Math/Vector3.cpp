#include "Runtime/Core/Math/Vector3.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector2.h"

#include <limits>

const float Vector3f::infinity = std::numeric_limits<float>::infinity();
const Vector3f Vector3f::infinityVec(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
    std::numeric_limits<float>::infinity());
const Vector3f Vector3f::zero(0.0f, 0.0f, 0.0f);
const Vector3f Vector3f::one(1.0f, 1.0f, 1.0f);
const Vector3f Vector3f::xAxis(1.0f, 0.0f, 0.0f);
const Vector3f Vector3f::yAxis(0.0f, 1.0f, 0.0f);
const Vector3f Vector3f::zAxis(0.0f, 0.0f, 1.0f);

const float Vector2f::infinity = std::numeric_limits<float>::infinity();
const Vector2f Vector2f::infinityVec(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
const Vector2f Vector2f::zero(0.0f, 0.0f);
const Vector2f Vector2f::one(1.0f, 1.0f);
const Vector2f Vector2f::xAxis(1.0f, 0.0f);
const Vector2f Vector2f::yAxis(0.0f, 1.0f);

Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength)
{
    // Components this small are noise; dropping them keeps the quotients below finite.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= 0.00001f ? 0.0f : v[i];

    int pick = 0;
    if (std::fabs(c[1]) > std::fabs(c[pick]))
        pick = 1;
    if (std::fabs(c[2]) > std::fabs(c[pick]))
        pick = 2;

    float largest = std::fabs(c[pick]);
    if (largest == 0.0f)
    {
        reciprocalLength = 0.0f;
        return Vector3f(0.0f, 1.0f, 0.0f);
    }

    int other1 = (pick + 1) % 3;
    int other2 = (pick + 2) % 3;
    float a = c[other1] / largest;
    float b = c[other2] / largest;
    float s = InvSqrt(a * a + b * b + 1.0f);

    Vector3f result;
    result[pick] = v[pick] < 0.0f ? -s : s;
    result[other1] = a * s;
    result[other2] = b * s;
    reciprocalLength = s / largest;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float unused;
    return NormalizeRobust(v, unused);
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    if (std::fabs(n.z) > 0.70710677f)
        return Vector3f(0.0f, -n.z, n.y) / std::sqrt(n.y * n.y + n.z * n.z);
    return Vector3f(-n.y, n.x, 0.0f) / std::sqrt(n.x * n.x + n.y * n.y);
}

static void NormalizeFirstAxis(Vector3f* a)
{
    float length = Magnitude(*a);
    if (length > 0.00001f)
        *a /= length;
    else
        *a = Vector3f(1.0f, 0.0f, 0.0f);
}

void OrthoNormalize(Vector3f* a, Vector3f* b)
{
    NormalizeFirstAxis(a);
    *b -= Dot(*a, *b) * *a;
    float length = Magnitude(*b);
    // At least, where the three-vector form requires greater: existing content depends on both.
    if (length >= 0.00001f)
        *b /= length;
    else
        *b = OrthoNormalVectorFast(*a);
}

void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c)
{
    NormalizeFirstAxis(a);

    *b -= Dot(*a, *b) * *a;
    float lengthB = Magnitude(*b);
    if (lengthB > 0.00001f)
        *b /= lengthB;
    else
        *b = OrthoNormalVectorFast(*a);

    float dotAC = Dot(*a, *c);
    float dotBC = Dot(*b, *c);
    *c = *c - dotAC * *a - dotBC * *b;
    float lengthC = Magnitude(*c);
    if (lengthC > 0.00001f)
        *c /= lengthC;
    else
        *c = Cross(*a, *b);
}

void OrthoNormalizeFast(Vector3f* a, Vector3f* b, Vector3f* c)
{
    *a = Normalize(*a);
    *b = Normalize(*b - Dot(*a, *b) * *a);
    *c = Normalize(*c - Dot(*b, *c) * *b - Dot(*a, *c) * *a);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    Vector3f delta = target - current;
    float sqrLength = Dot(delta, delta);
    if (!(sqrLength > maxDistance * maxDistance))
        return target;
    float length = std::sqrt(sqrLength);
    if (length > 0.00001f)
        return current + (delta / length) * maxDistance;
    return current;
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxLengthChange)
{
    float lengthA = Magnitude(current);
    float lengthB = Magnitude(target);
    if (!(lengthA > 0.00001f && lengthB > 0.00001f))
        return MoveTowards(current, target, maxLengthChange);

    Vector3f a = current / lengthA;
    Vector3f b = target / lengthB;
    float d = Dot(a, b);
    if (d > 0.99999f)
        return MoveTowards(current, target, maxLengthChange);

    Vector3f axis;
    float angle;
    if (d < -0.99999f)
    {
        // Opposite vectors: any perpendicular axis will do, and the step is not limited to pi.
        axis = OrthoNormalVectorFast(a);
        angle = maxRadians;
    }
    else
    {
        axis = Normalize(Cross(a, b));
        float full = std::acos(d);
        angle = full < maxRadians ? full : maxRadians;
    }

    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    Vector3f rotated = rotation.MultiplyVector3(a);

    float delta = lengthB - lengthA;
    float newLength;
    if (delta > 0.0f)
        newLength = lengthA + (maxLengthChange < delta ? maxLengthChange : delta);
    else
        newLength = lengthA - (maxLengthChange < -delta ? maxLengthChange : -delta);
    return rotated * newLength;
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    float lengthA = Magnitude(a);
    float lengthB = Magnitude(b);
    if (lengthA < 0.00001f || lengthB < 0.00001f)
        return Lerp(a, b, t);

    float d = Dot(a, b) / (lengthA * lengthB);
    if (d > 0.99999f)
        return Lerp(a, b, t);

    Vector3f unitA = a / lengthA;
    Matrix3x3f rotation;
    if (d < -0.99999f)
        rotation.SetAxisAngle(OrthoNormalVectorFast(unitA), t * kPI);
    else
        rotation.SetAxisAngle(Normalize(Cross(a, b)), std::acos(d) * t);
    Vector3f rotated = rotation.MultiplyVector3(unitA);
    return rotated * (lengthA * (1.0f - t) + lengthB * t);
}
