#pragma once

#include <cstdint>
#include <cstring>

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
// 0 dB. No floor: -80 dB gives 0.00010024002. Inline: a call would cost a third of it.
inline float FastDecibelsToGain(float decibels)
{
    // log2(10) by the same kind of polynomial: exponent 3 of 10.0 plus a cubic in its mantissa
    // fraction 0.25.
    const float kMixerLog2Of10 = 3.3229959f;
    // Held inside [-127, 128] (a NaN takes -127): at 128 the exponent field is all ones and the
    // product infinity, as past the float's range.
    float y = decibels * 0.05f * kMixerLog2Of10;
    y = y > -127.0f ? y : -127.0f;
    y = y < 128.0f ? y : 128.0f;
    // The floor without a call or an int conversion: adding and taking away 1.5 * 2^23 rounds y to
    // the nearest integer, whose value also sits in the low bits of the sum; one step down where
    // the rounding went up. Both are exact for |y| < 2^22.
    const float kRoundingBias = 12582912.0f;
    const float biased = y + kRoundingBias;
    const float nearest = biased - kRoundingBias;
    int32_t biasedBits;
    std::memcpy(&biasedBits, &biased, sizeof(biasedBits));
    const bool roundedUp = nearest > y;
    const float whole = nearest - (roundedUp ? 1.0f : 0.0f);
    const int32_t exponent = biasedBits - 0x4B400000 - (roundedUp ? 1 : 0) + 127;
    const float fraction = y - whole;
    // 2^n straight from the exponent field.
    const uint32_t bits = static_cast<uint32_t>(exponent) << 23;
    float power;
    std::memcpy(&power, &bits, sizeof(power));
    return power * (1.0f + 0.6822701f * fraction + 0.31772992f * fraction * fraction);
}

// The gain of a group volume or wet level: the fast conversion, and 0 at -80 dB or less.
float MixerDecibelsToGain(float decibels);
// From a to b at progress t by the transition type; b at once when a equals b, 0 for an unknown
// type.
float InterpolateMixerValue(uint32_t type, float a, float b, float t);
// InterpolateMixerValue of every pair from[j], to[j] into out[j], with the same results. Each value
// is compared with previous[j], which is first kept in kept[j]: changed[j] tells whether they
// differ (NaN always differs). previous may be out itself, each value then compared with the one it
// replaces, or kept. The curve is taken once for the whole array and every value handled while it
// is at hand, sixteen at a time.
void InterpolateMixerValues(uint32_t type, const float* from, const float* to, float t, const float* previous,
    float* kept, float* out, bool* changed, uint32_t count);
} // namespace mixer
} // namespace audio
