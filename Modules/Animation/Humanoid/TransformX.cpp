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
