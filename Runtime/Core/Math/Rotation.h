#pragma once

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"

class Matrix3x3f;
class Matrix4x4f;

// Conversions between Euler angles (radians), quaternions and rotation matrices.

// The product of the three axis quaternions in the given order. An order outside 0..5 gives the
// identity.
Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order = math::kOrderDefault);

// Angles in [-0.0001, 6.2830853]; near gimbal lock the first-applied axis is exactly 0.
Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order = math::kOrderDefault);

// The older conversion through a rotation matrix (default order only).
Vector3f QuaternionToEulerOld(const Quaternionf& q);

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out);
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out);

// Always returns a normalised quaternion.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& out);
void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& out);

// Ry * Rx * Rz (default order).
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& out);
// False near gimbal lock, where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& out);

// False for a degenerate view or up; the matrix is then the identity, or untouched when the built
// basis is not orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out);
bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out);

// Both inputs must be unit vectors.
Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to);
Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to);
