#include "Runtime/Audio/Mixer/AudioMixerValues.h"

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
        const float factor = MixerCurveFactor(type, t);
        for (uint32_t j = 0; j < count; ++j)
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
