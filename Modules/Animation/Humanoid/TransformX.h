#pragma once

#include "Runtime/Core/Math/Simd/Float4.h"

#include <cstdint>

// The transform values of the animation runtime's poses and their operations. Quaternions are
// (x, y, z, w); a ⊗ b is the Hamilton product, b applied first. Every normalisation multiplies by the
// refined reciprocal square root of the four-lane squared length.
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
    return _float4(_mm_xor_ps(q.Load(), _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, INT32_MIN, INT32_MIN))));
}

// a ⊗ b: b applied first, then a.
inline _float4 quatMul(const _float4& a, const _float4& b)
{
    const __m128 vb = b.Load();
    // Each term is one lane of a times b rearranged: x·(bw, -bz, by, -bx), y·(bz, bw, -bx, -by),
    // z·(-by, bx, bw, -bz), w·(bx, by, bz, bw).
    const __m128 forX = _mm_xor_ps(
        _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(0, 1, 2, 3)), _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0)));
    const __m128 forY = _mm_xor_ps(
        _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(1, 0, 3, 2)), _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0)));
    const __m128 forZ = _mm_xor_ps(
        _mm_shuffle_ps(vb, vb, _MM_SHUFFLE(2, 3, 0, 1)), _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, 0, INT32_MIN)));
    __m128 r = _mm_mul_ps(_mm_set1_ps(a.w), vb);
    r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a.x), forX));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a.y), forY));
    r = _mm_add_ps(r, _mm_mul_ps(_mm_set1_ps(a.z), forZ));
    return _float4(r);
}

// v rotated by q: with u = 2 (q.xyz × v), v + q.w u + q.xyz × u. The w lane of v passes unchanged.
inline _float4 quatMulVec(const _float4& q, const _float4& v)
{
    const __m128 vq = q.Load();
    const __m128 vv = v.Load();
    const __m128 u = _mm_add_ps(crossLanes(vq, vv), crossLanes(vq, vv));
    return _float4(_mm_add_ps(_mm_add_ps(vv, _mm_mul_ps(_mm_set1_ps(q.w), u)), crossLanes(vq, u)));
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

inline trsX xformWeight(const trsX& x, float weight)
{
    return trsX(x.t * _float1(weight), quatWeight(x.q, weight), float4One());
}

// The rotation-scale columns of x (column i times scale lane i) and its translation.
void convert(const trsX& x, affineX& out);

// The 3x4 product parent · local.
affineX affineMul(const affineX& parent, const affineX& local);
// inverse(parent) · global; a parent 3x3 of determinant below 0.000001 in magnitude counts as the
// identity, so only its translation is taken off.
affineX affineInvMul(const affineX& parent, const affineX& global);
} // namespace math
