#include "Modules/ParticleSystem/MinMaxGradient.h"

#include <algorithm>

MinMaxGradient::MinMaxGradient()
    : minColor(255, 255, 255, 255)
    , maxColor(255, 255, 255, 255)
    , minMaxState(kMMGColor)
{
}

void MinMaxGradient::InitializeOptimized(OptimizedGradient& maxOut, OptimizedGradient& minOut) const
{
    maxGradient.InitializeOptimized(maxOut);
    if (minMaxState == kMMGRandomBetweenTwoGradients)
        minGradient.InitializeOptimized(minOut);
}

ColorRGBA32 Evaluate(const MinMaxGradient& gradient, float t, std::uint32_t randomByte)
{
    const int weight = static_cast<int>(randomByte & 0xFFu);
    switch (gradient.minMaxState)
    {
    case kMMGColor:
        return gradient.maxColor;
    case kMMGGradient:
        return gradient.maxGradient.Evaluate(t);
    case kMMGRandomBetweenTwoColors:
        return Lerp(gradient.minColor, gradient.maxColor, weight);
    default:
        return Lerp(gradient.minGradient.Evaluate(t), gradient.maxGradient.Evaluate(t), weight);
    }
}
