#include "Runtime/GfxDevice/TextureFormat.h"

namespace
{
// Indexed by format value 0 to 61.
const uint8_t kBytesPerPixel[kTexFormatTotalCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 2, 4, 8, 4, 8, // 10-19
    16, 2, 0, 12, 0, 0, 0, 0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 30-39
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 40-49
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // 50-59
    0, 0 // 60-61
};

// A display name per value 0 to 61; null where the value has none.
const char* const kFormatNames[kTexFormatTotalCount] = {
    nullptr,
    "Alpha 8",
    "ARGB 16 bit",
    "RGB 24 bit",
    "RGBA 32 bit",
    "ARGB 32 bit",
    "ARGB float",
    "RGB 16 bit",
    "BGR 24 bit",
    "Alpha 16 bit",
    "RGB Compressed DXT1",
    "RGBA Compressed DXT3",
    "RGBA Compressed DXT5",
    "RGBA 16 bit",
    "BGRA 32 bit",
    "R Half",
    "RG Half",
    "RGBA Half",
    "R FLoat",
    "RG Float",
    "RGBA Float",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "RGB Crunched DXT1",
    "RGBA Crunched DXT5",
    "RGB Compressed PVRTC 2 bits",
    "RGBA Compressed PVRTC 2 bits",
    "RGB Compressed PVRTC 4 bits",
    "RGBA Compressed PVRTC 4 bits",
    "RGB Compressed ETC 4 bits",
    "RGB Compressed ATC 4 bits",
    "RGBA Compressed ATC 8 bits",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "11-bit R Compressed EAC 4 bit",
    "11-bit signed R Compressed EAC 4 bit",
    "11-bit RG Compressed EAC 8 bit",
    "11-bit signed RG Compressed EAC 8 bit",
    "RGB Compressed ETC2 4 bits",
    "RGB + 1-bit Alpha Compressed ETC2 4 bits",
    "RGBA Compressed ETC2 8 bits",
    "RGB Compressed ASTC 4x4 block",
    "RGB Compressed ASTC 5x5 block",
    "RGB Compressed ASTC 6x6 block",
    "RGB Compressed ASTC 8x8 block",
    "RGB Compressed ASTC 10x10 block",
    "RGB Compressed ASTC 12x12 block",
    "RGBA Compressed ASTC 4x4 block",
    "RGBA Compressed ASTC 5x5 block",
    "RGBA Compressed ASTC 6x6 block",
    "RGBA Compressed ASTC 8x8 block",
    "RGBA Compressed ASTC 10x10 block",
    "RGBA Compressed ASTC 12x12 block",
    nullptr,
    nullptr,
};

bool InRange(TextureFormat format, int first, int last)
{
    return format >= first && format <= last;
}

constexpr TextureFormatChannel Field(uint32_t bits, uint32_t shift)
{
    return { bits, shift, bits == 0 ? 0u : ((1u << bits) - 1u) << shift };
}

constexpr TextureFormatChannel Component(uint32_t index)
{
    return { 1, index, 1u << index };
}

constexpr TextureFormatChannel kAbsent = { 0, 0, 0 };

// Layouts: integer, float, half, bytes, then luminance, alpha, red, green, blue.
constexpr TextureFormatInfo kAlpha8Info = { 1, 0, 0, 1, kAbsent, Field(8, 0), kAbsent, kAbsent, kAbsent };
constexpr TextureFormatInfo kARGB4444Info
    = { 1, 0, 0, 2, kAbsent, Field(4, 12), Field(4, 8), Field(4, 4), Field(4, 0) };
constexpr TextureFormatInfo kRGB24Info = { 1, 0, 0, 3, kAbsent, kAbsent, Field(8, 0), Field(8, 8), Field(8, 16) };
constexpr TextureFormatInfo kRGBA32Info = { 1, 0, 0, 4, kAbsent, Field(8, 24), Field(8, 0), Field(8, 8), Field(8, 16) };
constexpr TextureFormatInfo kARGB32Info = { 1, 0, 0, 4, kAbsent, Field(8, 0), Field(8, 8), Field(8, 16), Field(8, 24) };
constexpr TextureFormatInfo kRGB565Info = { 1, 0, 0, 2, kAbsent, kAbsent, Field(5, 11), Field(6, 5), Field(5, 0) };
constexpr TextureFormatInfo kBGR24Info = { 1, 0, 0, 3, kAbsent, kAbsent, Field(8, 16), Field(8, 8), Field(8, 0) };
constexpr TextureFormatInfo kRGBA4444Info
    = { 1, 0, 0, 2, kAbsent, Field(4, 0), Field(4, 12), Field(4, 8), Field(4, 4) };
constexpr TextureFormatInfo kBGRA32Info = { 1, 0, 0, 4, kAbsent, Field(8, 24), Field(8, 16), Field(8, 8), Field(8, 0) };
constexpr TextureFormatInfo kABGR32Info = { 1, 0, 0, 4, kAbsent, Field(8, 0), Field(8, 24), Field(8, 16), Field(8, 8) };
constexpr TextureFormatInfo kARGBFloatInfo
    = { 0, 1, 0, 16, kAbsent, Component(0), Component(1), Component(2), Component(3) };
constexpr TextureFormatInfo kRFloatInfo = { 0, 1, 0, 4, kAbsent, kAbsent, Component(0), kAbsent, kAbsent };
constexpr TextureFormatInfo kRGFloatInfo = { 0, 1, 0, 8, kAbsent, kAbsent, Component(0), Component(1), kAbsent };
constexpr TextureFormatInfo kRGBAFloatInfo
    = { 0, 1, 0, 16, kAbsent, Component(3), Component(0), Component(1), Component(2) };
constexpr TextureFormatInfo kRGBFloatInfo = { 0, 1, 0, 12, kAbsent, kAbsent, Component(0), Component(1), Component(2) };
constexpr TextureFormatInfo kRHalfInfo = { 0, 0, 1, 2, kAbsent, kAbsent, Component(0), kAbsent, kAbsent };
constexpr TextureFormatInfo kRGHalfInfo = { 0, 0, 1, 4, kAbsent, kAbsent, Component(0), Component(1), kAbsent };
constexpr TextureFormatInfo kRGBAHalfInfo
    = { 0, 0, 1, 8, kAbsent, Component(3), Component(0), Component(1), Component(2) };
} // namespace

int GetBytesFromTextureFormat(TextureFormat format)
{
    if (format >= 0 && format < kTexFormatTotalCount)
        return kBytesPerPixel[format];
    if (format == kTexFormatABGR32)
        return GetTextureFormatInfo(format)->bytesPerPixel;
    if (format == kTexFormatLuminance8)
        return 1;
    return 0;
}

int GetBytesForOnePixel(TextureFormat format)
{
    return IsAnyCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesFromTextureFormat(format);
}

int GetMaxBytesPerPixel(TextureFormat)
{
    return 16;
}

bool IsValidTextureFormat(TextureFormat format)
{
    return InRange(format, 1, 22) || InRange(format, 30, 36) || InRange(format, 41, 61);
}

bool IsAnyCompressedTextureFormat(TextureFormat format)
{
    return InRange(format, 10, 12) || InRange(format, 28, 36) || InRange(format, 41, 59);
}

bool HasAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 17:
    case 20:
    case 31:
    case 33:
    case 36:
    case 46:
    case 47:
        return true;
    default:
        return InRange(format, 54, 59);
    }
}

bool IsAlphaOnlyTextureFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8;
}

bool IsHalfTextureFormat(TextureFormat format)
{
    return InRange(format, 15, 17);
}

bool IsFloatTextureFormat(TextureFormat format)
{
    return format == kTexFormatARGBFloat || InRange(format, 18, 20) || format == kTexFormatRGBFloat;
}

int GetTextureSizeAllowedMultiple(TextureFormat format)
{
    return InRange(format, 10, 12) || InRange(format, 34, 36) || InRange(format, 41, 47) ? 4 : 1;
}

int GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 16;
    if (format == kTexFormatPVRTC_RGB4 || format == kTexFormatPVRTC_RGBA4)
        return 8;
    return GetTextureSizeAllowedMultiple(format);
}

int GetMinimumTextureMipWidthForFormat(TextureFormat format)
{
    return GetMinimumTextureMipSizeForFormat(format);
}

int GetMinimumTextureMipHeightForFormat(TextureFormat format)
{
    if (format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2)
        return 8;
    return GetMinimumTextureMipSizeForFormat(format);
}

TextureFormat ConvertToAlphaTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return kTexFormatARGB32;
    case kTexFormatRGB565:
    case kTexFormatETC_RGB4:
        return kTexFormatARGB4444;
    case kTexFormatDXT1:
        return kTexFormatDXT5;
    case kTexFormatPVRTC_RGB2:
        return kTexFormatPVRTC_RGBA2;
    case kTexFormatPVRTC_RGB4:
        return kTexFormatPVRTC_RGBA4;
    case kTexFormatATC_RGB4:
        return kTexFormatATC_RGBA8;
    case kTexFormatETC2_RGB4:
        return kTexFormatETC2_RGBA8;
    default:
        return format;
    }
}

const char* GetTextureFormatString(TextureFormat format)
{
    if (format >= 0 && format < kTexFormatTotalCount && kFormatNames[format] != nullptr)
        return kFormatNames[format];
    return "Unsupported";
}

const char* GetCompressionTypeString(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
        return "DXT1";
    case kTexFormatDXT3:
        return "DXT3";
    case kTexFormatDXT5:
        return "DXT5";
    case kTexFormatDXT1Crunched:
    case kTexFormatDXT5Crunched:
        return "Crunch";
    case kTexFormatETC_RGB4:
        return "ETC1";
    case kTexFormatATC_RGB4:
    case kTexFormatATC_RGBA8:
        return "ATC";
    default:
        break;
    }
    if (InRange(format, 30, 33))
        return "PVRTC";
    if (InRange(format, 41, 44))
        return "EAC";
    if (InRange(format, 45, 47))
        return "ETC2";
    if (InRange(format, 48, 59))
        return "ASTC";
    return "Uncompressed";
}

const TextureFormatInfo* GetTextureFormatInfo(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return &kAlpha8Info;
    case kTexFormatARGB4444:
        return &kARGB4444Info;
    case kTexFormatRGB24:
        return &kRGB24Info;
    case kTexFormatARGB32:
        return &kARGB32Info;
    case kTexFormatRGB565:
        return &kRGB565Info;
    case kTexFormatBGR24:
        return &kBGR24Info;
    case kTexFormatRGBA4444:
        return &kRGBA4444Info;
    case kTexFormatBGRA32:
        return &kBGRA32Info;
    case kTexFormatABGR32:
        return &kABGR32Info;
    case kTexFormatARGBFloat:
        return &kARGBFloatInfo;
    case kTexFormatRFloat:
        return &kRFloatInfo;
    case kTexFormatRGFloat:
        return &kRGFloatInfo;
    case kTexFormatRGBAFloat:
        return &kRGBAFloatInfo;
    case kTexFormatRGBFloat:
        return &kRGBFloatInfo;
    case kTexFormatRHalf:
        return &kRHalfInfo;
    case kTexFormatRGHalf:
        return &kRGHalfInfo;
    case kTexFormatRGBAHalf:
        return &kRGBAHalfInfo;
    default:
        return &kRGBA32Info;
    }
}

bool IsDepthRTFormat(RenderTextureFormat format)
{
    return format == 1 || format == 3;
}

bool IsHalfRTFormat(RenderTextureFormat format)
{
    return format == 2 || format == 13 || format == 15 || IsDepthRTFormat(format);
}

bool IsFloatRTFormat(RenderTextureFormat format)
{
    return format == 11 || format == 12 || format == 14;
}

const char* GetTextureColorSpaceString(TextureColorSpace colorSpace)
{
    switch (colorSpace)
    {
    case kTexColorSpaceLinear:
        return "Linear";
    case kTexColorSpaceSRGB:
        return "sRGB";
    case kTexColorSpaceSRGBXenon:
        return "sRGB (Xenon)";
    default:
        return "Unsupported";
    }
}

TextureColorSpace ColorSpaceToTextureColorSpace(int buildTarget, ColorSpace colorSpace)
{
    if (colorSpace != kGammaColorSpace)
        return kTexColorSpaceLinear;
    return buildTarget == 11 ? kTexColorSpaceSRGBXenon : kTexColorSpaceSRGB;
}

ColorSpace TextureColorSpaceToColorSpace(TextureColorSpace colorSpace)
{
    return colorSpace == kTexColorSpaceLinear ? kLinearColorSpace : kGammaColorSpace;
}
