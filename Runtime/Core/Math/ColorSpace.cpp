#include "Runtime/Core/Math/ColorSpace.h"

#include <atomic>

// Written by whichever thread asks first; every writer stores the same value during a run.
static std::atomic<int> s_CachedColorSpace { kUninitializedColorSpace };
static std::atomic<ValidatedColorSpaceQuery> s_ColorSpaceQuery { nullptr };

void SetValidatedColorSpaceQuery(ValidatedColorSpaceQuery query)
{
    s_ColorSpaceQuery.store(query, std::memory_order_relaxed);
}

ValidatedColorSpaceQuery GetValidatedColorSpaceQuery()
{
    return s_ColorSpaceQuery.load(std::memory_order_relaxed);
}

int GetActiveColorSpace()
{
    ValidatedColorSpaceQuery query = s_ColorSpaceQuery.load(std::memory_order_relaxed);
    int colorSpace = kUninitializedColorSpace;
    if (query == nullptr || !query(colorSpace))
        return kUninitializedColorSpace;
    s_CachedColorSpace.store(colorSpace, std::memory_order_relaxed);
    return colorSpace;
}

int GetCachedActiveColorSpace()
{
    return s_CachedColorSpace.load(std::memory_order_relaxed);
}

void SetActiveColorSpaceForTests(int colorSpace)
{
    s_CachedColorSpace.store(colorSpace, std::memory_order_relaxed);
}

float GammaToLinearSpace(float x)
{
    if (x <= 0.04045f)
        return x / 12.92f;
    if (x < 1.0f)
        return std::pow((x + 0.055f) / 1.055f, 2.4f);
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

float LinearToGammaSpace(float x)
{
    if (x <= 0.0f)
        return 0.0f;
    if (x <= 0.0031308f)
        return 12.92f * x;
    if (x < 1.0f)
        return 1.055f * std::pow(x, 0.41666667f) - 0.055f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454547f);
}

float GammaToLinearSpaceXenon(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x < 0.25f)
        return x * 0.25f;
    if (x < 0.375f)
        return 0.0625f + (x - 0.25f) * 0.5f;
    if (x < 0.75f)
        return 0.125f + (x - 0.375f);
    if (x < 1.0f)
        return 0.5f + (x - 0.75f) * 2.0f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 2.2f);
}

float LinearToGammaSpaceXenon(float x)
{
    if (x < 0.0f)
        return 0.0f;
    if (x < 0.0625f)
        return 4.0f * x;
    if (x < 0.125f)
        return 0.25f + (x - 0.0625f) * 2.0f;
    if (x < 0.5f)
        return 0.375f + (x - 0.125f);
    if (x < 1.0f)
        return 0.75f + (x - 0.5f) * 0.5f;
    if (x == 1.0f)
        return 1.0f;
    return std::pow(x, 0.45454547f);
}

template<float (*Curve)(float)>
static ColorRGBAf ApplyToRGB(const ColorRGBAf& c)
{
    return ColorRGBAf(Curve(c.r), Curve(c.g), Curve(c.b), c.a);
}

ColorRGBAf GammaToLinearSpace(const ColorRGBAf& c)
{
    return ApplyToRGB<GammaToLinearSpace>(c);
}
ColorRGBAf LinearToGammaSpace(const ColorRGBAf& c)
{
    return ApplyToRGB<LinearToGammaSpace>(c);
}
ColorRGBAf GammaToLinearSpaceXenon(const ColorRGBAf& c)
{
    return ApplyToRGB<GammaToLinearSpaceXenon>(c);
}
ColorRGBAf LinearToGammaSpaceXenon(const ColorRGBAf& c)
{
    return ApplyToRGB<LinearToGammaSpaceXenon>(c);
}

float GammaToActiveColorSpace(float x)
{
    return GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(x) : x;
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& c)
{
    return GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(c) : c;
}
