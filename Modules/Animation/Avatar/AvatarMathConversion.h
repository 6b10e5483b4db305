#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Simd/Float4.h"
#include "Runtime/Core/Math/Vector3.h"

// Between the engine's vectors and quaternions and the four-float vectors of the humanoid runtime.
inline math::_float4 AvatarFloat4(const Vector3f& v, float w)
{
    return math::_float4(v.x, v.y, v.z, w);
}
inline math::_float4 AvatarFloat4(const Quaternionf& q)
{
    return math::_float4(q.x, q.y, q.z, q.w);
}
inline Vector3f AvatarVector3(const math::_float4& v)
{
    return Vector3f(v.x, v.y, v.z);
}
inline Quaternionf AvatarQuaternion(const math::_float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
