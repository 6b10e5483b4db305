#include "Runtime/Audio/Mixer/AudioMixerDuckCurve.h"

#include "Runtime/Core/Math/Simd/LanesLog2Exp2.h"

#include <algorithm>
#include <cmath>

namespace audio
{
namespace mixer
{
namespace
{
// 10 log10(2) and log2(10): the curve works in base 2, whose logarithm and power cost half of the
// decimal ones, and the decibels it is written in are taken in and out by these factors.
const float kDecibelsPerOctave = 3.01029995663981f;
const float kOctavesPerDecade = 3.32192809488736f;
} // namespace

DuckCurve MakeDuckCurve(float ratio, float knee, float makeupDecibels)
{
    DuckCurve curve;
    curve.makeup = std::pow(10.0f, makeupDecibels / 20.0f);
    curve.exponent = (1.0f / ratio - 1.0f) / 2.0f;
    curve.below = std::pow(10.0f, -knee / 10.0f);
    curve.above = std::pow(10.0f, knee / 10.0f);
    curve.knee = knee;
    curve.kneeOctaves = curve.exponent * 0.025f / (knee > 0.0f ? knee : 1.0f) * kOctavesPerDecade;
    return curve;
}

// Above the knee level^exponent, inside it 10^(kneeFactor x^2) with x the level in decibels above
// the knee's lower end; both from one base-2 logarithm of the level and one base-2 power.
float DuckCurveGain(const DuckCurve& curve, float level)
{
    if (level < curve.below)
        return curve.makeup;
    const float octaves = std::log2(level);
    if (level >= curve.above)
        return curve.makeup * std::exp2(curve.exponent * octaves);
    const float x = kDecibelsPerOctave * octaves + curve.knee;
    return curve.makeup * std::exp2(curve.kneeOctaves * x * x);
}

namespace
{
namespace lanes = math::lanes;

lanes::Register Select(lanes::Register mask, lanes::Register whenSet, lanes::Register otherwise)
{
    return lanes::bitOr(lanes::bitAnd(mask, whenSet), lanes::bitAndNot(mask, otherwise));
}

// DuckCurveGain of four finite levels, both of its powers worked out and the one that applies kept.
lanes::Register DuckCurveGainLanes(const DuckCurve& curve, lanes::Register level)
{
    const lanes::Register octaves = math::LanesLog2(level);
    const lanes::Register x
        = lanes::add(lanes::mul(lanes::splat(kDecibelsPerOctave), octaves), lanes::splat(curve.knee));
    const lanes::Register insideKnee = lanes::mul(lanes::mul(lanes::splat(curve.kneeOctaves), x), x);
    const lanes::Register aboveKnee = lanes::mul(lanes::splat(curve.exponent), octaves);
    const lanes::Register isAbove
        = lanes::bitAndNot(lanes::greater(lanes::splat(curve.above), level), lanes::equal(level, level));
    const lanes::Register gain = math::LanesExp2(Select(isAbove, aboveKnee, insideKnee));
    const lanes::Register makeup = lanes::splat(curve.makeup);
    return Select(lanes::greater(lanes::splat(curve.below), level), makeup, lanes::mul(makeup, gain));
}

// All ones in the lanes of finite levels: infinities and not-a-number take the one-level form,
// whose library calls know them.
lanes::Register FiniteLevels(lanes::Register level)
{
    return lanes::bitAndNot(lanes::greater(level, lanes::splat(3.4028235e38f)), lanes::equal(level, level));
}
} // namespace

void DuckCurveGains(const DuckCurve& curve, const float* levels, float* gains, size_t count)
{
    size_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const lanes::Register level = lanes::load(levels + i);
        if (lanes::allSet(FiniteLevels(level)))
            lanes::store(gains + i, DuckCurveGainLanes(curve, level));
        else
            for (size_t k = i; k < i + 4; ++k)
                gains[k] = DuckCurveGain(curve, levels[k]);
    }
    if (i < count)
    {
        // The last few levels padded to four with the last of them.
        float tail[4], tailGains[4];
        for (size_t k = 0; k < 4; ++k)
            tail[k] = levels[std::min(i + k, count - 1)];
        DuckCurveGains(curve, tail, tailGains, 4);
        std::copy(tailGains, tailGains + (count - i), gains + i);
    }
}
} // namespace mixer
} // namespace audio
