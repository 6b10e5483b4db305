#pragma once

#include <cstdint>

// The arithmetic of the mixer's parameter values: decibels to gain without a power function, and
// the transition curves between two snapshots' values.
namespace audio
{
namespace mixer
{
// Transition types a snapshot gives its values.
enum TransitionType : uint32_t
{
    kTransitionLinear = 0,
    kTransitionSmoothStep = 1,
    kTransitionSquared = 2,
    kTransitionSquareRoot = 3,
    kTransitionJumpAtStart = 4,
    kTransitionJumpAtEnd = 5
};

// 10^(dB / 20) by a quadratic over the fraction of a base-2 exponent: within 0.06 dB, exactly 1 at
// 0 dB. No floor: -80 dB gives 0.00010024002.
float FastDecibelsToGain(float decibels);
// The gain of a group volume or wet level: the fast conversion, and 0 at -80 dB or less.
float MixerDecibelsToGain(float decibels);
// From a to b at progress t by the transition type; b at once when a equals b, 0 for an unknown
// type.
float InterpolateMixerValue(uint32_t type, float a, float b, float t);
// InterpolateMixerValue of every pair from[j], to[j] into out[j], with the same results: the curve
// is taken once for the whole array, so each value costs a multiply-add.
void InterpolateMixerValues(uint32_t type, const float* from, const float* to, float t, float* out, uint32_t count);
} // namespace mixer
} // namespace audio
