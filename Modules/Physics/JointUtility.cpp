#include "Modules/Physics/JointUtility.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

namespace JointUtility
{
Vector3f GlobalToLocalUnscaledSpace(const Velto::Transform& transform, const Vector3f& point)
{
    return transform.InverseTransformDirection(point - transform.GetPosition());
}

float FixAngularLimitContactDistance(
    float lower, float upper, float restitution, float userContactDistance, float contactDistance)
{
    float contact = contactDistance;
    if (!(userContactDistance > 0.0f) || contactDistance == -1.0f)
        contact = std::min(0.49f * (upper - lower), 0.1f);
    if (restitution > 0.0f)
        return 1e-5f;
    return std::max(contact, 0.2f);
}

Quaternionf FrameRotation(const Vector3f& axis, const Vector3f& normal)
{
    const Vector3f third = Cross(axis, normal);
    Matrix3x3f m;
    const Vector3f* columns[3] = { &axis, &normal, &third };
    for (int column = 0; column < 3; ++column)
    {
        m.Get(0, column) = columns[column]->x;
        m.Get(1, column) = columns[column]->y;
        m.Get(2, column) = columns[column]->z;
    }
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return NormalizeSafe(q);
}
} // namespace JointUtility
