#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternion.h"

class Matrix3x3f;
class Matrix4x4f;

// Boxes through matrices and rotations. The fast forms transform the centre and rotate the extents;
// the slow forms transform all eight corners.

Vector3f RotateExtents(const Vector3f& extent, const Matrix3x3f& rotation);
void TransformAABB(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation, AABB& out);
void TransformAABBSlow(const AABB& box, const Matrix4x4f& m, AABB& out);
void TransformAABBSlow(const MinMaxAABB& box, const Matrix4x4f& m, MinMaxAABB& out);
