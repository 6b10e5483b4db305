#pragma once

#include "Runtime/Core/Math/Simd/Lanes.h"

// Four-lane float vectors for the animation runtime's poses and solvers. A _float4 is four floats
// x, y, z, w in 16 bytes aligned to 8, so records that hold them keep the layout of their stored
// blobs; every operation loads and stores unaligned and computes in the target's four-lane registers
// (Lanes.h). Lengths and dot products run over all four lanes. A _float1 is one float held in all
// four lanes, the scalar side of four-lane arithmetic.
//
// Square roots, divisions and reciprocals are the correctly rounded IEEE operations, never the
// processors' estimates: an estimate differs between processor makers, and near 1 its last bit
// becomes visible (a normalised identity rotation that is not the identity, a body at rest that
// turns).
namespace math
{
struct _float1
{
    lanes::Register v;

    _float1()
        : v(lanes::zero())
    {
    }
    _float1(float value) // implicit: a float takes part in four-lane arithmetic as it is
        : v(lanes::splat(value))
    {
    }
    explicit _float1(lanes::Register inLanes)
        : v(inLanes)
    {
    }
    explicit operator float() const { return lanes::first(v); }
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
    explicit _float4(lanes::Register inLanes) { lanes::store(&x, inLanes); }
    explicit _float4(_float1 inLanes) { lanes::store(&x, inLanes.v); }

    lanes::Register Load() const { return lanes::load(&x); }
    float& operator[](int lane) { return (&x)[lane]; }
    const float& operator[](int lane) const { return (&x)[lane]; }
};
static_assert(sizeof(_float4) == 16, "a vector value is four floats in blob records");
static_assert(alignof(_float4) == 8, "records holding vector values keep their blob alignment of 8");

inline _float4 operator+(const _float4& a, const _float4& b)
{
    return _float4(lanes::add(a.Load(), b.Load()));
}
inline _float4 operator-(const _float4& a, const _float4& b)
{
    return _float4(lanes::sub(a.Load(), b.Load()));
}
inline _float4 operator*(const _float4& a, const _float4& b)
{
    return _float4(lanes::mul(a.Load(), b.Load()));
}
inline _float4 operator/(const _float4& a, const _float4& b)
{
    return _float4(lanes::div(a.Load(), b.Load()));
}
inline _float4 operator*(const _float4& a, _float1 b)
{
    return _float4(lanes::mul(a.Load(), b.v));
}
inline _float4 operator*(_float1 a, const _float4& b)
{
    return _float4(lanes::mul(a.v, b.Load()));
}
inline _float4 operator/(const _float4& a, _float1 b)
{
    return _float4(lanes::div(a.Load(), b.v));
}
inline _float4 operator-(const _float4& a)
{
    return _float4(lanes::sub(lanes::zero(), a.Load()));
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
    return _float1(lanes::add(a.v, b.v));
}
inline _float1 operator-(_float1 a, _float1 b)
{
    return _float1(lanes::sub(a.v, b.v));
}
inline _float1 operator*(_float1 a, _float1 b)
{
    return _float1(lanes::mul(a.v, b.v));
}
inline _float1 operator/(_float1 a, _float1 b)
{
    return _float1(lanes::div(a.v, b.v));
}
inline _float1 operator-(_float1 a)
{
    return _float1(lanes::sub(lanes::zero(), a.v));
}

inline bool operator==(const _float4& a, const _float4& b)
{
    return lanes::allSet(lanes::equal(a.Load(), b.Load()));
}
inline bool operator!=(const _float4& a, const _float4& b)
{
    return !(a == b);
}

// Sum of the four lane products, in every lane: (x + y) + (z + w), the same order in every form.
inline lanes::Register dotLanes(lanes::Register a, lanes::Register b)
{
    const lanes::Register products = lanes::mul(a, b);
    const lanes::Register pairs = lanes::add(products, lanes::swizzle<1, 0, 3, 2>(products));
    return lanes::add(pairs, lanes::swizzle<2, 3, 0, 1>(pairs));
}
inline _float1 dot(const _float4& a, const _float4& b)
{
    return _float1(dotLanes(a.Load(), b.Load()));
}

// Sum of the x, y and z lane products: the dot product of two directions whatever their w lanes.
inline _float1 dot3(const _float4& a, const _float4& b)
{
    return _float1(a.x * b.x + a.y * b.y + a.z * b.z);
}

inline _float1 sqrt(_float1 a)
{
    return _float1(lanes::sqrt(a.v));
}
inline _float4 sqrt(const _float4& a)
{
    return _float4(lanes::sqrt(a.Load()));
}

// 1 / sqrt(a), correctly rounded square root and division: rsqrt(1) is exactly 1.
inline lanes::Register rsqrtLanes(lanes::Register a)
{
    return lanes::div(lanes::splat(1.0f), lanes::sqrt(a));
}
inline _float1 rsqrt(_float1 a)
{
    return _float1(rsqrtLanes(a.v));
}

// 1 / a, a correctly rounded division: rcp(4) is exactly 0.25.
inline _float1 rcp(_float1 a)
{
    return _float1(lanes::div(lanes::splat(1.0f), a.v));
}

inline _float1 length(const _float4& a)
{
    return sqrt(dot(a, a));
}
inline _float1 length3(const _float4& a)
{
    return sqrt(dot3(a, a));
}

// a divided by its four-lane length, one rounding per lane: a unit vector (an identity rotation
// among them) comes back unchanged. A zero vector is not guarded: callers that can meet one check
// its length first.
inline _float4 normalize(const _float4& a)
{
    const lanes::Register value = a.Load();
    return _float4(lanes::div(value, lanes::sqrt(dotLanes(value, value))));
}

// Cross product of the x, y, z lanes; w of the result is 0.
inline lanes::Register crossLanes(lanes::Register a, lanes::Register b)
{
    const lanes::Register aYZX = lanes::swizzle<1, 2, 0, 3>(a);
    const lanes::Register bYZX = lanes::swizzle<1, 2, 0, 3>(b);
    const lanes::Register aZXY = lanes::swizzle<2, 0, 1, 3>(a);
    const lanes::Register bZXY = lanes::swizzle<2, 0, 1, 3>(b);
    // The w lanes cancel; they are masked off so that an infinite w gives 0 too.
    const lanes::Register xyz = lanes::fromBits(~0u, ~0u, ~0u, 0u);
    return lanes::bitAnd(xyz, lanes::sub(lanes::mul(aYZX, bZXY), lanes::mul(aZXY, bYZX)));
}
inline _float4 cross(const _float4& a, const _float4& b)
{
    return _float4(crossLanes(a.Load(), b.Load()));
}

inline _float4 min(const _float4& a, const _float4& b)
{
    return _float4(lanes::min(a.Load(), b.Load()));
}
inline _float4 max(const _float4& a, const _float4& b)
{
    return _float4(lanes::max(a.Load(), b.Load()));
}
inline _float4 abs(const _float4& a)
{
    return _float4(lanes::bitAndNot(lanes::splat(-0.0f), a.Load()));
}
inline _float4 lerp(const _float4& a, const _float4& b, _float1 t)
{
    return a + (b - a) * t;
}

// a with the sign of every lane flipped where the matching lane of signs is negative.
inline _float4 chgsign(const _float4& a, const _float4& signs)
{
    return _float4(lanes::bitXor(a.Load(), lanes::bitAnd(signs.Load(), lanes::splat(-0.0f))));
}

// 1 for a lane at or above 0, -1 below.
inline _float4 sgn(const _float4& a)
{
    return chgsign(_float4(1.0f, 1.0f, 1.0f, 1.0f), a);
}

// Lane-wise choice: the lane of b where the mask lane is set (all ones), else the lane of a.
inline _float4 select(const _float4& a, const _float4& b, lanes::Register mask)
{
    return _float4(lanes::bitOr(lanes::bitAndNot(mask, a.Load()), lanes::bitAnd(mask, b.Load())));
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
