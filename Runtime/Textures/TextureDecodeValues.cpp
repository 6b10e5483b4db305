#include "Runtime/Textures/TextureDecodeValues.h"

#include "Runtime/Core/Math/ColorSpace.h"

namespace
{
enum UsageMode
{
    kUsageDefault = 0,
    kUsageLightmapDoubleLDR = 1,
    kUsageLightmapRGBM = 2,
    kUsageNormalmapDXT5nm = 3,
    kUsageNormalmapPlain = 4,
    kUsageRGBMEncoded = 5,
    kUsageAlwaysPadded = 6,
    kUsageDoubleLDR = 7
};

// 2 raised to 2.2 and 5 raised to 2.2: the double-LDR and RGBM ranges in linear space.
const float kDoubleLDRLinear = 4.594794f;
const float kRGBMLinear = 34.493244f;
} // namespace

Vector4f GetTextureDecodeValues(int usageMode, int colorSpaceFlag)
{
    switch (usageMode)
    {
    case kUsageLightmapDoubleLDR:
    case kUsageDoubleLDR:
        return colorSpaceFlag != 0 ? Vector4f(kDoubleLDRLinear, 0.01f, 0, 0) : Vector4f(2, 0.01f, 0, 0);
    case kUsageLightmapRGBM:
    case kUsageRGBMEncoded:
        return colorSpaceFlag != 0 ? Vector4f(kRGBMLinear, 2.2f, 0, 0) : Vector4f(5, 1, 0, 0);
    case kUsageNormalmapPlain:
        return Vector4f(2, 0.01f, -1, 0);
    default:
        return Vector4f(1, 0.01f, 0, 0);
    }
}

Vector4f GetTextureDecodeValuesWithIntensity(int usageMode, int colorSpaceFlag, float intensity)
{
    switch (usageMode)
    {
    case kUsageLightmapDoubleLDR:
    case kUsageDoubleLDR:
        return GetTextureDecodeValuesWithIntensity(kUsageDefault, colorSpaceFlag, intensity * 2);
    case kUsageLightmapRGBM:
    case kUsageRGBMEncoded:
        return colorSpaceFlag != 0 ? Vector4f(GammaToLinearSpace(intensity) * kRGBMLinear, 2.2f, 0, 0)
                                   : Vector4f(5 * intensity, 1, 0, 0);
    case kUsageNormalmapPlain:
        return Vector4f(2, 0.01f, -1, 0);
    case kUsageDefault:
        return Vector4f(colorSpaceFlag != 0 ? GammaToLinearSpace(intensity) : intensity, 0.01f, 0, 0);
    default:
        return Vector4f(1, 0.01f, 0, 0);
    }
}
