#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

namespace Velto
{
class Transform;
}

// Conversions and clamps the joints share.
namespace JointUtility
{
// The float just below the largest: the clamp of settings that may be as large as the user wants.
const float kFloatBelowMax = 3.4028233e38f;
const float kLargestFloat = 3.4028235e38f;
const float kJointPi = 3.1415927f;

inline float Radians(float degrees)
{
    return degrees / 360.0f * 2.0f * kJointPi;
}

// The kit takes the largest finite float for an unlimited value.
inline float ToNovodexInfinity(float value)
{
    return value > kLargestFloat ? kLargestFloat : value;
}

// Min below min, max above max, else the value (a NaN comes back unchanged).
inline float ClampSetting(float value, float minimum, float maximum)
{
    return value < minimum ? minimum : (value > maximum ? maximum : value);
}

// The point relative to the transform's position and rotation, its scale ignored.
Vector3f GlobalToLocalUnscaledSpace(const Velto::Transform& transform, const Vector3f& point);

// The contact distance handed to the kit for an angular limit pair (radians).
float FixAngularLimitContactDistance(
    float lower, float upper, float restitution, float userContactDistance, float contactDistance);

// The rotation whose frame has the axis as x, the normal as y and their cross product as z.
Quaternionf FrameRotation(const Vector3f& axis, const Vector3f& normal);
} // namespace JointUtility
