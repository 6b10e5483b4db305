#include "Runtime/GfxDevice/ImageSize.h"

#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <limits>

namespace
{
int64_t Blocks4(int width, int height)
{
    return static_cast<int64_t>((width + 3) / 4) * ((height + 3) / 4);
}
} // namespace

int64_t CalculateImageSize(int width, int height, TextureFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    const int64_t w = width, h = height;
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return Blocks4(width, height) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
    case kTexFormatASTC_RGB_4x4:
    case kTexFormatASTC_RGBA_4x4:
        return Blocks4(width, height) * 16;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return (std::max<int64_t>(w, 8) * std::max<int64_t>(h, 8) * 4 + 7) / 8;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max<int64_t>(w, 16) * std::max<int64_t>(h, 8) * 2 + 7) / 8;
    case kTexFormatETC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_Signed:
    case kTexFormatETC2_RGB4:
    case kTexFormatETC2_RGB4_A1:
        return (std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4) * 4 + 7) / 8;
    case kTexFormatEAC_RG:
    case kTexFormatEAC_RG_Signed:
    case kTexFormatETC2_RGBA8:
        return std::max<int64_t>(w, 4) * std::max<int64_t>(h, 4);
    case kTexFormatUnnamed21:
        return w * h * 2;
    default:
        break;
    }
    if ((format >= kTexFormatASTC_RGB_5x5 && format <= kTexFormatASTC_RGB_12x12)
        || (format >= kTexFormatASTC_RGBA_5x5 && format <= kTexFormatASTC_RGBA_12x12))
    {
        const int edge = GetCompressedBlockEdge(format);
        return DivideRoundingUp(width, edge) * DivideRoundingUp(height, edge) * 16;
    }
    return h * w * GetBytesFromTextureFormat(format);
}

int GetCompressedBlockEdge(TextureFormat format)
{
    static const int kEdges[] = { 4, 5, 6, 8, 10, 12 };
    if ((format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGB_12x12)
        || (format >= kTexFormatASTC_RGBA_4x4 && format <= kTexFormatASTC_RGBA_12x12))
        return kEdges[(format - kTexFormatASTC_RGB_4x4) % 6];
    return 4;
}

int64_t CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format)
{
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return CalculateImageSize(width, height, format);
}

int CalculateMipMapCount3D(int width, int height, int depth)
{
    const int largest = std::max(width, std::max(height, depth));
    return 1 + HighestBit(static_cast<uint32_t>(std::max(largest, 0)));
}

int64_t CalculateImageMipLevelSize(int width, int height, TextureFormat format, int level)
{
    const int shift = std::min(std::max(level, 0), 31);
    return CalculateImageSize(std::max(1, width >> shift), std::max(1, height >> shift), format);
}

int64_t CalculateMipMapOffset(int width, int height, TextureFormat format, int level)
{
    if (width == 0 || height == 0)
        return 0;
    int64_t offset = 0;
    for (int l = 0; l < level; ++l)
        offset += CalculateImageMipLevelSize(width, height, format, l);
    return offset;
}

int64_t CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

bool FitsImageSize(int64_t size)
{
    return size >= 0 && size <= std::numeric_limits<int32_t>::max();
}
