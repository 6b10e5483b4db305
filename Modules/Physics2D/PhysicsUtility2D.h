#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"

#include <cmath>

// Angles of the 2D components are degrees; the physics library works in radians.
constexpr float kDegreesToRadians2D = 0.017453292f;
constexpr float kRadiansToDegrees2D = 57.29578f;

// q, or -q when its w is negative, so the z twist read from it lies in (-pi, pi].
inline Quaternionf RotPositiveQuatW(const Quaternionf& q)
{
    return q.w < 0.0f ? Quaternionf(-q.x, -q.y, -q.z, -q.w) : q;
}

// The twist of a rotation about z, in radians.
inline float ZAngleFromRot(const Quaternionf& q)
{
    const Quaternionf positive = RotPositiveQuatW(q);
    return 2.0f * std::atan2(positive.z, positive.w);
}

// The rotation about z by the z twist of q.
inline Quaternionf ZRotFromFullRot(const Quaternionf& q)
{
    const float half = 0.5f * ZAngleFromRot(q);
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

inline bool IsFinite2D(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Clamps into [low, high]; a value that is not a number becomes low, so nothing reaches the library
// that its validity checks would refuse.
inline float Clamp2D(float value, float low, float high)
{
    if (!(value >= low))
        return low;
    return value > high ? high : value;
}
