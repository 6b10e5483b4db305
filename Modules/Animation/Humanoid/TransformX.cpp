#include "Modules/Animation/Humanoid/TransformX.h"

#include <cmath>

namespace math
{
void convert(const trsX& x, affineX& out)
{
    const float qx = x.q.x, qy = x.q.y, qz = x.q.z, qw = x.q.w;
    out.c0 = _float4(1.0f - 2.0f * (qy * qy + qz * qz), 2.0f * (qx * qy + qw * qz), 2.0f * (qx * qz - qw * qy), 0.0f)
        * _float1(x.s.x);
    out.c1 = _float4(2.0f * (qx * qy - qw * qz), 1.0f - 2.0f * (qx * qx + qz * qz), 2.0f * (qy * qz + qw * qx), 0.0f)
        * _float1(x.s.y);
    out.c2 = _float4(2.0f * (qx * qz + qw * qy), 2.0f * (qy * qz - qw * qx), 1.0f - 2.0f * (qx * qx + qy * qy), 0.0f)
        * _float1(x.s.z);
    out.t = x.t;
}

namespace
{
float AffineColumnDot(const _float4& a, const _float4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

_float4 AffineColumnCross(const _float4& a, const _float4& b)
{
    return _float4(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f);
}

// The unit quaternion of the orthonormal basis with columns x, y and z.
_float4 BasisToQuaternion(const _float4& x, const _float4& y, const _float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float trace = m00 + m11 + m22;
    _float4 q;
    if (trace > 0.0f)
    {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = _float4((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = _float4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = _float4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = _float4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? _float4(q.x / length, q.y / length, q.z / length, q.w / length) : quatIdentity();
}
} // namespace

void convert(const affineX& m, trsX& out)
{
    _float4 x = m.c0;
    _float4 y = m.c1 - m.c0 * _float1(AffineColumnDot(m.c0, m.c1));
    const float xLength = std::sqrt(AffineColumnDot(x, x));
    const float yLength = std::sqrt(AffineColumnDot(y, y));
    if (xLength > 1e-6f && yLength > 1e-6f)
    {
        x = _float4(x.x / xLength, x.y / xLength, x.z / xLength, 0.0f);
        y = _float4(y.x / yLength, y.y / yLength, y.z / yLength, 0.0f);
    }
    else
    {
        x = _float4(1.0f, 0.0f, 0.0f, 0.0f);
        y = _float4(0.0f, 1.0f, 0.0f, 0.0f);
    }
    const _float4 z = AffineColumnCross(x, y);
    out.q = BasisToQuaternion(x, y, z);
    out.t = _float4(m.t.x, m.t.y, m.t.z, 0.0f);
    out.s = _float4(AffineColumnDot(x, m.c0), AffineColumnDot(y, m.c1), AffineColumnDot(z, m.c2), 1.0f);
}

namespace
{
_float4 AffineRotateColumns(const affineX& m, const _float4& v)
{
    return m.c0 * _float1(v.x) + m.c1 * _float1(v.y) + m.c2 * _float1(v.z);
}
} // namespace

affineX affineMul(const affineX& parent, const affineX& local)
{
    affineX out;
    out.c0 = AffineRotateColumns(parent, local.c0);
    out.c1 = AffineRotateColumns(parent, local.c1);
    out.c2 = AffineRotateColumns(parent, local.c2);
    out.t = AffineRotateColumns(parent, local.t) + parent.t;
    return out;
}

affineX affineInvMul(const affineX& parent, const affineX& global)
{
    // The rows of the inverse are the adjugate's: the cross products of column pairs over the
    // determinant.
    _float4 row0(1.0f, 0.0f, 0.0f, 0.0f);
    _float4 row1(0.0f, 1.0f, 0.0f, 0.0f);
    _float4 row2(0.0f, 0.0f, 1.0f, 0.0f);
    const _float4 c1xc2 = cross(parent.c1, parent.c2);
    const float determinant = float(dot3(parent.c0, c1xc2));
    if (std::fabs(determinant) >= 0.000001f)
    {
        const _float1 inverse = 1.0f / determinant;
        row0 = c1xc2 * inverse;
        row1 = cross(parent.c2, parent.c0) * inverse;
        row2 = cross(parent.c0, parent.c1) * inverse;
    }
    const auto apply = [&](const _float4& v)
    { return _float4(float(dot3(row0, v)), float(dot3(row1, v)), float(dot3(row2, v)), 0.0f); };
    affineX out;
    out.c0 = apply(global.c0);
    out.c1 = apply(global.c1);
    out.c2 = apply(global.c2);
    out.t = apply(global.t - parent.t);
    return out;
}
} // namespace math
