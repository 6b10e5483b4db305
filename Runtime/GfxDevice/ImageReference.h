#pragma once

#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

// The least of the image helpers that uploads need: sizes of images in a format, and a view of
// pixel memory that converts between the uncompressed formats. Compressed formats are sized but
// never converted here.

enum
{
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,
    kTexFormatARGBFloat = 6,
    kTexFormatRGBAFloat = 20
};

// Bytes of one pixel of an uncompressed format; 0 for compressed and unknown ones.
int GetBytesForOnePixel(TextureFormat format);
bool IsAnyCompressedTextureFormat(TextureFormat format);
// Bytes of one image: block formats count whole blocks of at least their minimum size; 0 when a
// side is below 1 or the format is unknown.
int CalculateImageSize(int width, int height, TextureFormat format);
int GetRowBytesFromWidthAndFormat(int width, TextureFormat format);
// The smallest side a mip level of the format is stored with.
int GetMinimumTextureMipSizeForFormat(TextureFormat format);
// True for a compressed format the device cannot sample (it must be decompressed on the CPU).
bool NeedToDecompressTextureFormat(TextureFormat format);
void PrintWarningAboutDecompressingTexture(TextureFormat format);
// Decoding compressed blocks comes with the texture layer: false, nothing written.
bool DecompressNativeTextureFormat(TextureFormat format, int width, int height, const uint32_t* source,
    int destinationWidth, int destinationHeight, uint32_t* destination);

class ImageReference
{
public:
    enum BlitMode
    {
        kBlitCopy = 0
    };

    ImageReference() = default;
    ImageReference(int width, int height, int rowBytes, TextureFormat format, void* data);

    // Converts the source's pixels into this image's format, without scaling; nothing when either
    // image has no data or a format is not an uncompressed one.
    void BlitImage(const ImageReference& source, BlitMode mode = kBlitCopy);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetRowBytes() const { return m_RowBytes; }
    TextureFormat GetFormat() const { return m_Format; }
    uint8_t* GetImageData() const { return m_Data; }

private:
    int m_Width = 0;
    int m_Height = 0;
    int m_RowBytes = 0;
    TextureFormat m_Format = 0;
    uint8_t* m_Data = nullptr;
};
