#include "Runtime/Textures/BuiltinTextureTexels.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Textures/LightAttenuation.h"

#include <algorithm>
#include <cmath>

namespace
{
const float kBuiltinTwoPi = 6.2831855f;

// The order in which a 4 x 4 cell fills; 9 never fills below the middle layer.
const uint8_t kDitherPattern[builtintex::kDitherLayerTexels] = { 0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5 };
} // namespace

namespace builtintex
{
uint8_t HaloTexel(int x, int y, int width, int height)
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    const float dy = (static_cast<float>(y - halfHeight) + 0.5f) / static_cast<float>(halfHeight);
    const float dx = (static_cast<float>(x - halfWidth) + 0.5f) / static_cast<float>(halfWidth);
    const float r = dx * dx + dy * dy;
    return static_cast<uint8_t>(NormalizedToByte(1.0f - std::min(r, 1.0f)));
}

float AttenuationValue(int x, int width)
{
    return LightAttenuateNormalized(static_cast<float>(x) / static_cast<float>(width));
}

float NHxRoughnessValue(int x, int y, int width, int height)
{
    const float n = std::pow(static_cast<float>(x) / static_cast<float>(width - 1), 0.25f);
    const float r = static_cast<float>(y) / (static_cast<float>(height) - 0.5f);
    const float exponent = 10.0f / std::log2(0.03f + (1.0f - r) * 0.968f);
    const float p = exponent * exponent * 0.25f;
    float v = std::pow(n, p) * ((p + 2.0f) / kBuiltinTwoPi) / 445.72195f;
    v = LinearToGammaSpace(std::min(std::max(v, 0.0f), 1.0f));
    if (r <= 0.05f && x >= width - 1)
        v *= r / 0.05f;
    return v;
}

ColorRGBA32 RandomRotationTexel(Rand& random)
{
    const float angle = static_cast<float>(random.Get() & 0x7FFFFFu) * (1.0f / 8388608.0f) * kBuiltinTwoPi;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const uint8_t red = static_cast<uint8_t>(NormalizedToByte(0.5f + 0.5f * c));
    return ColorRGBA32(red, static_cast<uint8_t>(NormalizedToByte(0.5f - 0.5f * s)),
        static_cast<uint8_t>(NormalizedToByte(0.5f + 0.5f * s)), red);
}

void FillDitherLayers(uint8_t layers[kDitherLayerCount * kDitherLayerTexels])
{
    for (int layer = 0; layer < kDitherLayerCount / 2; ++layer)
    {
        uint8_t* lower = layers + layer * kDitherLayerTexels;
        uint8_t* upper = layers + (kDitherLayerCount - 1 - layer) * kDitherLayerTexels;
        for (int texel = 0; texel < kDitherLayerTexels; ++texel)
        {
            lower[texel] = kDitherPattern[texel] < layer ? 255 : 0;
            upper[texel] = static_cast<uint8_t>(255 - lower[texel]);
        }
    }
}
} // namespace builtintex
