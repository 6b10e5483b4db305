#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstddef>
#include <cstdint>

// Rows of pixels in one format, bottom row first: a view that owns nothing (ImageReference) or an
// image that owns its buffer (Image). Every CPU-side pixel operation takes images in this form.

// The formats an image can hold pixels in: not Alpha16, format 22 nor any compressed format.
bool CheckImageFormatValid(int width, int height, TextureFormat format);

class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy = 0,
        kBlitPointScale = 1,
        kBlitBilinearScale = 2,
        // Resampling with stb_image_resize's filters.
        kBlitHighQuality = 3
    };
    enum ClearMode
    {
        kClearColor = 1,
        kClearAlpha = 2,
        kClearColorAndAlpha = 3
    };
    enum ColorSpace
    {
        kLinear = 0,
        kSRGB = 1
    };

    ImageReference() = default;
    ImageReference(int width, int height, TextureFormat format);
    // Keeps the data only when it is non-null and the size and format can hold pixels.
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    bool IsValidImage() const;
    bool NeedsReformat(int width, int height, TextureFormat format) const;

    void FlipImageY();
    void ClearImage(const ColorRGBA32& color, ClearMode mode = kClearColorAndAlpha);
    // Copies the source with its top-left corner at (x, y), clipped, converting the format.
    void BlitImage(int x, int y, const ImageReference& source);
    // Writes the source into this view, converting its format and scaling it to this size.
    void BlitImage(const ImageReference& source, ColorSpace colorSpace, BlitMode mode);
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);
    ImageReference ClipImage(int x, int y, int width, int height) const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetImageData() const { return m_Data; }
    uint8_t* GetRowPtr(int y) const { return m_Data + static_cast<ptrdiff_t>(y) * m_RowBytes; }

protected:
    TextureFormat m_Format = 0;
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    uint8_t* m_Data = nullptr;
};

bool operator==(const ImageReference& a, const ImageReference& b);

// An image that owns its pixels: rows of width x bytes per pixel, 16 spare bytes behind the last.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int width, int height, TextureFormat format);
    // Copies the data, read with its own row bytes.
    Image(int width, int height, int rowBytes, TextureFormat format, const void* data);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Keeps the buffer when it is large enough (or, exact, the same capacity); contents undefined.
    void SetImage(int width, int height, TextureFormat format, bool exact);
    void SetImage(const ImageReference& source, bool exact);
    void ReformatImage(int width, int height, TextureFormat format, BlitMode mode = kBlitCopy);
    void ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode);

private:
    void Allocate();
    void Free();
};
