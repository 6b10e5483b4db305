#pragma once

#include "Runtime/Core/Math/Simd/Form.h"

#include <cmath>
#include <cstdint>

// The NEON form of the four-lane register operations, for the TV's ARMv7 processor (and AArch64).
// ARMv7's NEON has no division or square root but estimates, so those run lane by lane on the VFP
// unit, which rounds them correctly; minimum and maximum are built from a comparison so that a NaN
// lane gives the second operand's lane, as in the other forms. ARMv7's NEON flushes subnormal values
// to zero: results agree with the other forms bit for bit wherever no subnormal value is met.
namespace math
{
namespace simd
{
namespace neon
{
using Register = float32x4_t;

inline Register set(float x, float y, float z, float w)
{
    const float lanes[4] = { x, y, z, w };
    return vld1q_f32(lanes);
}
inline Register splat(float value)
{
    return vdupq_n_f32(value);
}
inline Register zero()
{
    return vdupq_n_f32(0.0f);
}
inline Register load(const float* source)
{
    return vld1q_f32(source);
}
inline void store(float* destination, Register value)
{
    vst1q_f32(destination, value);
}
inline float first(Register value)
{
    return vgetq_lane_f32(value, 0);
}
inline Register fromBits(uint32_t x, uint32_t y, uint32_t z, uint32_t w)
{
    const uint32_t lanes[4] = { x, y, z, w };
    return vreinterpretq_f32_u32(vld1q_u32(lanes));
}

inline Register add(Register a, Register b)
{
    return vaddq_f32(a, b);
}
inline Register sub(Register a, Register b)
{
    return vsubq_f32(a, b);
}
inline Register mul(Register a, Register b)
{
    return vmulq_f32(a, b);
}
inline Register div(Register a, Register b)
{
#if defined(__aarch64__)
    return vdivq_f32(a, b);
#else
    float x[4], y[4];
    vst1q_f32(x, a);
    vst1q_f32(y, b);
    for (int i = 0; i < 4; ++i)
        x[i] = x[i] / y[i];
    return vld1q_f32(x);
#endif
}
inline Register sqrt(Register a)
{
#if defined(__aarch64__)
    return vsqrtq_f32(a);
#else
    float x[4];
    vst1q_f32(x, a);
    for (int i = 0; i < 4; ++i)
        x[i] = std::sqrt(x[i]);
    return vld1q_f32(x);
#endif
}
inline Register min(Register a, Register b)
{
    return vbslq_f32(vcltq_f32(a, b), a, b);
}
inline Register max(Register a, Register b)
{
    return vbslq_f32(vcgtq_f32(a, b), a, b);
}

inline Register bitAnd(Register a, Register b)
{
    return vreinterpretq_f32_u32(vandq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(b)));
}
inline Register bitOr(Register a, Register b)
{
    return vreinterpretq_f32_u32(vorrq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(b)));
}
inline Register bitXor(Register a, Register b)
{
    return vreinterpretq_f32_u32(veorq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(b)));
}
inline Register bitAndNot(Register mask, Register value)
{
    return vreinterpretq_f32_u32(vbicq_u32(vreinterpretq_u32_f32(value), vreinterpretq_u32_f32(mask)));
}

inline Register equal(Register a, Register b)
{
    return vreinterpretq_f32_u32(vceqq_f32(a, b));
}
inline Register notEqual(Register a, Register b)
{
    return vreinterpretq_f32_u32(vmvnq_u32(vceqq_f32(a, b)));
}
inline Register greater(Register a, Register b)
{
    return vreinterpretq_f32_u32(vcgtq_f32(a, b));
}
inline bool allSet(Register mask)
{
    const uint32x4_t bits = vreinterpretq_u32_f32(mask);
    const uint32x2_t halves = vand_u32(vget_low_u32(bits), vget_high_u32(bits));
    return (vget_lane_u32(halves, 0) & vget_lane_u32(halves, 1)) >> 31 != 0;
}
inline bool anySet(Register mask)
{
    const uint32x4_t bits = vreinterpretq_u32_f32(mask);
    const uint32x2_t halves = vorr_u32(vget_low_u32(bits), vget_high_u32(bits));
    return (vget_lane_u32(halves, 0) | vget_lane_u32(halves, 1)) >> 31 != 0;
}
// The top bits as 0 or 1, narrowed to bytes twice.
inline void storeBools(bool* destination, Register first, Register second, Register third, Register fourth)
{
    static_assert(sizeof(bool) == 1, "a bool is one byte");
    const auto halves = [](Register mask) { return vmovn_u32(vshrq_n_u32(vreinterpretq_u32_f32(mask), 31)); };
    const uint8x8_t low = vmovn_u16(vcombine_u16(halves(first), halves(second)));
    const uint8x8_t high = vmovn_u16(vcombine_u16(halves(third), halves(fourth)));
    vst1q_u8(reinterpret_cast<uint8_t*>(destination), vcombine_u8(low, high));
}

// 32-bit unsigned integer lanes; see the plain form.
inline Register loadBits(const uint32_t* source)
{
    return vreinterpretq_f32_u32(vld1q_u32(source));
}
inline Register addBits(Register a, Register b)
{
    return vreinterpretq_f32_u32(vaddq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(b)));
}
inline Register mulBits(Register a, Register b)
{
    return vreinterpretq_f32_u32(vmulq_u32(vreinterpretq_u32_f32(a), vreinterpretq_u32_f32(b)));
}
template<int N>
inline Register shiftLeftBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return vreinterpretq_f32_u32(vshlq_n_u32(vreinterpretq_u32_f32(a), N));
}
template<int N>
inline Register shiftRightBits(Register a)
{
    static_assert(N > 0 && N < 32, "shifts are 1 to 31 bits");
    return vreinterpretq_f32_u32(vshrq_n_u32(vreinterpretq_u32_f32(a), N));
}
inline Register intToFloat(Register a)
{
    return vcvtq_f32_s32(vreinterpretq_s32_f32(a));
}

template<int X, int Y, int Z, int W>
inline Register swizzle(Register value)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
#if defined(__clang__)
    return __builtin_shufflevector(value, value, X, Y, Z, W);
#else
    return __builtin_shuffle(value, uint32x4_t { X, Y, Z, W });
#endif
}

template<int X, int Y, int Z, int W>
inline Register shuffle(Register a, Register b)
{
    static_assert(X >= 0 && X < 4 && Y >= 0 && Y < 4 && Z >= 0 && Z < 4 && W >= 0 && W < 4, "lanes are 0 to 3");
#if defined(__clang__)
    return __builtin_shufflevector(a, b, X, Y, Z + 4, W + 4);
#else
    return __builtin_shuffle(a, b, uint32x4_t { X, Y, Z + 4, W + 4 });
#endif
}
} // namespace neon
} // namespace simd
} // namespace math
