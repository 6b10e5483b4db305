#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Scalar helpers shared by the vector, quaternion, matrix, curve and colour code. The constants are
// exact float values that stored data and game scripts depend on; do not "improve" them.

constexpr float kPI = 3.1415927f;
constexpr float kTwoPI = 6.2831855f;
constexpr float kHalfPI = 1.5707964f;

// Degrees to radians and back as used by Euler curves: one unit in the last place above and below the
// exact values, which is what existing curves were converted with.
constexpr float kDeg2Rad = 0.017453294f;
constexpr float kRad2Deg = 57.295776f;

inline std::uint32_t FloatAsBits(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

inline float BitsAsFloat(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// False for infinities and NaN (all exponent bits set).
inline bool IsFinite(float f)
{
    return (FloatAsBits(f) & 0x7F800000u) != 0x7F800000u;
}

// Truncation toward zero into 32 bits, defined where the plain cast is not: NaN gives 0 and a value
// beyond the range gives the nearest end of it, as the TV's ARM processor converts.
inline std::int32_t TruncateToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

inline float Abs(float f)
{
    return std::fabs(f);
}

inline float Clamp(float v, float lo, float hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

inline float Clamp01(float v)
{
    return Clamp(v, 0.0f, 1.0f);
}

inline float Lerp(float a, float b, float t)
{
    return (1.0f - t) * a + t * b;
}

// 1/sqrt(x) through double precision, rounded to float once.
inline float InvSqrt(float x)
{
    return static_cast<float>(1.0 / std::sqrt(static_cast<double>(x)));
}

inline float FastInvSqrt(float x)
{
    if (x == 0.0f)
        return 0.0f;
    return 1.0f / std::sqrt(x);
}

// The guard of InverseSafe is the vector epsilon (1e-5).
inline float InverseSafe(float x)
{
    if (std::fabs(x) > 0.00001f)
        return 1.0f / x;
    return 0.0f;
}

inline float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    float f = t * 3.0f * t + t * -2.0f * t * t;
    return from * (1.0f - f) + to * f;
}

inline float Repeat(float t, float start, float end)
{
    float length = end - start;
    float local = t - start;
    return local - std::floor(local / length) * length + start;
}

inline float PingPong(float t, float start, float end)
{
    float length = end - start;
    float local = t - start;
    float x = local - 2.0f * length * std::floor(local / (2.0f * length)) - length;
    return length - std::fabs(x) + start;
}

// Brings an angle in radians once towards [-0.0001, 6.2830853].
inline float MakeAnglePositive(float angle)
{
    if (angle < -0.0001f)
        return angle + kTwoPI;
    if (angle > 6.2830853f)
        return angle - kTwoPI;
    return angle;
}

inline bool CompareApproximately(float a, float b, float epsilon)
{
    return std::fabs(a - b) <= epsilon;
}
