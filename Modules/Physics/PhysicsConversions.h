#pragma once

#include "Platform/PhysicsKit/PxMath.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

// The engine's vectors and rotations as the kit's, and back.
inline physx::PxVec3 ToPxVec3(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

inline Vector3f ToVector3f(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

inline physx::PxQuat ToPxQuat(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}

inline Quaternionf ToQuaternionf(const physx::PxQuat& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}

inline physx::PxTransform ToPxTransform(const Vector3f& position, const Quaternionf& rotation)
{
    return physx::PxTransform(ToPxVec3(position), ToPxQuat(rotation));
}
