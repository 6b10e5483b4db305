#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include <cmath>
#include <cstring>

namespace audio
{
namespace mixer
{
namespace
{
// log2(10) by the same kind of polynomial: exponent 3 of 10.0 plus a cubic in its mantissa
// fraction 0.25.
const float kMixerLog2Of10 = 3.3229959f;
const float kMixerSilenceDecibels = -80.0f;
} // namespace

float FastDecibelsToGain(float decibels)
{
    float y = decibels * 0.05f * kMixerLog2Of10;
    if (!(y > -127.0f))
        y = -127.0f;
    // 2^n straight from the exponent field; past the float's range it saturates to infinity.
    if (y >= 128.0f)
        return INFINITY;
    const float whole = std::floor(y);
    const float fraction = y - whole;
    const int exponent = static_cast<int>(whole) + 127;
    const uint32_t bits = static_cast<uint32_t>(exponent) << 23;
    float power;
    memcpy(&power, &bits, sizeof(power));
    return power * (1.0f + 0.6822701f * fraction + 0.31772992f * fraction * fraction);
}

float MixerDecibelsToGain(float decibels)
{
    return decibels <= kMixerSilenceDecibels ? 0.0f : FastDecibelsToGain(decibels);
}

float InterpolateMixerValue(uint32_t type, float a, float b, float t)
{
    if (a == b)
        return b;
    switch (type)
    {
    case kTransitionLinear:
        return a + (b - a) * t;
    case kTransitionSmoothStep:
    {
        const float u = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return a + (b - a) * (3.0f * u * u - 2.0f * u * u * u);
    }
    case kTransitionSquared:
        return a + (b - a) * t * t;
    case kTransitionSquareRoot:
        return a + (b - a) * std::sqrt(t > 0.0f ? t : 0.0f);
    case kTransitionJumpAtStart:
        return t > 1e-9f ? b : a;
    case kTransitionJumpAtEnd:
        return t < 1.0f ? a : b;
    default:
        return 0.0f;
    }
}
} // namespace mixer
} // namespace audio
