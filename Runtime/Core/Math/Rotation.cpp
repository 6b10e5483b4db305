#include "Runtime/Core/Math/Rotation.h"

#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"

Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order)
{
    float hx = euler.x * 0.5f;
    float hy = euler.y * 0.5f;
    float hz = euler.z * 0.5f;
    Quaternionf qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    Quaternionf qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    Quaternionf qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));

    // The quaternion applied first stands rightmost.
    switch (order)
    {
    case math::kOrderXYZ:
        return (qz * qy) * qx;
    case math::kOrderXZY:
        return (qy * qz) * qx;
    case math::kOrderYZX:
        return (qx * qz) * qy;
    case math::kOrderYXZ:
        return (qz * qx) * qy;
    case math::kOrderZXY:
        return (qy * qx) * qz;
    case math::kOrderZYX:
        return (qx * qy) * qz;
    default:
        return Quaternionf::identity();
    }
}

static float SignedAsin(float sign, float v)
{
    double clamped = static_cast<double>(Clamp(v, -1.0f, 1.0f));
    return static_cast<float>(static_cast<double>(sign) * std::asin(clamped));
}

Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order)
{
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z, ww = q.w * q.w;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float xw = q.x * q.w, yw = q.y * q.w, zw = q.z * q.w;

    const float kLock = 0.499999f;
    Vector3f e(0.0f, 0.0f, 0.0f);
    switch (order)
    {
    case math::kOrderXYZ:
    {
        float t = xz - yw;
        e.y = SignedAsin(-1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww + xx - yy - zz);
        }
        else
        {
            float p = (yz + xw) * (xz + yw) + (xz - yw) * (xw - yz);
            float r = (yz + xw) * (xw - yz) - (xz - yw) * (xz + yw);
            e.x = 0.0f;
            e.z = std::atan2(p, r);
        }
        break;
    }
    case math::kOrderXZY:
    {
        float t = xy + zw;
        e.z = SignedAsin(1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (yw - xz), ww + xx - yy - zz);
        }
        else
        {
            float p = (xw - yz) * (xy - zw) + (xy + zw) * (yz + xw);
            float r = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
            e.x = 0.0f;
            e.y = std::atan2(p, r);
        }
        break;
    }
    case math::kOrderYZX:
    {
        float t = xy - zw;
        e.z = SignedAsin(-1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.x = std::atan2(2.0f * (yz + xw), ww - xx + yy - zz);
            e.y = std::atan2(2.0f * (xz + yw), ww + xx - yy - zz);
        }
        else
        {
            float p = (xz + yw) * (xy + zw) + (xy - zw) * (yw - xz);
            float r = (xz + yw) * (yw - xz) - (xy - zw) * (xy + zw);
            e.x = std::atan2(p, r);
            e.y = 0.0f;
        }
        break;
    }
    case math::kOrderYXZ:
    {
        float t = yz + xw;
        e.x = SignedAsin(1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.y = std::atan2(2.0f * (yw - xz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww - xx + yy - zz);
        }
        else
        {
            float p = (yw - xz) * (yz - xw) + (yz + xw) * (xz + yw);
            float r = (yw - xz) * (xz + yw) - (yz + xw) * (yz - xw);
            e.y = 0.0f;
            e.z = std::atan2(p, r);
        }
        break;
    }
    case math::kOrderZXY:
    {
        float t = yz - xw;
        e.x = SignedAsin(-1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.y = std::atan2(2.0f * (xz + yw), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (xy + zw), ww - xx + yy - zz);
        }
        else
        {
            float p = (xw - yz) * (xy - zw) + (xy + zw) * (yz + xw);
            float r = (xw - yz) * (yz + xw) - (xy + zw) * (xy - zw);
            e.y = std::atan2(p, r);
            e.z = 0.0f;
        }
        break;
    }
    case math::kOrderZYX:
    {
        float t = xz + yw;
        e.y = SignedAsin(1.0f, 2.0f * t);
        if (std::fabs(t) < kLock)
        {
            e.x = std::atan2(2.0f * (xw - yz), ww - xx - yy + zz);
            e.z = std::atan2(2.0f * (zw - xy), ww + xx - yy - zz);
        }
        else
        {
            float p = (zw - xy) * (xz - yw) + (xz + yw) * (xy + zw);
            float r = (zw - xy) * (xy + zw) - (xz + yw) * (xz - yw);
            e.x = std::atan2(p, r);
            e.z = 0.0f;
        }
        break;
    }
    default:
        break;
    }

    MakePositive(e);
    return e;
}

Vector3f QuaternionToEulerOld(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

template<class Matrix>
static void WriteRotation(const Quaternionf& q, Matrix& m)
{
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    m.Get(0, 0) = 1.0f - (q.y * y2 + q.z * z2);
    m.Get(1, 1) = 1.0f - (q.x * x2 + q.z * z2);
    m.Get(2, 2) = 1.0f - (q.x * x2 + q.y * y2);
    m.Get(1, 0) = q.x * y2 + q.w * z2;
    m.Get(0, 1) = q.x * y2 - q.w * z2;
    m.Get(2, 0) = q.x * z2 - q.w * y2;
    m.Get(0, 2) = q.x * z2 + q.w * y2;
    m.Get(2, 1) = q.y * z2 + q.w * x2;
    m.Get(1, 2) = q.y * z2 - q.w * x2;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& out)
{
    WriteRotation(q, out);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& out)
{
    WriteRotation(q, out);
    out.Get(3, 0) = 0.0f;
    out.Get(3, 1) = 0.0f;
    out.Get(3, 2) = 0.0f;
    out.Get(0, 3) = 0.0f;
    out.Get(1, 3) = 0.0f;
    out.Get(2, 3) = 0.0f;
    out.Get(3, 3) = 1.0f;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f);
        q.w = s * 0.5f;
        s = 0.5f / s;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * s;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * s;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * s;
    }
    else
    {
        static const int kNext[3] = { 1, 2, 0 };
        int i = 0;
        if (m.Get(0, 0) < m.Get(1, 1))
            i = 1;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        int j = kNext[i];
        int k = kNext[j];
        float s = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0f);
        q[i] = s * 0.5f;
        s = 0.5f / s;
        q.w = (m.Get(k, j) - m.Get(j, k)) * s;
        q[j] = (m.Get(j, i) + m.Get(i, j)) * s;
        q[k] = (m.Get(k, i) + m.Get(i, k)) * s;
    }
    q = q / std::sqrt(Dot(q, q));
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

void EulerToMatrix(const Vector3f& v, Matrix3x3f& m)
{
    float cx = std::cos(v.x), sx = std::sin(v.x);
    float cy = std::cos(v.y), sy = std::sin(v.y);
    float cz = std::cos(v.z), sz = std::sin(v.z);
    m.Get(0, 0) = cy * cz + sx * sy * sz;
    m.Get(0, 1) = cz * sx * sy - cy * sz;
    m.Get(0, 2) = cx * sy;
    m.Get(1, 0) = cx * sz;
    m.Get(1, 1) = cx * cz;
    m.Get(1, 2) = -sx;
    m.Get(2, 0) = cy * sx * sz - cz * sy;
    m.Get(2, 1) = sy * sz + cy * cz * sx;
    m.Get(2, 2) = cx * cy;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& v)
{
    float m12 = m.Get(1, 2);
    if (m12 < 0.999f && m12 > -0.999f)
    {
        v.x = std::asin(-m12);
        v.y = std::atan2(m.Get(0, 2), m.Get(2, 2));
        v.z = std::atan2(m.Get(1, 0), m.Get(1, 1));
        MakePositive(v);
        return true;
    }
    if (m12 <= -0.999f)
    {
        v.x = kHalfPI;
        v.y = std::atan2(m.Get(0, 1), m.Get(0, 0));
    }
    else
    {
        v.x = -kHalfPI;
        v.y = std::atan2(-m.Get(0, 1), m.Get(0, 0));
    }
    v.z = 0.0f;
    MakePositive(v);
    return false;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* out)
{
    float length = Magnitude(view);
    if (length < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    Vector3f z = view / length;
    Vector3f x = Cross(up, z);
    float lengthX = Magnitude(x);
    if (lengthX < Vector3f::epsilon)
    {
        out->SetIdentity();
        return false;
    }
    x /= lengthX;
    Vector3f y = Cross(z, x);
    if (std::fabs(SqrMagnitude(y) - 1.0f) > 0.000001f)
        return false;
    out->SetBasis(x, y, z);
    return true;
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* out)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *out);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    float lengthFrom = Magnitude(from);
    float lengthTo = Magnitude(to);
    if (lengthFrom < Vector3f::epsilon || lengthTo < Vector3f::epsilon)
        return Quaternionf::identity();
    return FromToQuaternion(from / lengthFrom, to / lengthTo);
}
