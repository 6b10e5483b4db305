#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Utilities/StoredValue.h"
// Names the gradient's stored type for every transfer.
#include "Runtime/Mono/MirroredNativeClasses.h"

#include <algorithm>
#include <cstdint>

enum MinMaxGradientState
{
    kMMGColor = 0,
    kMMGGradient = 1,
    kMMGRandomBetweenTwoColors = 2,
    kMMGRandomBetweenTwoGradients = 3
};

// A particle colour: one colour, a gradient over normalised time, or a random blend of two colours
// or two gradients.
struct MinMaxGradient
{
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    std::int16_t minMaxState;

    MinMaxGradient();

    // The maximum gradient's form, and in mode 3 the minimum's too.
    void InitializeOptimized(OptimizedGradient& maxOut, OptimizedGradient& minOut) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        // A mode outside the enumeration would blend a minimum gradient that is never prepared:
        // it loads as the default single colour.
        if (transfer.IsReading())
            minMaxState = StoredInRangeOr<std::int16_t>(
                minMaxState, kMMGColor, kMMGRandomBetweenTwoGradients, kMMGColor, "Particle gradient mode");
    }
};

// randomByte weighs the blend of the two random modes, 0 to 255.
ColorRGBA32 Evaluate(const MinMaxGradient& gradient, float t, std::uint32_t randomByte);

// Fixed-point evaluation of a flattened gradient; white without keys. Inline: the colour module
// evaluates it once per particle.
inline ColorRGBA32 EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t)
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
