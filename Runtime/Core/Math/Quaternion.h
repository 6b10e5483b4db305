#pragma once

#include "Runtime/Core/Math/Vector3.h"

// Rotation quaternion, w the scalar part. Only unit quaternions are rotations; nothing here normalises
// unless its comment says so.
struct Quaternionf
{
    float x, y, z, w;

    Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW)
    {
    }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY, float inZ, float inW)
    {
        x = inX;
        y = inY;
        z = inZ;
        w = inW;
    }

    Quaternionf& operator+=(const Quaternionf& q)
    {
        x += q.x;
        y += q.y;
        z += q.z;
        w += q.w;
        return *this;
    }
    Quaternionf& operator-=(const Quaternionf& q)
    {
        x -= q.x;
        y -= q.y;
        z -= q.z;
        w -= q.w;
        return *this;
    }
    Quaternionf& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        w *= s;
        return *this;
    }
    Quaternionf& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        w /= s;
        return *this;
    }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }

    static const char* GetTypeString() { return "Quaternionf"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
inline Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
inline Quaternionf operator*(float s, const Quaternionf& q)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator*(const Quaternionf& q, float s)
{
    return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s);
}
inline Quaternionf operator/(const Quaternionf& q, float s)
{
    return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s);
}
inline bool operator==(const Quaternionf& a, const Quaternionf& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Quaternionf& a, const Quaternionf& b)
{
    return !(a == b);
}

// Hamilton product: (a * b) rotates by b first, then by a.
inline Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
        a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}

inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / std::sqrt(Dot(q, q));
}

inline Quaternionf NormalizeSafe(const Quaternionf& q)
{
    float length = std::sqrt(Dot(q, q));
    if (length < Vector3f::epsilon)
        return Quaternionf::identity();
    return q / length;
}

// q and -q are the same rotation, so either sign compares equal.
inline bool CompareApproximately(const Quaternionf& a, const Quaternionf& b, float epsilon = Vector3f::epsilon)
{
    Quaternionf difference = a - b;
    if (Dot(difference, difference) <= epsilon * epsilon)
        return true;
    Quaternionf sum = a + b;
    return Dot(sum, sum) <= epsilon * epsilon;
}

inline bool IsFinite(const Quaternionf& q)
{
    return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w);
}

// Normalised linear interpolation along the shorter arc.
inline Quaternionf Lerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    Quaternionf r = a + t * (target - a);
    return r / std::sqrt(Dot(r, r));
}

Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, float t);

inline float AngularDistance(const Quaternionf& a, const Quaternionf& b)
{
    float d = std::fabs(Dot(a, b));
    return 2.0f * std::acos(d < 1.0f ? d : 1.0f);
}

inline Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float angle)
{
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(halfAngle));
}

inline Quaternionf AxisAngleToQuaternionSafe(const Vector3f& axis, float angle)
{
    float length = Magnitude(axis);
    if (!(length > 0.000001f))
        return Quaternionf::identity();
    float halfAngle = angle * 0.5f;
    float s = std::sin(halfAngle);
    return Quaternionf(axis.x * s / length, axis.y * s / length, axis.z * s / length, std::cos(halfAngle));
}

// The vector rotated by a unit quaternion: the matrix of QuaternionToMatrix applied to v.
inline Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return Vector3f((1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
        (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
        (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z);
}

inline Vector3f operator*(const Quaternionf& q, const Vector3f& v)
{
    return RotateVectorByQuat(q, v);
}

inline Quaternionf CreateQuaternionFromAxisQuaternions(
    const Quaternionf& a, const Quaternionf& b, const Quaternionf& c, Quaternionf* out)
{
    *out = (a * b) * c;
    return *out;
}
