#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

#include <algorithm>
#include <cstring>

namespace
{
// Swizzle mode 2: single-channel formats are emulated with texture swizzles.
const int kSwizzleEmulation = 2;

bool IsDesktopLevel(GfxDeviceLevelGL level)
{
    return level >= kGfxLevelCore32 && level <= kGfxLevelCore45;
}

void BindForUpload(ApiGLES* api, unsigned texture, TextureDimension dimension)
{
    if (g_DeviceStateGLES != nullptr)
        gles::SetTexture(*g_DeviceStateGLES, texture, dimension, 0, kBuiltinSamplerNone);
    else
        api->BindTexture(0, texture, dimension);
}

// One slice after another, from the source format into the upload format.
void ConvertSlices(const uint8_t* source, TextureFormat format, uint8_t* destination, TextureFormat uploadFormat,
    int width, int height, int slices)
{
    for (int slice = 0; slice < slices; ++slice)
    {
        ImageReference from(
            width, height, GetRowBytesFromWidthAndFormat(width, format), format, const_cast<uint8_t*>(source));
        ImageReference to(width, height, GetRowBytesFromWidthAndFormat(width, uploadFormat), uploadFormat, destination);
        to.BlitImage(from);
        source += CalculateImageSize(width, height, format);
        destination += CalculateImageSize(width, height, uploadFormat);
    }
}

int RoundUpToBlock(int size)
{
    return (size + 3) / 4 * 4;
}

// RGBA32 bytes of a w x h image decoded through blocks: room for whole 4 x 4 blocks.
int64_t DecodedUploadBytes(int width, int height)
{
    return static_cast<int64_t>(RoundUpToBlock(width)) * RoundUpToBlock(height) * 4;
}

// Decodes slices of compressed blocks the device cannot sample into tightly packed RGBA32 rows.
// A format without a decoder, or a level whose bytes cannot hold its block grid, leaves the
// slice cleared: the texture shows black instead of noise.
void DecodeSlicesForUpload(
    const uint8_t* source, TextureFormat format, uint8_t* destination, int width, int height, int slices)
{
    const int blockWidth = RoundUpToBlock(width);
    const int blockHeight = RoundUpToBlock(height);
    for (int slice = 0; slice < slices; ++slice)
    {
        uint32_t* pixels = reinterpret_cast<uint32_t*>(destination);
        const int64_t sourceBytes = CalculateImageSize(width, height, format);
        if (!DecompressTextureFormatChecked(
                format, width, height, source, static_cast<size_t>(sourceBytes), blockWidth, blockHeight, pixels))
            std::memset(destination, 0, static_cast<size_t>(width) * height * 4);
        else if (blockWidth != width)
            for (int row = 1; row < height; ++row)
                std::memmove(pixels + static_cast<size_t>(row) * width, pixels + static_cast<size_t>(row) * blockWidth,
                    static_cast<size_t>(width) * 4);
        source += sourceBytes;
        destination += static_cast<size_t>(width) * height * 4;
    }
}
} // namespace

namespace gles
{
TextureFormat GetUploadFormat(TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (NeedToDecompressTextureFormat(format))
        return kTexFormatRGBA32;
    switch (format)
    {
    case kTexFormatAlpha8:
        return caps.gles.textureSwizzleSupport != kSwizzleEmulation && IsDesktopLevel(caps.gles.featureLevel)
            ? TextureFormat(kTexFormatRGBA32)
            : TextureFormat(kTexFormatAlpha8);
    case kTexFormatARGB32:
        return kTexFormatRGBA32;
    case kTexFormatBGR24:
        return kTexFormatRGB24;
    case kTexFormatARGBFloat:
        if (caps.supportsTextureFormat[kTexFormatARGBFloat])
            return kTexFormatARGBFloat;
        return caps.supportsTextureFormat[kTexFormatRGBAFloat] ? TextureFormat(kTexFormatRGBAFloat)
                                                               : TextureFormat(kTexFormatRGBA32);
    case kTexFormatBGRA32:
        return caps.supportsTextureFormat[kTexFormatBGRA32] ? TextureFormat(kTexFormatBGRA32)
                                                            : TextureFormat(kTexFormatRGBA32);
    case kTexFormatARGB4444:
        return kTexFormatRGBA4444;
    default:
        return format;
    }
}

int UploadTexture(ApiGLES* api, unsigned texture, TextureDimension dimension, TextureFormat format, const void* data,
    int faceDataSize, int width, int height, int depth, int mipCount, unsigned uploadFlags,
    TextureColorSpace colorSpace, TextureUsageMode usage)
{
    (void)uploadFlags;
    (void)usage;
    const bool decode = NeedToDecompressTextureFormat(format);
    if (decode && data != nullptr)
        PrintWarningAboutDecompressingTexture(format);
    BindForUpload(api, texture, dimension);
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (caps.gles.textureSwizzleSupport == kSwizzleEmulation
        && (format == kTexFormatBGR24 || format == kTexFormatBGRA32 || format == kTexFormatAlpha8
            || format == kTexFormatAlpha16))
    {
        const gl::FormatDesc& desc = api->translate->GetFormatDesc(format, colorSpace);
        api->TextureSwizzle(texture, dimension, static_cast<gl::TextureSwizzleFunc>(desc.swizzle));
    }
    const TextureFormat uploadFormat = GetUploadFormat(format);
    const gl::TexFormat glFormat = api->translate->GetFormat(uploadFormat, colorSpace);
    if (api->translate->GetFormatDesc(glFormat).flags & gl::FormatDesc::kUseStorage)
        mipCount = api->CreateTexture(texture, dimension, glFormat, mipCount, 1, width, height, depth);

    const bool convert = uploadFormat != format;
    uint8_t* scratch = nullptr;
    if (convert)
    {
        const int minimum = GetMinimumTextureMipSizeForFormat(uploadFormat);
        const int64_t bytes = decode
            ? depth * DecodedUploadBytes(width, height)
            : depth * CalculateImageSize(std::max(width, minimum), std::max(height, minimum), uploadFormat);
        if (bytes > 0)
            scratch = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemTempAlloc, static_cast<size_t>(bytes), 16));
    }

    int uploaded = 0;
    const int faces = dimension == kTexDimCUBE ? 6 : 1;
    for (int face = 0; face < faces; ++face)
    {
        const uint8_t* source = static_cast<const uint8_t*>(data) + face * faceDataSize;
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(width >> level, 1);
            const int h = std::max(height >> level, 1);
            const int d = std::max(depth >> level, 1);
            const void* pixels = source;
            if (convert && scratch != nullptr && source != nullptr)
            {
                if (decode)
                    DecodeSlicesForUpload(source, format, scratch, w, h, d);
                else
                    ConvertSlices(source, format, scratch, uploadFormat, w, h, d);
                pixels = scratch;
            }
            api->TextureImage(texture, dimension, dimension == kTexDimCUBE ? face : -1, glFormat, level, w, h, d,
                d * CalculateImageSize(w, h, uploadFormat), source != nullptr ? pixels : nullptr);
            if (source != nullptr)
                source += d * CalculateImageSize(w, h, format);
            uploaded += d * CalculateImageSize(w, h, uploadFormat);
        }
    }
    if (scratch != nullptr)
        VELTO_FREE(kMemTempAlloc, scratch);
    return uploaded;
}

bool UploadTexture2DSubData(ApiGLES* api, unsigned texture, TextureFormat format, const void* data, int mipLevel, int x,
    int y, int width, int height, TextureColorSpace colorSpace)
{
    const bool decode = NeedToDecompressTextureFormat(format);
    if (decode)
        PrintWarningAboutDecompressingTexture(format);
    const TextureFormat uploadFormat = GetUploadFormat(format);
    BindForUpload(api, texture, kTexDim2D);
    const gl::TexFormat glFormat = api->translate->GetFormat(uploadFormat, colorSpace);
    if (uploadFormat == format)
    {
        api->TextureSubImage(texture, kTexDim2D, glFormat, mipLevel, x, y, 0, width, height, 1, 0, data);
        return true;
    }
    const int minimum = GetMinimumTextureMipSizeForFormat(format);
    const int64_t bytes = decode
        ? DecodedUploadBytes(width, height)
        : CalculateImageSize(std::max(width, minimum), std::max(height, minimum), uploadFormat);
    if (bytes <= 0)
        return false;
    uint8_t* scratch = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemTempAlloc, static_cast<size_t>(bytes), 16));
    if (decode)
        DecodeSlicesForUpload(static_cast<const uint8_t*>(data), format, scratch, width, height, 1);
    else
        ConvertSlices(static_cast<const uint8_t*>(data), format, scratch, uploadFormat, width, height, 1);
    api->TextureSubImage(
        texture, kTexDim2D, glFormat, mipLevel, x, y, 0, width, height, 1, static_cast<int>(bytes), scratch);
    VELTO_FREE(kMemTempAlloc, scratch);
    return true;
}
} // namespace gles
