#include "Runtime/Core/Math/AABBTransform.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rotation.h"

Vector3f RotateExtents(const Vector3f& e, const Matrix3x3f& m)
{
    Vector3f result;
    for (int i = 0; i < 3; ++i)
        result[i] = std::fabs(m.Get(i, 0) * e.x) + std::fabs(m.Get(i, 1) * e.y) + std::fabs(m.Get(i, 2) * e.z);
    return result;
}

void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    Vector3f center = m.MultiplyPoint3(box.m_Center);
    out.m_Extent = RotateExtents(box.m_Extent, Matrix3x3f(m));
    out.m_Center = center;
}

void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(rotation, r);
    Vector3f center = r.MultiplyVector3(box.m_Center) + position;
    out.m_Extent = RotateExtents(box.m_Extent, r);
    out.m_Center = center;
}

void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out)
{
    Matrix3x3f r;
    QuaternionToMatrix(Conjugate(rotation), r);
    Vector3f center = r.MultiplyVector3(box.m_Center - position);
    out.m_Extent = RotateExtents(box.m_Extent, r);
    out.m_Center = center;
}

void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out)
{
    Vector3f corners[8];
    box.CalculateVertices(corners);
    MinMaxAABB result;
    for (const Vector3f& corner : corners)
        result.Encapsulate(m.MultiplyPoint3(corner));
    out = result;
}

void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out)
{
    MinMaxAABB transformed;
    TransformAABBSlow(MinMaxAABB(box), m, transformed);
    out.FromMinMaxAABB(transformed);
}
