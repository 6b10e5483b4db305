#pragma once

// The fast approximations the joint conversions use (within about 0.005 radian).
namespace math
{
// Rational approximation of atan2(a, b).
float FastAtan2(float a, float b);
// Polynomial arcsine of x in [-1, 1].
float FastAsin(float x);
// Sine and cosine of an angle in [-π/2, π/2], from a polynomial in turns.
void FastSinCosQuarter(float angle, float& sine, float& cosine);
// Polynomial arccosine of x in [-1, 1].
float FastAcos(float x);
// x⁴ for x ≥ 0 as 2^(4 log2 x), both from short polynomials (0 stays below 1e-38).
float FastPow4(float x);
// tan(a / 2) for any angle: a wrapped into [-π, π], its half clamped just inside ±π/2.
float HalfAngleTan(float angle);
} // namespace math
