#pragma once

#include <cstddef>

// The duck volume's gain curve: a gain of 1 below its knee, a soft knee of a squared decibel term, then
// the ratio's power law, times the make-up gain, for a detector level (the side chain's mean
// square scaled by the threshold).
namespace audio
{
namespace mixer
{
// The parts of the curve that depend only on its parameters, worked out once a block instead of
// once a sample.
struct DuckCurve
{
    float makeup;
    float exponent;
    float below;
    float above;
    float knee;
    // The knee's power of ten as a power of two: 10^(k x^2) is 2^(k log2(10) x^2).
    float kneeOctaves;
};

DuckCurve MakeDuckCurve(float ratio, float knee, float makeupDecibels);
// One level's gain, through the library's logarithm and power.
float DuckCurveGain(const DuckCurve& curve, float level);
// The gains of count levels, four at a time in lanes; they agree with DuckCurveGain to a few units
// in the last place, and are DuckCurveGain's own for levels that are not finite.
void DuckCurveGains(const DuckCurve& curve, const float* levels, float* gains, size_t count);
} // namespace mixer
} // namespace audio
