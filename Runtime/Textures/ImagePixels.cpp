#include "Runtime/Textures/ImagePixels.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/PixelAccess.h"

#include <cmath>
#include <cstdio>
#include <limits>

const char* const kGetPixelUnsupportedFormatMessage
    = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8, RGBAFloat, RGBAHalf or one "
      "of supported compressed formats.";
const char* const kSetPixelUnsupportedFormatMessage
    = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";

namespace
{
bool IsPVRTCPixelFormat(TextureFormat format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

void WrapTexelCoordinates(int width, int height, TextureWrapMode wrap, int& x, int& y)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        return;
    const int mode = wrap == kTexWrapRepeat ? kWrapCoordinateRepeat : kWrapCoordinateClamp;
    x = TextureWrap(x, width, mode);
    y = TextureWrap(y, height, mode);
}

void ConvertDecodedColor(const uint8_t* rgba, ColorRGBA32& out)
{
    out = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void ConvertDecodedColor(const uint8_t* rgba, ColorRGBAf& out)
{
    out = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Decodes the 4-aligned region of a compressed image that holds the rectangle, strip of blocks by
// strip, and copies the rectangle out. The image's bytes are its CalculateImageSize; a strip whose
// blocks would lie beyond them decodes nothing and the read fails.
template<class ColorType>
bool ReadCompressedPixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
    int blockWidth, int blockHeight, ColorType* out)
{
    const int64_t imageBytes = CalculateImageSize(width, height, format);
    if (IsPVRTCPixelFormat(format))
    {
        if (x != 0 || y != 0 || blockWidth != width || blockHeight != height)
        {
            ErrorString(kGetPixelUnsupportedFormatMessage);
            return false;
        }
        const size_t pixels = static_cast<size_t>(width) * height;
        uint8_t* scratch = static_cast<uint8_t*>(VELTO_MALLOC(kMemTempAlloc, pixels * 4));
        const bool decoded = DecompressTextureFormatChecked(format, width, height, data,
            static_cast<size_t>(imageBytes), width, height, reinterpret_cast<uint32_t*>(scratch));
        if (decoded)
            for (size_t i = 0; i < pixels; ++i)
                ConvertDecodedColor(scratch + i * 4, out[i]);
        VELTO_FREE(kMemTempAlloc, scratch);
        return decoded;
    }
    const int edge = GetTextureSizeAllowedMultiple(format);
    const int left = x / edge * edge, bottom = y / edge * edge;
    const int regionWidth = DivideRoundingUp(blockWidth + x % edge, edge) * edge;
    const int regionHeight = DivideRoundingUp(blockHeight + y % edge, edge) * edge;
    uint8_t* scratch
        = static_cast<uint8_t*>(VELTO_MALLOC(kMemTempAlloc, static_cast<size_t>(regionWidth) * regionHeight * 4));
    bool decoded = true;
    for (int strip = 0; strip < regionHeight && decoded; strip += edge)
    {
        const int row = bottom + strip;
        int64_t offset = CalculateImageSize(left, edge, format);
        if (row != 0)
            offset += CalculateImageSize(std::max(width, edge), row, format);
        decoded = offset <= imageBytes
            && DecompressTextureFormatChecked(format, regionWidth, edge, data + offset,
                static_cast<size_t>(imageBytes - offset), regionWidth, edge,
                reinterpret_cast<uint32_t*>(scratch + static_cast<size_t>(strip) * regionWidth * 4));
    }
    if (decoded)
        for (int j = 0; j < blockHeight; ++j)
            for (int i = 0; i < blockWidth; ++i)
                ConvertDecodedColor(scratch + (static_cast<size_t>(y % edge + j) * regionWidth + x % edge + i) * 4,
                    out[static_cast<size_t>(j) * blockWidth + i]);
    VELTO_FREE(kMemTempAlloc, scratch);
    return decoded;
}

bool IsBlockReadableUncompressedFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatBGRA32:
    case kTexFormatRGBAHalf:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

bool IsBlockWritableFormat(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
    case kTexFormatRGB24:
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatRGB565:
    case kTexFormatRHalf:
    case kTexFormatRGHalf:
    case kTexFormatRGBAHalf:
    case kTexFormatRFloat:
    case kTexFormatRGFloat:
    case kTexFormatRGBAFloat:
        return true;
    default:
        return false;
    }
}

ColorRGBAf LerpPixelColor(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    return ColorRGBAf(
        a.r * (1 - t) + b.r * t, a.g * (1 - t) + b.g * t, a.b * (1 - t) + b.b * t, a.a * (1 - t) + b.a * t);
}
} // namespace

bool IsReadableCompressedFormat(TextureFormat format)
{
    return CanDecompressTextureFormat(format) && !IsPVRTCPixelFormat(format);
}

template<class ColorType>
ColorType GetImagePixel(
    const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap, int x, int y)
{
    ColorType color;
    SetToOpaqueWhite(color);
    if (data == nullptr || width < 1 || height < 1)
        return color;
    WrapTexelCoordinates(width, height, wrap, x, y);
    if (IsAnyCompressedTextureFormat(format))
    {
        if (!IsReadableCompressedFormat(format)
            || !ReadCompressedPixelBlock(data, width, height, format, x, y, 1, 1, &color))
        {
            ErrorString(kGetPixelUnsupportedFormatMessage);
            SetToOpaqueWhite(color);
        }
        return color;
    }
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    if (!ReadPixelImpl(data + (static_cast<size_t>(y) * width + x) * bytesPerPixel, format, color))
        ErrorString(kGetPixelUnsupportedFormatMessage);
    return color;
}

template ColorRGBA32 GetImagePixel<ColorRGBA32>(const uint8_t*, int, int, TextureFormat, TextureWrapMode, int, int);
template ColorRGBAf GetImagePixel<ColorRGBAf>(const uint8_t*, int, int, TextureFormat, TextureWrapMode, int, int);

void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& color)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    if (image.GetImageData() == nullptr || width < 1 || height < 1)
        return;
    WrapTexelCoordinates(width, height, wrap, x, y);
    uint8_t* pixel = image.GetRowPtr(y) + static_cast<size_t>(x) * GetBytesFromTextureFormat(image.GetFormat());
    if (!WritePixel(pixel, color, image.GetFormat()))
        ErrorString(kSetPixelUnsupportedFormatMessage);
}

template<class ColorType>
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, ColorType* out)
{
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Compared in 64 bits: x + blockWidth may pass the range of int. The last failing bound names
    // the message.
    char message[256];
    message[0] = 0;
    if (x < 0)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    if (static_cast<int64_t>(x) + blockWidth > width)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (static_cast<int64_t>(y) + blockHeight > height)
        snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (message[0] != 0)
    {
        ErrorString(message);
        return false;
    }
    if (out == nullptr)
        return true;
    if (IsReadableCompressedFormat(format) || IsPVRTCPixelFormat(format))
    {
        if (ReadCompressedPixelBlock(data, width, height, format, x, y, blockWidth, blockHeight, out))
            return true;
        ErrorString(kGetPixelUnsupportedFormatMessage);
        return false;
    }
    if (!IsBlockReadableUncompressedFormat(format))
    {
        ErrorString(kGetPixelUnsupportedFormatMessage);
        return false;
    }
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        const uint8_t* row = data + (static_cast<size_t>(y + j) * width + x) * bytesPerPixel;
        for (int i = 0; i < blockWidth; ++i)
            ReadPixelImpl(row + static_cast<size_t>(i) * bytesPerPixel, format, *out++);
    }
    return true;
}

template bool GetImagePixelBlock<ColorRGBA32>(
    const uint8_t*, int, int, TextureFormat, int, int, int, int, ColorRGBA32*);
template bool GetImagePixelBlock<ColorRGBAf>(const uint8_t*, int, int, TextureFormat, int, int, int, int, ColorRGBAf*);

bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, int arraySize, const ColorRGBAf* colors)
{
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorString(kSetPixelUnsupportedFormatMessage);
        return false;
    }
    if (blockWidth < 1 || blockHeight < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    const int64_t count = static_cast<int64_t>(blockWidth) * blockHeight;
    if (count > std::numeric_limits<int>::max() || arraySize < count)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + blockWidth > width
        || static_cast<int64_t>(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsBlockWritableFormat(format))
    {
        ErrorString(kSetPixelUnsupportedFormatMessage);
        return false;
    }
    const int bytesPerPixel = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + (static_cast<size_t>(y + j) * width + x) * bytesPerPixel;
        for (int i = 0; i < blockWidth; ++i)
            WritePixel(row + static_cast<size_t>(i) * bytesPerPixel, *colors++, format);
    }
    return true;
}

ColorRGBAf GetImagePixelBilinear(
    const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap, float u, float v)
{
    if (IsAnyCompressedTextureFormat(format) && !IsReadableCompressedFormat(format))
    {
        ErrorString(kGetPixelUnsupportedFormatMessage);
        return ColorRGBAf(1, 1, 1, 1);
    }
    const float px = u * width, py = v * height;
    const float fx0 = std::floor(px), fy0 = std::floor(py);
    // Far outside any image the sample is clamped or wrapped like its texels.
    const int x0 = static_cast<int>(std::max(-1e9f, std::min(1e9f, fx0)));
    const int y0 = static_cast<int>(std::max(-1e9f, std::min(1e9f, fy0)));
    const float fx = px - fx0, fy = py - fy0;
    ColorRGBAf c[4];
    if (IsReadableCompressedFormat(format) && x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height
        && GetImagePixelBlock(data, width, height, format, x0, y0, 2, 2, c))
    {
    }
    else
    {
        c[0] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrap, x0, y0);
        c[1] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrap, x0 + 1, y0);
        c[2] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrap, x0, y0 + 1);
        c[3] = GetImagePixel<ColorRGBAf>(data, width, height, format, wrap, x0 + 1, y0 + 1);
    }
    return LerpPixelColor(LerpPixelColor(c[0], c[1], fx), LerpPixelColor(c[2], c[3], fx), fy);
}
