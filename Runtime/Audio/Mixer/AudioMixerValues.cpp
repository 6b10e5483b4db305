#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cmath>

namespace audio
{
namespace mixer
{
namespace
{
const float kMixerSilenceDecibels = -80.0f;
} // namespace

float MixerDecibelsToGain(float decibels)
{
    return decibels <= kMixerSilenceDecibels ? 0.0f : FastDecibelsToGain(decibels);
}

namespace
{
bool IsMixerCurve(uint32_t type)
{
    return type <= kTransitionSquareRoot;
}

// How far along the way a curve transition is at progress t: the values move by (b - a) times it.
float MixerCurveFactor(uint32_t type, float t)
{
    switch (type)
    {
    case kTransitionSmoothStep:
    {
        const float u = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        return 3.0f * u * u - 2.0f * u * u * u;
    }
    case kTransitionSquared:
        return t * t;
    case kTransitionSquareRoot:
        return std::sqrt(t > 0.0f ? t : 0.0f);
    default:
        return t;
    }
}

// Whether a jump transition already shows its target at progress t.
bool MixerJumpReached(uint32_t type, float t)
{
    return type == kTransitionJumpAtStart ? t > 1e-9f : !(t < 1.0f);
}
} // namespace

float InterpolateMixerValue(uint32_t type, float a, float b, float t)
{
    if (a == b)
        return b;
    if (IsMixerCurve(type))
        return a + (b - a) * MixerCurveFactor(type, t);
    if (type == kTransitionJumpAtStart || type == kTransitionJumpAtEnd)
        return MixerJumpReached(type, t) ? b : a;
    return 0.0f;
}

void InterpolateMixerValues(uint32_t type, const float* from, const float* to, float t, float* out, uint32_t count)
{
    if (IsMixerCurve(type))
    {
        // Four values at a time and without a branch, whose guess would fail on every mixed run of
        // settled and moving values: a value whose ends are equal is its end exactly (the sum would
        // give not-a-number for an infinite factor, and +0 going to -0 would stay +0 in it).
        namespace lanes = math::lanes;
        const float factor = MixerCurveFactor(type, t);
        const lanes::Register factors = lanes::splat(factor);
        uint32_t j = 0;
        for (; j + 4 <= count; j += 4)
        {
            const lanes::Register a = lanes::load(from + j), b = lanes::load(to + j);
            const lanes::Register settled = lanes::equal(a, b);
            const lanes::Register moved = lanes::add(a, lanes::mul(lanes::sub(b, a), factors));
            lanes::store(out + j, lanes::bitOr(lanes::bitAnd(settled, b), lanes::bitAndNot(settled, moved)));
        }
        for (; j < count; ++j)
        {
            const float a = from[j], b = to[j];
            out[j] = a == b ? b : a + (b - a) * factor;
        }
        return;
    }
    if (type == kTransitionJumpAtStart || type == kTransitionJumpAtEnd)
    {
        const float* shown = MixerJumpReached(type, t) ? to : from;
        for (uint32_t j = 0; j < count; ++j)
            out[j] = from[j] == to[j] ? to[j] : shown[j];
        return;
    }
    for (uint32_t j = 0; j < count; ++j)
        out[j] = from[j] == to[j] ? to[j] : 0.0f;
}
} // namespace mixer
} // namespace audio
