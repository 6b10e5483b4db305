// The native halves of Vector3, Quaternion, Matrix4x4, Bounds and Mathf: the engine's math library
// with the clamps, fallbacks and bit-exact conversions scripts rely on.
#include "MathBindings.gen.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Math/Half.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/Meshes/Geometry/Intersection.h"

#include <cmath>
#include <cstdint>

namespace
{
const float kScriptPi = 3.1415927f;

// Round up to a power of two in unsigned arithmetic; 0 stays 0 and values above 2^31 wrap to 0.
std::uint32_t RoundUpToPowerOfTwo(std::uint32_t v)
{
    v -= 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return v + 1;
}
} // namespace

// ---- Vector3 ----

void Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f& value)
{
    value = Slerp(a, b, Clamp01(t));
}

void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f& a, Vector3f& b)
{
    OrthoNormalize(&a, &b);
}

void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f& a, Vector3f& b, Vector3f& c)
{
    OrthoNormalize(&a, &b, &c);
}

// ---- Quaternion ----

void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f& axis, Quaternionf& value)
{
    value = AxisAngleToQuaternionSafe(axis, angle / 360.0f * 2.0f * kScriptPi);
}

void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& upwards, Quaternionf& value)
{
    Quaternionf rotation = Quaternionf::identity();
    if (!LookRotationToQuaternion(forward, upwards, &rotation))
    {
        // A forward along the up axis still has a direction: turn z onto it the shortest way.
        const float length = Magnitude(forward);
        if (length > Vector3f::epsilon)
        {
            Matrix3x3f matrix;
            matrix.SetFromToRotation(Vector3f::zAxis, forward / length);
            MatrixToQuaternion(matrix, rotation);
        }
        else
        {
            LogString("Look rotation viewing vector is zero");
            rotation = Quaternionf::identity();
        }
    }
    value = rotation;
}

void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = Slerp(a, b, Clamp01(t));
}

void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf& value)
{
    value = Lerp(a, b, Clamp01(t));
}

void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& rotation, Quaternionf& value)
{
    value = Quaternionf(-rotation.x, -rotation.y, -rotation.z, rotation.w);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& rotation, Vector3f& value)
{
    value = QuaternionToEuler(NormalizeSafe(rotation), math::kOrderDefault);
}

void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf& q, Vector3f& axis, float& angle)
{
    const Quaternionf unit = NormalizeSafe(q);
    angle = 2.0f * std::acos(unit.w);
    if (std::fabs(angle) <= 0.000001f)
    {
        axis = Vector3f::xAxis;
        return;
    }
    const float scale = 1.0f / std::sqrt(1.0f - unit.w * unit.w);
    axis = Vector3f(unit.x * scale, unit.y * scale, unit.z * scale);
}

// ---- Matrix4x4 ----

void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m, Matrix4x4f& value)
{
    Matrix4x4f result;
    // A singular matrix leaves the all-zero matrix the inversion writes.
    InvertMatrix4x4_Full(m.GetPtr(), result.GetPtr());
    value = result;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m, Matrix4x4f& value)
{
    Matrix4x4f copy = m;
    copy.Transpose();
    value = copy;
}

bool Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& inMatrix, Matrix4x4f& dest)
{
    return InvertMatrix4x4_Full(inMatrix.GetPtr(), dest.GetPtr());
}

// The runtime passes an instance call on a structure the address of the structure itself.
bool Matrix4x4_Get_Custom_PropIsIdentity(MonoObject* self)
{
    return reinterpret_cast<const Matrix4x4f*>(self)->IsIdentity(Vector3f::epsilon);
}

float Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant(const Matrix4x4f& m)
{
    return m.GetDeterminant();
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& pos, const Quaternionf& q, const Vector3f& s, Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetTRS(pos, q, s);
    value = result;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho(
    float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetOrtho(left, right, bottom, top, zNear, zFar);
    value = result;
}

void Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f& value)
{
    Matrix4x4f result;
    result.SetPerspective(fov, aspect, zNear, zFar);
    value = result;
}

// ---- Bounds ----

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& m, const Vector3f& point)
{
    return m.IsInside(point);
}

bool Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& bounds, float& distance)
{
    return IntersectRayAABB(ray, bounds, &distance);
}

void Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& bounds, const Vector3f& point, Vector3f& value)
{
    float sqrDistance = 0.0f;
    CalculateClosestPoint(point, bounds, value, sqrDistance);
}

// ---- Mathf ----

int Mathf_CUSTOM_ClosestPowerOfTwo(int value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    const std::uint32_t next = RoundUpToPowerOfTwo(v);
    const std::uint32_t half = next >> 1;
    // A tie goes to the larger power.
    return static_cast<int>(v - half < next - v ? half : next);
}

bool Mathf_CUSTOM_IsPowerOfTwo(int value)
{
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    return (v & (v - 1)) == 0;
}

int Mathf_CUSTOM_NextPowerOfTwo(int value)
{
    return static_cast<int>(RoundUpToPowerOfTwo(static_cast<std::uint32_t>(value)));
}

float Mathf_CUSTOM_PerlinNoise(float x, float y)
{
    return (PerlinNoise::Noise(x, y) + 0.69f) / 1.483f;
}

float Mathf_CUSTOM_HalfToFloat(uint16_t val)
{
    float result = 0.0f;
    HalfToFloat(val, result);
    return result;
}
