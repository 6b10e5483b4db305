#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cmath>
#include <initializer_list>

// Small builders and comparisons that the math, transform and device tests share.

inline Keyframe Key(float time, float value, float inSlope = 0, float outSlope = 0)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

inline AnimationCurve MakeCurve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

inline bool Near(const Vector3f& a, const Vector3f& b, float epsilon = 1e-4f)
{
    return std::fabs(a.x - b.x) <= epsilon && std::fabs(a.y - b.y) <= epsilon && std::fabs(a.z - b.z) <= epsilon;
}

inline Matrix4x4f Translation(float x, float y = 0, float z = 0)
{
    Matrix4x4f matrix(Matrix4x4f::kIdentity);
    matrix.SetPosition(Vector3f(x, y, z));
    return matrix;
}
