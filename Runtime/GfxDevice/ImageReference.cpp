#include "Runtime/GfxDevice/ImageReference.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ImageBlitter.h"
#include "Runtime/GfxDevice/ImageResample.h"

#include <algorithm>
#include <cstring>

bool CheckImageFormatValid(int width, int height, TextureFormat format)
{
    if (width < 1 || height < 1)
        return false;
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24)
        || (format >= kTexFormatRGBA4444 && format <= kTexFormatUnnamed21) || format == kTexFormatRGBFloat
        || format == kTexFormatABGR32;
}

ImageReference::ImageReference(int width, int height, TextureFormat format)
    : m_Format(format)
    , m_Width(width)
    , m_Height(height)
    , m_RowBytes(GetRowBytesFromWidthAndFormat(width, format))
{
}

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data)
    : m_Format(format)
    , m_Width(width)
    , m_Height(height)
    , m_RowBytes(rowBytes)
    , m_Data(data != nullptr && CheckImageFormatValid(width, height, format) ? static_cast<uint8_t*>(data) : nullptr)
{
}

bool ImageReference::IsValidImage() const
{
    return m_Data != nullptr && CheckImageFormatValid(m_Width, m_Height, m_Format);
}

bool ImageReference::NeedsReformat(int width, int height, TextureFormat format) const
{
    return width != m_Width || height != m_Height || format != m_Format;
}

void ImageReference::FlipImageY()
{
    if (m_Data != nullptr)
        prcore::FlipImageY(*this);
}

void ImageReference::ClearImage(const ColorRGBA32& color, ClearMode mode)
{
    if (m_Data != nullptr)
        prcore::ClearImage(*this, color, mode);
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (m_Data != nullptr && source.m_Data != nullptr)
        prcore::BlitImage(source, *this, x, y);
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    BlitImage(source, kLinear, mode);
}

void ImageReference::BlitImage(const ImageReference& source, ColorSpace colorSpace, BlitMode mode)
{
    if (m_Data == nullptr || source.m_Data == nullptr || mode < kBlitCopy || mode > kBlitHighQuality)
        return;
    if (mode == kBlitHighQuality)
        ResampleImageHighQuality(source, *this, colorSpace != kLinear);
    else
        prcore::BlitImage(source, *this, mode);
}

ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (m_Data == nullptr)
        return ImageReference(0, 0, 0, m_Format, nullptr);
    const int clippedX = std::max(std::min(x, m_Width), 0);
    const int clippedY = std::max(std::min(y, m_Height), 0);
    if (clippedX + width > m_Width)
        width = m_Width - clippedX;
    if (clippedY + height > m_Height)
        height = m_Height - clippedY;
    width = std::max(width, 0);
    height = std::max(height, 0);
    uint8_t* data = m_Data + static_cast<ptrdiff_t>(clippedY) * m_RowBytes
        + static_cast<ptrdiff_t>(clippedX) * GetBytesFromTextureFormat(m_Format);
    return ImageReference(width, height, m_RowBytes, m_Format, data);
}

bool operator==(const ImageReference& a, const ImageReference& b)
{
    if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || a.GetRowBytes() != b.GetRowBytes()
        || a.GetFormat() != b.GetFormat())
        return false;
    if (a.GetImageData() == nullptr || b.GetImageData() == nullptr)
        return a.GetImageData() == b.GetImageData();
    return memcmp(a.GetImageData(), b.GetImageData(), static_cast<size_t>(a.GetRowBytes()) * a.GetHeight()) == 0;
}

Image::Image(int width, int height, TextureFormat format)
    : ImageReference(width, height, format)
{
    Allocate();
}

Image::Image(int width, int height, int rowBytes, TextureFormat format, const void* data)
    : ImageReference(width, height, format)
{
    Allocate();
    if (m_Data != nullptr && data != nullptr)
    {
        const ImageReference source(width, height, rowBytes, format, const_cast<void*>(data));
        ImageReference::BlitImage(source, kBlitCopy);
    }
}

Image::~Image()
{
    Free();
}

void Image::Allocate()
{
    m_Data = nullptr;
    if (m_Format == 0 || !CheckImageFormatValid(m_Width, m_Height, m_Format))
        return;
    const size_t bytes = static_cast<size_t>(m_RowBytes) * static_cast<size_t>(m_Height) + 16;
    m_Data = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemNewDelete, bytes, 16));
}

void Image::Free()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemNewDelete, m_Data);
    m_Data = nullptr;
}

void Image::SetImage(int width, int height, TextureFormat format, bool exact)
{
    const int64_t oldCapacity = static_cast<int64_t>(m_RowBytes) * m_Height + GetBytesFromTextureFormat(m_Format);
    const int rowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newCapacity = static_cast<int64_t>(rowBytes) * height + GetBytesFromTextureFormat(format);
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = rowBytes;
    const bool replace = exact ? newCapacity != oldCapacity : newCapacity > oldCapacity;
    if (replace || m_Data == nullptr)
    {
        Free();
        Allocate();
    }
}

void Image::SetImage(const ImageReference& source, bool exact)
{
    if (&source == this)
        return;
    SetImage(source.GetWidth(), source.GetHeight(), source.GetFormat(), exact);
    ImageReference::BlitImage(source, kBlitCopy);
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    if (NeedsReformat(width, height, format))
        ReformatImage(*this, width, height, format, mode);
}

void Image::ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode)
{
    Image reformatted(width, height, format);
    reformatted.ImageReference::BlitImage(source, kLinear, mode);
    Free();
    std::swap(m_Format, reformatted.m_Format);
    std::swap(m_Width, reformatted.m_Width);
    std::swap(m_Height, reformatted.m_Height);
    std::swap(m_RowBytes, reformatted.m_RowBytes);
    std::swap(m_Data, reformatted.m_Data);
}
