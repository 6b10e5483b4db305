#include "Runtime/Core/Math/Color.h"

ColorRGBAf DecodeRGBM(const ColorRGBA32& c, float range)
{
    float m = static_cast<float>(range * c.a / 65025.0);
    return ColorRGBAf(c.r * m, c.g * m, c.b * m, 1.0f);
}

ColorRGBA32 EncodeRGBM(const ColorRGBAf& c, float range)
{
    float inverseRange = 1.0f / range;
    float r = c.r * inverseRange;
    float g = c.g * inverseRange;
    float b = c.b * inverseRange;
    float largestRG = r > g ? r : g;
    float largestB = b > 0.02f ? b : 0.02f;
    float m = (largestRG > largestB ? largestRG : largestB) * 255.0f;
    float h = std::ceil(m) / 255.0f;
    return ColorRGBA32(static_cast<std::uint8_t>(NormalizedToByte(r / h)),
        static_cast<std::uint8_t>(NormalizedToByte(g / h)), static_cast<std::uint8_t>(NormalizedToByte(b / h)),
        static_cast<std::uint8_t>(NormalizedToByte(h)));
}

std::uint32_t DecodeRGBMChannel(std::uint32_t word, std::uint32_t multiplier, std::uint32_t mask, int shift)
{
    std::uint32_t v = ((word & mask) >> shift) * multiplier / 510u;
    return (v < 255u ? v : 255u) << shift;
}
