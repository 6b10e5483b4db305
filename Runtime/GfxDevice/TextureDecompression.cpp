#include "Runtime/GfxDevice/TextureDecompression.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/DXTDecompression.h"
#include "Runtime/GfxDevice/ETCDecompression.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/PVRTCDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>

bool NeedToDecompressTextureFormat(TextureFormat format)
{
    if (!IsAnyCompressedTextureFormat(format) || format < 0 || format >= kTexFormatTotalCount)
        return false;
    return !GetGraphicsCaps().supportsTextureFormat[format];
}

void PrintWarningAboutDecompressingTexture(TextureFormat format)
{
    const char* family = nullptr;
    if (format >= 10 && format <= 12)
        family = "DXT";
    else if (format == 28 || format == 29)
        family = "Crunch";
    else if (format >= 30 && format <= 33)
        family = "PVRTC";
    else if (format == 34)
        family = "ETC";
    else if (format == 35 || format == 36)
        family = "ATC";
    else if (format >= 41 && format <= 44)
        family = "EAC";
    else if (format >= 45 && format <= 47)
        family = "ETC2";
    else if (format >= 48 && format <= 59)
        family = "ASTC";
    if (family != nullptr)
        printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    else
        printf_console("WARNING: Compressed texture format (%d) is not supported, decompressing texture\n", format);
}

bool CanDecompressTextureFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB4:
    case kTexFormatETC2_RGB4_A1:
    case kTexFormatETC2_RGBA8:
        return true;
    default:
        return false;
    }
}

namespace
{
bool IsTwoBitPVRTC(TextureFormat format)
{
    return format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
}

bool IsPVRTCFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

bool IsDXTFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}
} // namespace

int64_t GetDecompressionSourceSize(TextureFormat format, int width, int height)
{
    if (!CanDecompressTextureFormat(format) || width < 1 || height < 1)
        return 0;
    if (IsPVRTCFormat(format))
        return std::max(
            GetPVRTCDataSize(width, height, IsTwoBitPVRTC(format)), CalculateImageSize(width, height, format));
    const int64_t blocks = static_cast<int64_t>((width + 3) / 4) * ((height + 3) / 4);
    const bool sixteenByteBlocks
        = format == kTexFormatDXT3 || format == kTexFormatDXT5 || format == kTexFormatETC2_RGBA8;
    const int blockBytes = sixteenByteBlocks ? 16 : 8;
    return std::max(blocks * blockBytes, CalculateImageSize(width, height, format));
}

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    const int blocksAcross = (width + 3) / 4;
    const int blocksDown = (height + 3) / 4;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(destination);
    const uint8_t* from = reinterpret_cast<const uint8_t*>(source);
    switch (format)
    {
    case kTexFormatDXT1:
        DecompressDXT1(blocksAcross, blocksDown, destinationWidth, source, destination);
        return true;
    case kTexFormatDXT3:
        DecompressDXT3(blocksAcross, blocksDown, destinationWidth, source, destination);
        return true;
    case kTexFormatDXT5:
        DecompressDXT5(blocksAcross, blocksDown, destinationWidth, source, destination);
        return true;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return DecompressPVRTC(from, width, height, destinationWidth, IsTwoBitPVRTC(format), destination);
    case kTexFormatETC_RGB4:
    case kTexFormatETC2_RGB4:
        DecompressETC2_RGB8(bytes, from, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatETC2_RGB4_A1:
        DecompressETC2_RGB8_A1(bytes, from, width, height, destinationWidth, destinationHeight);
        return true;
    case kTexFormatETC2_RGBA8:
        DecompressETC2_RGBA8(bytes, from, width, height, destinationWidth, destinationHeight);
        return true;
    default:
        return false;
    }
}

bool DecompressNativeTextureFormatWithMipLevel(TextureFormat format, int width, int height, int mipLevel,
    const uint32_t* source, int destinationWidth, int destinationHeight, uint32_t* destination)
{
    (void)mipLevel;
    return DecompressNativeTextureFormat(
        format, width, height, source, destinationWidth, destinationHeight, destination);
}

bool DecompressTextureFormatChecked(TextureFormat format, int width, int height, const void* source, size_t sourceBytes,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    if (source == nullptr || destination == nullptr || width < 1 || height < 1 || destinationWidth < 1
        || destinationHeight < 1)
        return false;
    const int64_t needed = GetDecompressionSourceSize(format, width, height);
    if (needed <= 0 || static_cast<uint64_t>(needed) > sourceBytes)
        return false;
    // DXT writes whole blocks at the destination's pitch; PVRTC writes width x height.
    if (IsDXTFormat(format) && (destinationWidth < (width + 3) / 4 * 4 || destinationHeight < (height + 3) / 4 * 4))
        return false;
    if (IsPVRTCFormat(format) && (destinationWidth < width || destinationHeight < height))
        return false;
    // The decoders read whole 32-bit words only through byte pointers, so any alignment works.
    return DecompressNativeTextureFormat(
        format, width, height, static_cast<const uint32_t*>(source), destinationWidth, destinationHeight, destination);
}
