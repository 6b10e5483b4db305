#pragma once

#include <cmath>
#include <emmintrin.h>

// Four-lane float vectors for the animation runtime's poses and solvers. A _float4 is four floats
// x, y, z, w in 16 bytes aligned to 8, so records that hold them keep the layout of their stored
// blobs; every operation loads and stores unaligned and computes in SSE2 registers. Lengths and dot
// products run over all four lanes. A _float1 is one float held in all four lanes, the scalar side
// of four-lane arithmetic.
namespace math
{
struct _float1
{
    __m128 v;

    _float1()
        : v(_mm_setzero_ps())
    {
    }
    _float1(float value) // implicit: a float takes part in four-lane arithmetic as it is
        : v(_mm_set1_ps(value))
    {
    }
    explicit _float1(__m128 lanes)
        : v(lanes)
    {
    }
    explicit operator float() const { return _mm_cvtss_f32(v); }
};

struct alignas(8) _float4
{
    float x, y, z, w;

    _float4()
        : x(0.0f)
        , y(0.0f)
        , z(0.0f)
        , w(0.0f)
    {
    }
    _float4(float inX, float inY, float inZ, float inW)
        : x(inX)
        , y(inY)
        , z(inZ)
        , w(inW)
    {
    }
    explicit _float4(__m128 lanes) { _mm_storeu_ps(&x, lanes); }
    explicit _float4(_float1 lanes) { _mm_storeu_ps(&x, lanes.v); }

    __m128 Load() const { return _mm_loadu_ps(&x); }
    float& operator[](int lane) { return (&x)[lane]; }
    const float& operator[](int lane) const { return (&x)[lane]; }
};
static_assert(sizeof(_float4) == 16, "a vector value is four floats in blob records");
static_assert(alignof(_float4) == 8, "records holding vector values keep their blob alignment of 8");

inline _float4 operator+(const _float4& a, const _float4& b)
{
    return _float4(_mm_add_ps(a.Load(), b.Load()));
}
inline _float4 operator-(const _float4& a, const _float4& b)
{
    return _float4(_mm_sub_ps(a.Load(), b.Load()));
}
inline _float4 operator*(const _float4& a, const _float4& b)
{
    return _float4(_mm_mul_ps(a.Load(), b.Load()));
}
inline _float4 operator/(const _float4& a, const _float4& b)
{
    return _float4(_mm_div_ps(a.Load(), b.Load()));
}
inline _float4 operator*(const _float4& a, _float1 b)
{
    return _float4(_mm_mul_ps(a.Load(), b.v));
}
inline _float4 operator*(_float1 a, const _float4& b)
{
    return _float4(_mm_mul_ps(a.v, b.Load()));
}
inline _float4 operator/(const _float4& a, _float1 b)
{
    return _float4(_mm_div_ps(a.Load(), b.v));
}
inline _float4 operator-(const _float4& a)
{
    return _float4(_mm_sub_ps(_mm_setzero_ps(), a.Load()));
}
inline _float4& operator+=(_float4& a, const _float4& b)
{
    return a = a + b;
}
inline _float4& operator-=(_float4& a, const _float4& b)
{
    return a = a - b;
}
inline _float4& operator*=(_float4& a, const _float4& b)
{
    return a = a * b;
}
inline _float4& operator*=(_float4& a, _float1 b)
{
    return a = a * b;
}

inline _float1 operator+(_float1 a, _float1 b)
{
    return _float1(_mm_add_ps(a.v, b.v));
}
inline _float1 operator-(_float1 a, _float1 b)
{
    return _float1(_mm_sub_ps(a.v, b.v));
}
inline _float1 operator*(_float1 a, _float1 b)
{
    return _float1(_mm_mul_ps(a.v, b.v));
}
inline _float1 operator/(_float1 a, _float1 b)
{
    return _float1(_mm_div_ps(a.v, b.v));
}
inline _float1 operator-(_float1 a)
{
    return _float1(_mm_sub_ps(_mm_setzero_ps(), a.v));
}

inline bool operator==(const _float4& a, const _float4& b)
{
    return _mm_movemask_ps(_mm_cmpeq_ps(a.Load(), b.Load())) == 0xF;
}
inline bool operator!=(const _float4& a, const _float4& b)
{
    return !(a == b);
}

// Sum of the four lane products, in every lane.
inline _float1 dot(const _float4& a, const _float4& b)
{
    const __m128 products = _mm_mul_ps(a.Load(), b.Load());
    const __m128 pairs = _mm_add_ps(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 3, 0, 1)));
    return _float1(_mm_add_ps(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 0, 3, 2))));
}

// Sum of the x, y and z lane products: the dot product of two directions whatever their w lanes.
inline _float1 dot3(const _float4& a, const _float4& b)
{
    return _float1(a.x * b.x + a.y * b.y + a.z * b.z);
}

inline _float1 sqrt(_float1 a)
{
    return _float1(_mm_sqrt_ps(a.v));
}
inline _float4 sqrt(const _float4& a)
{
    return _float4(_mm_sqrt_ps(a.Load()));
}

// 1 / sqrt(a): the hardware estimate refined by two Newton steps (about full float precision).
inline __m128 rsqrtRefined(__m128 a)
{
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 three = _mm_set1_ps(3.0f);
    __m128 r = _mm_rsqrt_ps(a);
    r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
    r = _mm_mul_ps(_mm_mul_ps(half, r), _mm_sub_ps(three, _mm_mul_ps(_mm_mul_ps(a, r), r)));
    return r;
}
inline _float1 rsqrt(_float1 a)
{
    return _float1(rsqrtRefined(a.v));
}

// 1 / a: the hardware estimate refined by two Newton steps.
inline _float1 rcp(_float1 a)
{
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 r = _mm_rcp_ps(a.v);
    r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(a.v, r)));
    r = _mm_mul_ps(r, _mm_sub_ps(two, _mm_mul_ps(a.v, r)));
    return _float1(r);
}

inline _float1 length(const _float4& a)
{
    return sqrt(dot(a, a));
}
inline _float1 length3(const _float4& a)
{
    return sqrt(dot3(a, a));
}

// a divided by its four-lane length. A zero vector is not guarded: callers that can meet one check
// its length first.
inline _float4 normalize(const _float4& a)
{
    return _float4(_mm_mul_ps(a.Load(), rsqrtRefined(dot(a, a).v)));
}

// Cross product of the x, y, z lanes; w of the result is 0.
inline __m128 crossLanes(__m128 a, __m128 b)
{
    const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    const __m128 aZXY = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    const __m128 bZXY = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    // The w lanes cancel; they are masked off so that an infinite w gives 0 too.
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    return _mm_and_ps(xyz, _mm_sub_ps(_mm_mul_ps(aYZX, bZXY), _mm_mul_ps(aZXY, bYZX)));
}
inline _float4 cross(const _float4& a, const _float4& b)
{
    return _float4(crossLanes(a.Load(), b.Load()));
}

inline _float4 min(const _float4& a, const _float4& b)
{
    return _float4(_mm_min_ps(a.Load(), b.Load()));
}
inline _float4 max(const _float4& a, const _float4& b)
{
    return _float4(_mm_max_ps(a.Load(), b.Load()));
}
inline _float4 abs(const _float4& a)
{
    return _float4(_mm_andnot_ps(_mm_set1_ps(-0.0f), a.Load()));
}
inline _float4 lerp(const _float4& a, const _float4& b, _float1 t)
{
    return a + (b - a) * t;
}

// a with the sign of every lane flipped where the matching lane of signs is negative.
inline _float4 chgsign(const _float4& a, const _float4& signs)
{
    return _float4(_mm_xor_ps(a.Load(), _mm_and_ps(signs.Load(), _mm_set1_ps(-0.0f))));
}

// 1 for a lane at or above 0, -1 below.
inline _float4 sgn(const _float4& a)
{
    return chgsign(_float4(1.0f, 1.0f, 1.0f, 1.0f), a);
}

// Lane-wise choice: the lane of b where the mask lane is set (all ones), else the lane of a.
inline _float4 select(const _float4& a, const _float4& b, __m128 mask)
{
    return _float4(_mm_or_ps(_mm_andnot_ps(mask, a.Load()), _mm_and_ps(mask, b.Load())));
}

inline _float4 float4Zero()
{
    return _float4(0.0f, 0.0f, 0.0f, 0.0f);
}
inline _float4 float4One()
{
    return _float4(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace math
