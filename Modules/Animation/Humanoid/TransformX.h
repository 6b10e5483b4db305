#pragma once

#include "Runtime/Core/Math/Simd/Float4.h"

#include <cmath>
#include <cstdint>

// The transform values of the animation runtime's poses and their operations. Quaternions are
// (x, y, z, w); a ⊗ b is the Hamilton product, b applied first. Every normalisation divides by the
// correctly rounded four-lane length.
namespace math
{
// Translation (w 0), rotation quaternion and scale (w 1 in the identity), as three vector values.
struct trsX
{
    _float4 t;
    _float4 q;
    _float4 s;

    trsX()
        : t(0.0f, 0.0f, 0.0f, 0.0f)
        , q(0.0f, 0.0f, 0.0f, 1.0f)
        , s(1.0f, 1.0f, 1.0f, 1.0f)
    {
    }
    trsX(const _float4& translation, const _float4& rotation, const _float4& scale)
        : t(translation)
        , q(rotation)
        , s(scale)
    {
    }
};
static_assert(sizeof(trsX) == 48, "a transform is three vector values in blob records");

// Three rotation-scale columns (w 0) and a translation (w 0).
struct affineX
{
    _float4 c0;
    _float4 c1;
    _float4 c2;
    _float4 t;

    affineX()
        : c0(1.0f, 0.0f, 0.0f, 0.0f)
        , c1(0.0f, 1.0f, 0.0f, 0.0f)
        , c2(0.0f, 0.0f, 1.0f, 0.0f)
        , t(0.0f, 0.0f, 0.0f, 0.0f)
    {
    }
};
static_assert(sizeof(affineX) == 64, "an affine transform is four vector values");

inline trsX trsIdentity()
{
    return trsX();
}
inline affineX affineIdentity()
{
    return affineX();
}
inline _float4 quatIdentity()
{
    return _float4(0.0f, 0.0f, 0.0f, 1.0f);
}

inline _float4 quatConj(const _float4& q)
{
    const uint32_t sign = 0x80000000u;
    return _float4(lanes::bitXor(q.Load(), lanes::fromBits(sign, sign, sign, 0u)));
}

// a ⊗ b: b applied first, then a.
inline _float4 quatMul(const _float4& a, const _float4& b)
{
    const lanes::Register vb = b.Load();
    const uint32_t sign = 0x80000000u;
    // Each term is one lane of a times b rearranged: x·(bw, -bz, by, -bx), y·(bz, bw, -bx, -by),
    // z·(-by, bx, bw, -bz), w·(bx, by, bz, bw).
    const lanes::Register forX = lanes::bitXor(lanes::swizzle<3, 2, 1, 0>(vb), lanes::fromBits(0u, sign, 0u, sign));
    const lanes::Register forY = lanes::bitXor(lanes::swizzle<2, 3, 0, 1>(vb), lanes::fromBits(0u, 0u, sign, sign));
    const lanes::Register forZ = lanes::bitXor(lanes::swizzle<1, 0, 3, 2>(vb), lanes::fromBits(sign, 0u, 0u, sign));
    lanes::Register r = lanes::mul(lanes::splat(a.w), vb);
    r = lanes::add(r, lanes::mul(lanes::splat(a.x), forX));
    r = lanes::add(r, lanes::mul(lanes::splat(a.y), forY));
    r = lanes::add(r, lanes::mul(lanes::splat(a.z), forZ));
    return _float4(r);
}

// v rotated by q: with u = 2 (q.xyz × v), v + q.w u + q.xyz × u. The w lane of v passes unchanged.
inline _float4 quatMulVec(const _float4& q, const _float4& v)
{
    const lanes::Register vq = q.Load();
    const lanes::Register vv = v.Load();
    const lanes::Register u = lanes::add(crossLanes(vq, vv), crossLanes(vq, vv));
    return _float4(lanes::add(lanes::add(vv, lanes::mul(lanes::splat(q.w), u)), crossLanes(vq, u)));
}

// The rotation w of the way from identity to q: normalize(w q.x, w q.y, w q.z, q.w).
inline _float4 quatWeight(const _float4& q, float weight)
{
    return normalize(_float4(weight * q.x, weight * q.y, weight * q.z, q.w));
}

inline _float4 xformMulVec(const trsX& x, const _float4& v)
{
    return x.t + quatMulVec(x.q, v * x.s);
}
inline _float4 xformInvMulVec(const trsX& x, const _float4& v)
{
    return quatMulVec(quatConj(x.q), v - x.t) / x.s;
}

// a ⊗ b: b relative to a, made relative to a's space.
inline trsX xformMul(const trsX& a, const trsX& b)
{
    return trsX(xformMulVec(a, b.t), normalize(quatMul(a.q, b.q)), a.s * b.s);
}

// inverse(a) ⊗ b: b made relative to a. All four lanes divide by a's scale.
inline trsX xformInvMul(const trsX& a, const trsX& b)
{
    return trsX(xformInvMulVec(a, b.t), normalize(quatMul(quatConj(a.q), b.q)), b.s / a.s);
}

// inverse(a) ⊗ b without scale: the result has unit scale.
inline trsX xformInvMulNS(const trsX& a, const trsX& b)
{
    return trsX(quatMulVec(quatConj(a.q), b.t - a.t), normalize(quatMul(quatConj(a.q), b.q)), float4One());
}

// a ⊗ b ignoring both scales: the result has unit scale.
inline trsX xformMulNoScale(const trsX& a, const trsX& b)
{
    return trsX(a.t + quatMulVec(a.q, b.t), normalize(quatMul(a.q, b.q)), float4One());
}

// The same product under the name the root-motion steps use.
inline trsX xformInvMulNoScale(const trsX& a, const trsX& b)
{
    return xformInvMulNS(a, b);
}

// a ⊗ inverse(b), scale included.
inline trsX xformMulInv(const trsX& a, const trsX& b)
{
    const _float4 inverseScale = float4One() / b.s;
    const trsX inverse(quatMulVec(quatConj(b.q), -b.t) / b.s, quatConj(b.q), inverseScale);
    return xformMul(a, inverse);
}

// The way from a to b at w; b's rotation is negated when it lies in the other hemisphere, so the
// blend takes the short way round.
inline trsX xformBlend(const trsX& a, const trsX& b, float w)
{
    const _float4 bq = float(dot(a.q, b.q)) < 0.0f ? -b.q : b.q;
    return trsX(
        a.t + (b.t - a.t) * _float1(w), normalize(a.q + (bq - a.q) * _float1(w)), a.s + (b.s - a.s) * _float1(w));
}

// The turn about the vertical axis q holds. A pure x or z half turn holds none and gives NaN lanes.
inline _float4 quatYTwist(const _float4& q)
{
    return normalize(_float4(0.0f, q.y, 0.0f, q.w));
}

// The rotation's vector part over its w (a w of exactly 0 counts as 0.000001); w of the result is 0.
inline _float4 quatToQtan(const _float4& q)
{
    const float w = q.w == 0.0f ? 0.000001f : q.w;
    return _float4(q.x / w, q.y / w, q.z / w, 0.0f);
}

// Back from quatToQtan: always a rotation with w above 0.
inline _float4 qtanToQuat(const _float4& v)
{
    return normalize(_float4(v.x, v.y, v.z, 1.0f));
}

inline trsX xformWeight(const trsX& x, float weight)
{
    return trsX(x.t * _float1(weight), quatWeight(x.q, weight), float4One());
}

// Twice the arctangent of each lane: the angles a quatToQtan vector's lanes stand for.
inline _float4 qtanToAngles(const _float4& v)
{
    return _float4(2.0f * std::atan(v.x), 2.0f * std::atan(v.y), 2.0f * std::atan(v.z), 2.0f * std::atan(v.w));
}

// The rotation-scale columns of x (column i times scale lane i) and its translation.
void convert(const trsX& x, affineX& out);
// Translation, rotation and scale of an affine transform: the rotation from its first two columns
// made orthonormal, the scale as each column's length along its axis (a mirrored matrix gives a
// negative z scale).
void convert(const affineX& m, trsX& out);

// The 3x4 product parent · local.
affineX affineMul(const affineX& parent, const affineX& local);
// inverse(parent) · global; a parent 3x3 of determinant below 0.000001 in magnitude counts as the
// identity, so only its translation is taken off.
affineX affineInvMul(const affineX& parent, const affineX& global);
} // namespace math
