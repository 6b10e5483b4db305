#include "Runtime/GfxDevice/ImageOperations.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Block counts of the images handled here fit an int: their sizes were checked when made.
int ImageBlocksAcross(int pixels, int edge)
{
    return static_cast<int>(DivideRoundingUp(pixels, edge));
}

int CompressedBlockBytes(TextureFormat format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatEAC_R:
    case kTexFormatEAC_R_Signed:
    case kTexFormatETC2_RGB4:
    case kTexFormatETC2_RGB4_A1:
        return 8;
    default:
        return 16;
    }
}

// Visits every 32-bit pixel of the image with the format's channel layout.
template<typename Function>
void ForEachPixel32(int width, int height, uint8_t* data, int rowBytes, Function function)
{
    for (int y = 0; y < height; ++y)
    {
        uint8_t* pixel = data + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x, pixel += 4)
        {
            uint32_t value;
            memcpy(&value, pixel, 4);
            value = function(value);
            memcpy(pixel, &value, 4);
        }
    }
}

uint32_t Get(uint32_t pixel, const TextureFormatChannel& channel)
{
    return (pixel & channel.mask) >> channel.shift;
}

uint32_t Put(uint32_t pixel, const TextureFormatChannel& channel, uint32_t value)
{
    return (pixel & ~channel.mask) | ((value << channel.shift) & channel.mask);
}

float* FloatRow(ImageReference& image, int y)
{
    return reinterpret_cast<float*>(image.GetRowPtr(y));
}

template<typename Function>
void ForEachFloatPixel(ImageReference& image, Function function)
{
    if (image.GetImageData() == nullptr || image.GetFormat() != kTexFormatARGBFloat)
        return;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        float* pixel = FloatRow(image, y);
        for (int x = 0; x < image.GetWidth(); ++x, pixel += 4)
            function(pixel);
    }
}
} // namespace

void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    const int bytes = GetBytesFromTextureFormat(format);
    const int levels = CalculateMipMapCount3D(width, height, depth);
    uint8_t* scratch = nullptr;
    for (int level = 0; level < levels - 1; ++level)
    {
        uint8_t* next = data + static_cast<size_t>(bytes) * width * height * depth;
        const int nextWidth = std::max(1, width / 2);
        const int nextHeight = std::max(1, height / 2);
        const int nextDepth = std::max(1, depth / 2);
        const int sliceBytes = bytes * width * height;
        const int nextSliceBytes = bytes * nextWidth * nextHeight;
        if (depth < 2)
        {
            const ImageReference from(width, height, bytes * width, format, data);
            ImageReference to(nextWidth, nextHeight, bytes * nextWidth, format, next);
            to.BlitImage(from, ImageReference::kBlitBilinearScale);
        }
        else
        {
            if (scratch == nullptr)
                scratch = static_cast<uint8_t*>(
                    VELTO_MALLOC(kMemTempAlloc, static_cast<size_t>(bytes) * (nextWidth * nextHeight + 1)));
            for (int slice = 0; slice < nextDepth; ++slice)
            {
                uint8_t* target = next + static_cast<size_t>(slice) * nextSliceBytes;
                const ImageReference first(
                    width, height, bytes * width, format, data + static_cast<size_t>(2 * slice) * sliceBytes);
                const ImageReference second(
                    width, height, bytes * width, format, data + static_cast<size_t>(2 * slice + 1) * sliceBytes);
                ImageReference to(nextWidth, nextHeight, bytes * nextWidth, format, target);
                ImageReference extra(nextWidth, nextHeight, bytes * nextWidth, format, scratch);
                to.BlitImage(first, ImageReference::kBlitBilinearScale);
                extra.BlitImage(second, ImageReference::kBlitBilinearScale);
                for (int i = 0; i < nextSliceBytes; ++i)
                    target[i] = static_cast<uint8_t>((scratch[i] + target[i]) >> 1);
            }
        }
        data = next;
        width = nextWidth;
        height = nextHeight;
        depth = nextDepth;
    }
    if (scratch != nullptr)
        VELTO_FREE(kMemTempAlloc, scratch);
}

void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight)
{
    if (image.GetImageData() == nullptr || usedWidth < 1 || usedHeight < 1)
        return;
    const int bytes = GetBytesFromTextureFormat(image.GetFormat());
    usedWidth = std::min(usedWidth, image.GetWidth());
    usedHeight = std::min(usedHeight, image.GetHeight());
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            memcpy(row + x * bytes, row + (usedWidth - 1) * bytes, bytes);
    }
    const uint8_t* lastRow = image.GetRowPtr(usedHeight - 1);
    for (int y = usedHeight; y < image.GetHeight(); ++y)
    {
        uint8_t* row = image.GetRowPtr(y);
        memcpy(row, lastRow, static_cast<size_t>(usedWidth) * bytes);
        for (int x = usedWidth; x < image.GetWidth(); ++x)
            memcpy(row + x * bytes, lastRow + (usedWidth - 1) * bytes, bytes);
    }
}

bool IsBlockRowCompressedImage(TextureFormat format, int width, int height)
{
    if (!IsAnyCompressedTextureFormat(format) || width <= 0 || height <= 0)
        return false;
    const int edge = GetCompressedBlockEdge(format);
    const int64_t blockRowBytes = static_cast<int64_t>(CompressedBlockBytes(format)) * ImageBlocksAcross(width, edge)
        * ImageBlocksAcross(height, edge);
    return blockRowBytes == CalculateImageSize(width, height, format);
}

void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
    uint8_t* destination, int destinationWidth, int destinationHeight, bool clearRest)
{
    const int blockBytes = CompressedBlockBytes(format);
    const int edge = GetCompressedBlockEdge(format);
    const int sourceRowBytes = blockBytes * ImageBlocksAcross(sourceWidth, edge);
    const int destinationRowBytes = blockBytes * ImageBlocksAcross(destinationWidth, edge);
    const int sourceRows = ImageBlocksAcross(sourceHeight, edge);
    const int destinationRows = ImageBlocksAcross(destinationHeight, edge);
    for (int row = 0; row < sourceRows; ++row)
    {
        uint8_t* to = destination + static_cast<size_t>(row) * destinationRowBytes;
        memcpy(to, source + static_cast<size_t>(row) * sourceRowBytes, static_cast<size_t>(sourceRowBytes));
        if (clearRest && destinationRowBytes > sourceRowBytes)
            memset(to + sourceRowBytes, 0, static_cast<size_t>(destinationRowBytes - sourceRowBytes));
    }
    if (clearRest)
        for (int row = sourceRows; row < destinationRows; ++row)
            memset(destination + static_cast<size_t>(row) * destinationRowBytes, 0,
                static_cast<size_t>(destinationRowBytes));
}

void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
    int destinationWidth, int destinationHeight)
{
    (void)destinationHeight;
    const int blocksX = ImageBlocksAcross(sourceWidth, 4);
    const int blocksY = ImageBlocksAcross(sourceHeight, 4);
    const int destinationRowBytes = ImageBlocksAcross(destinationWidth, 4) * 16;
    for (int by = 0; by < blocksY; ++by)
    {
        uint8_t* to = destination + static_cast<size_t>(by) * destinationRowBytes;
        for (int bx = 0; bx < blocksX; ++bx, source += 8, to += 16)
        {
            memset(to, 0xFF, 8);
            memcpy(to + 8, source, 8);
        }
    }
}

void ConvertPixels(
    const void* source, TextureFormat sourceFormat, void* destination, TextureFormat destinationFormat, int count)
{
    if (sourceFormat == destinationFormat)
    {
        if (source != destination)
            memcpy(destination, source, static_cast<size_t>(count) * GetBytesFromTextureFormat(sourceFormat));
        return;
    }
    const ImageReference from(
        count, 1, GetRowBytesFromWidthAndFormat(count, sourceFormat), sourceFormat, const_cast<void*>(source));
    ImageReference to(
        count, 1, GetRowBytesFromWidthAndFormat(count, destinationFormat), destinationFormat, destination);
    to.BlitImage(from, ImageReference::kBlitCopy);
}

void Premultiply(uint8_t* data, TextureFormat format, int count)
{
    int alphaByte;
    int firstColor;
    if (format == kTexFormatRGBA32)
        alphaByte = 3, firstColor = 0;
    else if (format == kTexFormatARGB32)
        alphaByte = 0, firstColor = 1;
    else
    {
        ErrorString("Unsupported");
        return;
    }
    for (int i = 0; i < count; ++i, data += 4)
        for (int c = firstColor; c < firstColor + 3; ++c)
            data[c] = static_cast<uint8_t>(data[c] * data[alphaByte] / 255);
}

void Premultiply(ImageReference& image)
{
    if (image.GetImageData() == nullptr)
        return;
    Premultiply(image.GetImageData(), image.GetFormat(), image.GetRowBytes() * image.GetHeight() / 4);
}

void DecodeRGBM(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, int ranges)
{
    const TextureFormatInfo& info = *GetTextureFormatInfo(format);
    ForEachPixel32(width, height, data, rowBytes,
        [&](uint32_t pixel)
        {
            const uint32_t a = Get(pixel, info.alpha);
            for (const TextureFormatChannel* channel : { &info.red, &info.green, &info.blue })
                pixel = Put(pixel, *channel,
                    std::min<uint32_t>(255, Get(pixel, *channel) * (static_cast<uint32_t>(ranges) * a) / 510));
            return Put(pixel, info.alpha, 255);
        });
}

void SetAlphaChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format, uint8_t alpha)
{
    const TextureFormatInfo& info = *GetTextureFormatInfo(format);
    ForEachPixel32(width, height, data, rowBytes, [&](uint32_t pixel) { return Put(pixel, info.alpha, alpha); });
}

void SetAlphaToRedChannel(int width, int height, uint8_t* data, int rowBytes, TextureFormat format)
{
    const TextureFormatInfo& info = *GetTextureFormatInfo(format);
    ForEachPixel32(
        width, height, data, rowBytes, [&](uint32_t pixel) { return Put(pixel, info.alpha, Get(pixel, info.red)); });
}

uint8_t XenonToNormalSRGBTexture(uint8_t value)
{
    const float linear = GammaToLinearSpaceXenon(value / 255.0f);
    return static_cast<uint8_t>(std::min(255.0f, LinearToGammaSpace(linear) * 255.0f));
}

void XenonToNormalSRGBTexture(int width, int height, uint8_t* data, int rowBytes, TextureFormat format)
{
    const TextureFormatInfo& info = *GetTextureFormatInfo(format);
    ForEachPixel32(width, height, data, rowBytes,
        [&](uint32_t pixel)
        {
            uint32_t out = pixel & info.alpha.mask;
            for (const TextureFormatChannel* channel : { &info.red, &info.green, &info.blue })
                out = Put(out, *channel, XenonToNormalSRGBTexture(static_cast<uint8_t>(Get(pixel, *channel))));
            return out;
        });
}

// The rows would run as one job batch; jobs run at once on the scheduling thread in this player,
// so a plain pass over the rows does the same work.
void SRGB_GammaToLinear(ImageReference& image)
{
    ForEachFloatPixel(image,
        [](float* p)
        {
            for (int c = 1; c < 4; ++c)
                p[c] = GammaToLinearSpace(p[c]);
        });
}

void SRGB_LinearToGamma(ImageReference& image)
{
    ForEachFloatPixel(image,
        [](float* p)
        {
            for (int c = 1; c < 4; ++c)
                p[c] = LinearToGammaSpace(p[c]);
        });
}

void ConvertImageToRGBM(ImageReference& image)
{
    ForEachFloatPixel(image,
        [](float* p)
        {
            const float r = GammaToLinearSpace(p[1]), g = GammaToLinearSpace(p[2]), b = GammaToLinearSpace(p[3]);
            const float m = std::max(std::max(r, g), std::max(b, 0.010022826f));
            const float scale = std::ceil(std::pow(m, 0.45454544f) * 0.2f * 255.0f) / 255.0f;
            const float h = std::pow(5.0f * scale, 2.2f);
            p[0] = scale;
            p[1] = LinearToGammaSpace(Clamp01(r / h));
            p[2] = LinearToGammaSpace(Clamp01(g / h));
            p[3] = LinearToGammaSpace(Clamp01(b / h));
            for (int c = 0; c < 4; ++c)
                p[c] = std::min(p[c], 1.0f);
        });
}

void ConvertImageToDoubleLDR(ImageReference& image)
{
    ForEachFloatPixel(image,
        [](float* p)
        {
            p[0] = 0.0f;
            for (int c = 1; c < 4; ++c)
                p[c] = std::min(p[c] * 0.5f, 1.0f);
        });
}

int TextureWrap(int coord, int size, int mode)
{
    if (mode == kWrapCoordinateRepeat)
    {
        if (size == 0)
            return 0;
        const int wrapped = coord % size;
        return wrapped < 0 ? wrapped + size : wrapped;
    }
    if (size < 1 || coord < 0)
        return 0;
    return std::min(coord, size - 1);
}
