#pragma once

#include "Runtime/Core/Math/ScalarMath.h"

// Three-component float vector: positions, directions, scales and Euler angles (radians).
struct Vector3f
{
    float x, y, z;

    // Normalisation and comparison threshold; fixed at build time.
    static constexpr float epsilon = 0.00001f;
    static const float infinity;
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;

    Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ)
        : x(inX)
        , y(inY)
        , z(inZ)
    {
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ)
    {
        x = inX;
        y = inY;
        z = inZ;
    }

    void Scale(const Vector3f& s)
    {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }

    Vector3f& operator+=(const Vector3f& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    Vector3f& operator-=(const Vector3f& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    Vector3f& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3f& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }

    static const char* GetTypeString() { return "Vector3f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline Vector3f operator+(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline Vector3f operator-(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline Vector3f operator*(const Vector3f& v, float s)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator*(float s, const Vector3f& v)
{
    return Vector3f(v.x * s, v.y * s, v.z * s);
}
inline Vector3f operator/(const Vector3f& v, float s)
{
    return Vector3f(v.x / s, v.y / s, v.z / s);
}
inline bool operator==(const Vector3f& a, const Vector3f& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const Vector3f& a, const Vector3f& b)
{
    return !(a == b);
}

inline Vector3f Scale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z);
}

// Summed y, x, z: results elsewhere (curves, culling) were tuned against this exact rounding.
inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.y * b.y + a.x * b.x + a.z * b.z;
}

inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline float SqrMagnitude(const Vector3f& v)
{
    return v.y * v.y + v.x * v.x + v.z * v.z;
}

inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(SqrMagnitude(v));
}

// No guard: a zero vector gives non-finite components.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

inline Vector3f NormalizeSafe(const Vector3f& v, const Vector3f& fallback = Vector3f::zero)
{
    float length = Magnitude(v);
    if (length > Vector3f::epsilon)
        return v / length;
    return fallback;
}

inline Vector3f NormalizeFast(const Vector3f& v)
{
    return v * FastInvSqrt(Dot(v, v));
}

inline Vector3f InverseSafe(const Vector3f& v)
{
    return Vector3f(InverseSafe(v.x), InverseSafe(v.y), InverseSafe(v.z));
}

inline Vector3f Lerp(const Vector3f& a, const Vector3f& b, float t)
{
    return Vector3f((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y, (1.0f - t) * a.z + t * b.z);
}

inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

inline bool IsFinite(const Vector3f& v)
{
    return IsFinite(v.x) && IsFinite(v.y) && IsFinite(v.z);
}

inline bool CompareApproximately(const Vector3f& a, const Vector3f& b, float epsilon = Vector3f::epsilon)
{
    return SqrMagnitude(b - a) <= epsilon * epsilon;
}

inline Vector3f ReflectVector(const Vector3f& direction, const Vector3f& normal)
{
    return direction - 2.0f * Dot(normal, direction) * normal;
}

inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Each component once: below -0.0001 add 2pi, else above 6.2830853 subtract 2pi.
inline void MakePositive(Vector3f& euler)
{
    euler.x = MakeAnglePositive(euler.x);
    euler.y = MakeAnglePositive(euler.y);
    euler.z = MakeAnglePositive(euler.z);
}

// Unit vector from any vector, without overflow or underflow for tiny or huge inputs. Near-zero
// vectors give (0, 1, 0) and a reciprocal length of 0.
Vector3f NormalizeRobust(const Vector3f& v, float& reciprocalLength);
Vector3f NormalizeRobust(const Vector3f& v);

Vector3f OrthoNormalVectorFast(const Vector3f& n);
void OrthoNormalize(Vector3f* a, Vector3f* b);
void OrthoNormalize(Vector3f* a, Vector3f* b, Vector3f* c);
void OrthoNormalizeFast(Vector3f* a, Vector3f* b, Vector3f* c);

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxLengthChange);
Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t);
