#include "Runtime/Audio/Mixer/AudioMixerValues.h"

#include "Runtime/Core/Math/Simd/Lanes.h"

#include <cmath>
#include <cstddef>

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

namespace
{
// One value of the array form, the one-value form's rule with the curve already taken.
template<typename Value>
void InterpolateOneMixerValue(uint32_t j, const float* from, const float* to, const float* previous, float* kept,
    float* out, bool* changed, Value value)
{
    const float replaced = previous[j];
    kept[j] = replaced;
    const float a = from[j], b = to[j];
    out[j] = a == b ? b : value(a, b, j);
    changed[j] = out[j] != replaced;
}
} // namespace

void InterpolateMixerValues(uint32_t type, const float* from, const float* to, float t, const float* previous,
    float* kept, float* out, bool* changed, uint32_t count)
{
    if (IsMixerCurve(type))
    {
        // Sixteen values at a time, so their flags make one store, and without a branch, whose
        // guess would fail on every mixed run of settled and moving values: a value whose ends are
        // equal is its end exactly (the sum would give not-a-number for an infinite factor, and +0
        // going to -0 would stay +0 in it). Each group of four reads the values it replaces before
        // it writes, so previous may be out.
        namespace lanes = math::lanes;
        const float factor = MixerCurveFactor(type, t);
        const lanes::Register factors = lanes::splat(factor);
        // Indices as wide as a pointer: 32-bit ones would be widened again at every access.
        size_t j = 0;
        for (; j + 16 <= count; j += 16)
        {
            lanes::Register differs[4];
            for (size_t quarter = 0; quarter < 4; ++quarter)
            {
                const size_t k = j + 4 * quarter;
                const lanes::Register replaced = lanes::load(previous + k);
                lanes::store(kept + k, replaced);
                const lanes::Register a = lanes::load(from + k), b = lanes::load(to + k);
                const lanes::Register settled = lanes::equal(a, b);
                const lanes::Register moved = lanes::add(a, lanes::mul(lanes::sub(b, a), factors));
                const lanes::Register value = lanes::bitOr(lanes::bitAnd(settled, b), lanes::bitAndNot(settled, moved));
                lanes::store(out + k, value);
                differs[quarter] = lanes::notEqual(value, replaced);
            }
            lanes::storeBools(changed + j, differs[0], differs[1], differs[2], differs[3]);
        }
        for (; j < count; ++j)
            InterpolateOneMixerValue(uint32_t(j), from, to, previous, kept, out, changed,
                [factor](float a, float b, uint32_t) { return a + (b - a) * factor; });
        return;
    }
    if (type == kTransitionJumpAtStart || type == kTransitionJumpAtEnd)
    {
        const float* shown = MixerJumpReached(type, t) ? to : from;
        for (uint32_t j = 0; j < count; ++j)
            InterpolateOneMixerValue(
                j, from, to, previous, kept, out, changed, [shown](float, float, uint32_t k) { return shown[k]; });
        return;
    }
    for (uint32_t j = 0; j < count; ++j)
        InterpolateOneMixerValue(
            j, from, to, previous, kept, out, changed, [](float, float, uint32_t) { return 0.0f; });
}

} // namespace mixer
} // namespace audio
