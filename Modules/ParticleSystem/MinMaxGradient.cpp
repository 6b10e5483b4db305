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

ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t)
{
    const int count = std::min(gradient.count, 16);
    if (count <= 0)
        return ColorRGBA32(255, 255, 255, 255);
    std::uint32_t w = NormalizedToWord(t);
    w = std::max(w, gradient.times[0]);
    w = std::min(w, gradient.times[count - 1]);
    for (int i = 1; i < count; ++i)
    {
        if (gradient.times[i] >= w)
        {
            const std::uint32_t f = ((w - gradient.times[i - 1]) * gradient.factors[i]) >> 16;
            return Lerp(gradient.colors[i - 1], gradient.colors[i], static_cast<int>(f));
        }
    }
    return ColorRGBA32(255, 255, 255, 255);
}
