#pragma once

#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cstdint>

// Base-2 logarithm and power of four lanes at once, for loops that need one of each per sample
// (a compressor's gain curve) where the library's one-value calls cost more than the rest of the
// loop together. Built from the lane operations only, each rounded as IEEE 754 says, so every form
// gives the same bits; they agree with std::log2 and std::exp2 to a few units in the last place.
//
// Log2 is for positive normal floats: zero, subnormals, infinities and NaN give finite values of
// no meaning, so callers test for those lanes first. Exp2 clamps its exponent to -126..126 (a NaN
// to -126, as the lanes' max passes its second operand) and so never gives zero, an infinity, a
// subnormal or a NaN.
namespace math
{
namespace detail
{
inline lanes::Register HornerStep(lanes::Register sum, lanes::Register x, float coefficient)
{
    return lanes::add(lanes::mul(sum, x), lanes::splat(coefficient));
}
} // namespace detail

inline lanes::Register LanesLog2(lanes::Register value)
{
    // value = 2^e * m with m in [sqrt(1/2), sqrt(2)), where the natural logarithm of m is a short
    // series in t = m - 1.
    const lanes::Register one = lanes::splat(1.0f);
    const lanes::Register exponentBits = lanes::shiftRightBits<23>(value);
    lanes::Register exponent = lanes::sub(lanes::intToFloat(exponentBits), lanes::splat(127.0f));
    const lanes::Register mantissaMask = lanes::fromBits(0x007FFFFFu, 0x007FFFFFu, 0x007FFFFFu, 0x007FFFFFu);
    lanes::Register m = lanes::bitOr(lanes::bitAnd(value, mantissaMask), one);
    const lanes::Register high = lanes::greater(m, lanes::splat(1.41421356237f));
    m = lanes::bitOr(lanes::bitAnd(high, lanes::mul(m, lanes::splat(0.5f))), lanes::bitAndNot(high, m));
    exponent = lanes::add(exponent, lanes::bitAnd(high, one));
    const lanes::Register t = lanes::sub(m, one);
    const lanes::Register t2 = lanes::mul(t, t);
    lanes::Register series = lanes::splat(7.0376836292e-2f);
    series = detail::HornerStep(series, t, -1.1514610310e-1f);
    series = detail::HornerStep(series, t, 1.1676998740e-1f);
    series = detail::HornerStep(series, t, -1.2420140846e-1f);
    series = detail::HornerStep(series, t, 1.4249322787e-1f);
    series = detail::HornerStep(series, t, -1.6668057665e-1f);
    series = detail::HornerStep(series, t, 2.0000714765e-1f);
    series = detail::HornerStep(series, t, -2.4999993993e-1f);
    series = detail::HornerStep(series, t, 3.3333331174e-1f);
    const lanes::Register tail = lanes::sub(lanes::mul(lanes::mul(series, t), t2), lanes::mul(lanes::splat(0.5f), t2));
    const lanes::Register naturalLog = lanes::add(t, tail);
    return lanes::add(lanes::mul(naturalLog, lanes::splat(1.44269504089f)), exponent);
}

inline lanes::Register LanesExp2(lanes::Register power)
{
    // 2^power = 2^n * 2^f with n the nearest integer and f in [-1/2, 1/2]; adding 1.5 * 2^23
    // rounds to the nearest integer and leaves it in the low bits.
    const lanes::Register clamped = lanes::min(lanes::max(power, lanes::splat(-126.0f)), lanes::splat(126.0f));
    const lanes::Register shifter = lanes::splat(12582912.0f);
    const lanes::Register shifted = lanes::add(clamped, shifter);
    const lanes::Register whole = lanes::sub(shifted, shifter);
    const lanes::Register f = lanes::sub(clamped, whole);
    lanes::Register series = lanes::splat(1.535336188319500e-4f);
    series = detail::HornerStep(series, f, 1.339887440266574e-3f);
    series = detail::HornerStep(series, f, 9.618437357674640e-3f);
    series = detail::HornerStep(series, f, 5.550332471162809e-2f);
    series = detail::HornerStep(series, f, 2.402264791363012e-1f);
    series = detail::HornerStep(series, f, 6.931472028550421e-1f);
    const lanes::Register fraction = lanes::add(lanes::mul(series, f), lanes::splat(1.0f));
    // The integer n sits in the low bits of shifted above 0x4B400000; 2^n is (n + 127) << 23.
    const uint32_t bias = 127u - 0x4B400000u;
    const lanes::Register scaleBits
        = lanes::shiftLeftBits<23>(lanes::addBits(shifted, lanes::fromBits(bias, bias, bias, bias)));
    return lanes::mul(fraction, scaleBits);
}
} // namespace math
