#include "Runtime/GfxDevice/ImageReference.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
struct BlockFormat
{
    int blockWidth;
    int blockHeight;
    int blockBytes;
    int minimumWidth;
    int minimumHeight;
};

// Block geometry of the compressed formats; false for every other format.
bool GetBlockFormat(TextureFormat format, BlockFormat& out)
{
    switch (format)
    {
    case 10: // DXT1
    case 34: // ETC RGB
    case 35: // ATC RGB
    case 41: // EAC R
    case 42: // EAC R signed
    case 45: // ETC2 RGB
    case 46: // ETC2 RGB with 1-bit alpha
        out = { 4, 4, 8, 4, 4 };
        return true;
    case 11: // DXT3
    case 12: // DXT5
    case 36: // ATC RGBA
    case 43: // EAC RG
    case 44: // EAC RG signed
    case 47: // ETC2 RGBA
        out = { 4, 4, 16, 4, 4 };
        return true;
    case 30: // PVRTC 2-bit
    case 31:
        out = { 8, 4, 8, 16, 8 };
        return true;
    case 32: // PVRTC 4-bit
    case 33:
        out = { 4, 4, 8, 8, 8 };
        return true;
    default:
        break;
    }
    if (format >= 48 && format <= 59)
    {
        static const int kAstcSides[] = { 4, 5, 6, 8, 10, 12 };
        const int side = kAstcSides[(format - 48) % 6];
        out = { side, side, 16, side, side };
        return true;
    }
    return false;
}

struct PixelRGBA
{
    float r, g, b, a;
};

float Unorm8(uint8_t value)
{
    return value / 255.0f;
}

uint8_t ToUnorm8(float value)
{
    return static_cast<uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

uint8_t ToUnorm4(float value)
{
    return static_cast<uint8_t>(std::min(std::max(value, 0.0f), 1.0f) * 15.0f + 0.5f);
}

bool ReadPixel(TextureFormat format, const uint8_t* p, PixelRGBA& out)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        out = { 1, 1, 1, Unorm8(p[0]) };
        return true;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        const float n[4]
            = { ((v >> 12) & 15) / 15.0f, ((v >> 8) & 15) / 15.0f, ((v >> 4) & 15) / 15.0f, (v & 15) / 15.0f };
        out = format == kTexFormatARGB4444 ? PixelRGBA { n[1], n[2], n[3], n[0] }
                                           : PixelRGBA { n[0], n[1], n[2], n[3] };
        return true;
    }
    case kTexFormatRGB24:
        out = { Unorm8(p[0]), Unorm8(p[1]), Unorm8(p[2]), 1 };
        return true;
    case kTexFormatBGR24:
        out = { Unorm8(p[2]), Unorm8(p[1]), Unorm8(p[0]), 1 };
        return true;
    case kTexFormatRGBA32:
        out = { Unorm8(p[0]), Unorm8(p[1]), Unorm8(p[2]), Unorm8(p[3]) };
        return true;
    case kTexFormatARGB32:
        out = { Unorm8(p[1]), Unorm8(p[2]), Unorm8(p[3]), Unorm8(p[0]) };
        return true;
    case kTexFormatBGRA32:
        out = { Unorm8(p[2]), Unorm8(p[1]), Unorm8(p[0]), Unorm8(p[3]) };
        return true;
    case kTexFormatRGB565:
    {
        const uint16_t v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        out = { ((v >> 11) & 31) / 31.0f, ((v >> 5) & 63) / 63.0f, (v & 31) / 31.0f, 1 };
        return true;
    }
    case kTexFormatAlpha16:
        out = { 1, 1, 1, static_cast<uint16_t>(p[0] | (p[1] << 8)) / 65535.0f };
        return true;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
    {
        float v[4];
        memcpy(v, p, sizeof(v));
        out = format == kTexFormatARGBFloat ? PixelRGBA { v[1], v[2], v[3], v[0] }
                                            : PixelRGBA { v[0], v[1], v[2], v[3] };
        return true;
    }
    default:
        return false;
    }
}

bool WritePixel(TextureFormat format, const PixelRGBA& in, uint8_t* p)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = ToUnorm8(in.a);
        return true;
    case kTexFormatARGB4444:
    case kTexFormatRGBA4444:
    {
        const uint16_t r = ToUnorm4(in.r), g = ToUnorm4(in.g), b = ToUnorm4(in.b), a = ToUnorm4(in.a);
        const uint16_t v = format == kTexFormatARGB4444 ? static_cast<uint16_t>((a << 12) | (r << 8) | (g << 4) | b)
                                                        : static_cast<uint16_t>((r << 12) | (g << 8) | (b << 4) | a);
        p[0] = static_cast<uint8_t>(v & 0xFF);
        p[1] = static_cast<uint8_t>(v >> 8);
        return true;
    }
    case kTexFormatRGB24:
        p[0] = ToUnorm8(in.r), p[1] = ToUnorm8(in.g), p[2] = ToUnorm8(in.b);
        return true;
    case kTexFormatBGR24:
        p[0] = ToUnorm8(in.b), p[1] = ToUnorm8(in.g), p[2] = ToUnorm8(in.r);
        return true;
    case kTexFormatRGBA32:
        p[0] = ToUnorm8(in.r), p[1] = ToUnorm8(in.g), p[2] = ToUnorm8(in.b), p[3] = ToUnorm8(in.a);
        return true;
    case kTexFormatARGB32:
        p[0] = ToUnorm8(in.a), p[1] = ToUnorm8(in.r), p[2] = ToUnorm8(in.g), p[3] = ToUnorm8(in.b);
        return true;
    case kTexFormatBGRA32:
        p[0] = ToUnorm8(in.b), p[1] = ToUnorm8(in.g), p[2] = ToUnorm8(in.r), p[3] = ToUnorm8(in.a);
        return true;
    case kTexFormatRGBAFloat:
    {
        const float v[4] = { in.r, in.g, in.b, in.a };
        memcpy(p, v, sizeof(v));
        return true;
    }
    case kTexFormatARGBFloat:
    {
        const float v[4] = { in.a, in.r, in.g, in.b };
        memcpy(p, v, sizeof(v));
        return true;
    }
    default:
        return false;
    }
}
} // namespace

int GetBytesForOnePixel(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return 1;
    case kTexFormatARGB4444:
    case kTexFormatRGB565:
    case kTexFormatAlpha16:
    case kTexFormatRGBA4444:
    case 15: // R half
        return 2;
    case kTexFormatRGB24:
    case kTexFormatBGR24:
        return 3;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
    case kTexFormatBGRA32:
    case 16: // RG half
    case 18: // R float
        return 4;
    case 17: // RGBA half
    case 19: // RG float
        return 8;
    case kTexFormatARGBFloat:
    case kTexFormatRGBAFloat:
        return 16;
    default:
        return 0;
    }
}

bool IsAnyCompressedTextureFormat(TextureFormat format)
{
    return (format >= 10 && format <= 12) || (format >= 28 && format <= 36) || (format >= 41 && format <= 59);
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    if (width < 1 || height < 1)
        return 0;
    BlockFormat block;
    if (GetBlockFormat(format, block))
    {
        const int w = std::max(width, block.minimumWidth);
        const int h = std::max(height, block.minimumHeight);
        const int blocksX = (w + block.blockWidth - 1) / block.blockWidth;
        const int blocksY = (h + block.blockHeight - 1) / block.blockHeight;
        return blocksX * blocksY * block.blockBytes;
    }
    return width * height * GetBytesForOnePixel(format);
}

int GetRowBytesFromWidthAndFormat(int width, TextureFormat format)
{
    return width * GetBytesForOnePixel(format);
}

int GetMinimumTextureMipSizeForFormat(TextureFormat format)
{
    if (format == 30 || format == 31)
        return 16;
    if (format == 32 || format == 33)
        return 8;
    if ((format >= 10 && format <= 12) || format == 34 || format == 35 || format == 36
        || (format >= 41 && format <= 47))
        return 4;
    return 1;
}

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

bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination)
{
    (void)format;
    (void)width;
    (void)height;
    (void)source;
    (void)destinationWidth;
    (void)destinationHeight;
    (void)destination;
    return false;
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Width(width)
    , m_Height(height)
    , m_RowBytes(rowBytes)
    , m_Format(format)
    , m_Data(static_cast<uint8_t*>(data))
{
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    (void)mode;
    if (m_Data == nullptr || source.m_Data == nullptr)
        return;
    const int sourcePixel = GetBytesForOnePixel(source.m_Format);
    const int destinationPixel = GetBytesForOnePixel(m_Format);
    if (sourcePixel == 0 || destinationPixel == 0)
        return;
    const int width = std::min(m_Width, source.m_Width);
    const int height = std::min(m_Height, source.m_Height);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* from = source.m_Data + y * source.m_RowBytes;
        uint8_t* to = m_Data + y * m_RowBytes;
        if (source.m_Format == m_Format)
        {
            memcpy(to, from, static_cast<size_t>(width * sourcePixel));
            continue;
        }
        for (int x = 0; x < width; ++x)
        {
            PixelRGBA pixel;
            if (!ReadPixel(source.m_Format, from + x * sourcePixel, pixel))
                return;
            if (!WritePixel(m_Format, pixel, to + x * destinationPixel))
                return;
        }
    }
}
