#pragma once

#include "Runtime/Core/Math/ScalarMath.h"

// Two-component float vector: screen and texture coordinates, 2D physics.
struct Vector2f
{
    float x, y;

    static constexpr float epsilon = 0.00001f;
    static const float infinity;
    static const Vector2f infinityVec;
    static const Vector2f zero;
    static const Vector2f one;
    static const Vector2f xAxis;
    static const Vector2f yAxis;

    Vector2f() = default;
    constexpr Vector2f(float inX, float inY)
        : x(inX)
        , y(inY)
    {
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }
    float* GetPtr() { return &x; }
    const float* GetPtr() const { return &x; }

    void Set(float inX, float inY)
    {
        x = inX;
        y = inY;
    }
    void Scale(const Vector2f& s)
    {
        x *= s.x;
        y *= s.y;
    }

    Vector2f& operator+=(const Vector2f& v)
    {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vector2f& operator-=(const Vector2f& v)
    {
        x -= v.x;
        y -= v.y;
        return *this;
    }
    Vector2f& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2f& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    Vector2f operator-() const { return Vector2f(-x, -y); }

    static const char* GetTypeString() { return "Vector2f"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

inline Vector2f operator+(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x + b.x, a.y + b.y);
}
inline Vector2f operator-(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x - b.x, a.y - b.y);
}
inline Vector2f operator*(const Vector2f& v, float s)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator*(float s, const Vector2f& v)
{
    return Vector2f(v.x * s, v.y * s);
}
inline Vector2f operator/(const Vector2f& v, float s)
{
    return Vector2f(v.x / s, v.y / s);
}
inline bool operator==(const Vector2f& a, const Vector2f& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const Vector2f& a, const Vector2f& b)
{
    return !(a == b);
}

inline Vector2f Scale(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(a.x * b.x, a.y * b.y);
}

inline float Dot(const Vector2f& a, const Vector2f& b)
{
    return a.y * b.y + a.x * b.x;
}

inline float SqrMagnitude(const Vector2f& v)
{
    return v.y * v.y + v.x * v.x;
}

inline float Magnitude(const Vector2f& v)
{
    return std::sqrt(SqrMagnitude(v));
}

inline Vector2f Normalize(const Vector2f& v)
{
    return v / Magnitude(v);
}

inline Vector2f NormalizeSafe(const Vector2f& v, const Vector2f& fallback = Vector2f::zero)
{
    float length = Magnitude(v);
    if (length > Vector2f::epsilon)
        return v / length;
    return fallback;
}

inline Vector2f NormalizeFast(const Vector2f& v)
{
    return v * FastInvSqrt(Dot(v, v));
}

inline Vector2f InverseSafe(const Vector2f& v)
{
    return Vector2f(InverseSafe(v.x), InverseSafe(v.y));
}

inline Vector2f Lerp(const Vector2f& a, const Vector2f& b, float t)
{
    return Vector2f((1.0f - t) * a.x + t * b.x, (1.0f - t) * a.y + t * b.y);
}

inline Vector2f Abs(const Vector2f& v)
{
    return Vector2f(std::fabs(v.x), std::fabs(v.y));
}

inline bool IsFinite(const Vector2f& v)
{
    return IsFinite(v.x) && IsFinite(v.y);
}

inline bool CompareApproximately(const Vector2f& a, const Vector2f& b, float epsilon = Vector2f::epsilon)
{
    return SqrMagnitude(b - a) <= epsilon * epsilon;
}

inline Vector2f ReflectVector(const Vector2f& direction, const Vector2f& normal)
{
    return direction - 2.0f * Dot(normal, direction) * normal;
}

// Unsigned angle in radians; the cosine is clamped so rounding never takes acos out of its domain.
inline float Angle(const Vector2f& a, const Vector2f& b)
{
    return std::acos(Clamp(Dot(a, b) / (Magnitude(a) * Magnitude(b)), -1.0f, 1.0f));
}
