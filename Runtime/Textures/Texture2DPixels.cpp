#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureDecompression.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Textures/ImageEncoding.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureErrors.h"

#include <algorithm>
#include <vector>

namespace
{
TextureWrapMode PixelWrapMode(const Texture& texture)
{
    return texture.GetSettings().m_WrapMode == kTexWrapRepeat ? kTexWrapRepeat : kTexWrapClamp;
}

bool CanReadPixelsInto(TextureFormat format)
{
    if (format == kTexFormatARGB32 || format == kTexFormatRGB24 || format == kTexFormatRGBAFloat
        || format == kTexFormatRGBAHalf || format == kTexFormatARGBFloat)
        return true;
    if (format != kTexFormatAlpha8 || !IsGfxDevice())
        return false;
    const GfxDeviceRenderer renderer = GetGfxDevice().GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x || renderer == kGfxRendererMetal;
}
// Level 0 of image 0 as PNG (a negative quality) or JPEG.
bool EncodeTextureLevel0(Texture2D& texture, dynamic_array<uint8_t>& out, int jpegQuality)
{
    if (IsAnyCompressedTextureFormat(texture.GetTextureFormat()))
    {
        PixelErrorObject(&texture, "%s", kSetPixelUnsupportedFormatMessage);
        return false;
    }
    ImageReference view;
    if (!texture.GetWriteImageReference(&view, 0, 0))
    {
        PixelErrorObject(&texture, "Unable to retrieve image reference");
        return false;
    }
    const bool png = jpegQuality < 0;
    if (png ? ConvertImageToPNGBuffer(view, out) : ConvertImageToJPGBuffer(view, out, jpegQuality))
        return true;
    PixelErrorObject(&texture, "Failed to encode to %s", png ? "PNG" : "JPG");
    return false;
}
} // namespace

const uint8_t* Texture2D::GetLevelData(int imageIndex, int mipLevel) const
{
    if (m_TexData == nullptr || imageIndex < 0 || imageIndex >= m_TexData->GetImageCount() || mipLevel < 0
        || mipLevel >= m_TexData->GetMipCount())
        return nullptr;
    return m_TexData->GetData() + static_cast<size_t>(m_TexData->GetImageSize()) * imageIndex
        + CalculateMipMapOffset(m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(), mipLevel);
}

ColorRGBAf Texture2D::GetPixel(int image, int x, int y) const
{
    if (!CheckHasPixelData())
        return ColorRGBAf(1, 1, 1, 1);
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(this, "GetPixel called on an undefined image (valid values are 0 - %d", GetImageCount() - 1);
        return ColorRGBAf(1, 1, 1, 1);
    }
    const uint8_t* data = m_TexData->GetData() + static_cast<size_t>(m_TexData->GetImageSize()) * image;
    return GetImagePixel<ColorRGBAf>(
        data, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(), PixelWrapMode(*this), x, y);
}

ColorRGBAf Texture2D::GetPixelBilinear(int image, float u, float v) const
{
    if (!CheckHasPixelData())
        return ColorRGBAf(1, 1, 1, 1);
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(
            this, "GetPixelBilinear called on an undefined image (valid values are 0 - %d", GetImageCount() - 1);
        return ColorRGBAf(1, 1, 1, 1);
    }
    const uint8_t* data = m_TexData->GetData() + static_cast<size_t>(m_TexData->GetImageSize()) * image;
    return GetImagePixelBilinear(
        data, m_TexData->GetWidth(), m_TexData->GetHeight(), m_TexData->GetFormat(), PixelWrapMode(*this), u, v);
}

template<class ColorType>
bool Texture2D::GetPixelsImpl(int x, int y, int width, int height, int level, ColorType* out, int image) const
{
    if (width == 0 || height == 0)
        return true;
    if (!CheckHasPixelData())
        return false;
    if (level < 0 || level >= m_TexData->GetMipCount())
    {
        PixelErrorObject(this, "Invalid mip level");
        return false;
    }
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(this, "GetPixels called on an undefined image (valid values are 0 - %d", GetImageCount() - 1);
        return false;
    }
    const uint8_t* levelData = GetLevelData(image, level);
    if (levelData == nullptr)
        return false;
    return GetImagePixelBlock(levelData, std::max(m_TexData->GetWidth() >> level, 1),
        std::max(m_TexData->GetHeight() >> level, 1), m_TexData->GetFormat(), x, y, width, height, out);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int level, ColorRGBAf* out, int image) const
{
    return GetPixelsImpl(x, y, width, height, level, out, image);
}

bool Texture2D::GetPixels(int x, int y, int width, int height, int level, ColorRGBA32* out, int image) const
{
    return GetPixelsImpl(x, y, width, height, level, out, image);
}

bool Texture2D::GetPixels32(int level, ColorRGBA32* out, int outCount) const
{
    if (m_TexData == nullptr)
        return false;
    if (m_TexData->GetWidth() == 0 || m_TexData->GetHeight() == 0)
    {
        PixelErrorObject(this, "GetPixels32 called on a degenerate image (dimensions %dx%d)", m_TexData->GetWidth(),
            m_TexData->GetHeight());
        return false;
    }
    const TextureFormat format = m_TexData->GetFormat();
    if (!IsAnyCompressedTextureFormat(format))
    {
        ImageReference view;
        if (!m_TexData->GetImageReference(&view, 0, level))
            return false;
        const int w = view.GetWidth(), h = view.GetHeight();
        if (outCount < static_cast<int64_t>(w) * h)
        {
            ErrorStringMsg(
                "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", outCount, w, h);
            return false;
        }
        ImageReference to(w, h, w * 4, kTexFormatRGBA32, out);
        to.BlitImage(view, ImageReference::kBlitCopy);
        return true;
    }
    if (level < 0 || level >= m_TexData->GetMipCount())
        return false;
    const int minimum = GetMinimumTextureMipSizeForFormat(format);
    const int w = std::max(m_TexData->GetWidth() >> level, minimum);
    const int h = std::max(m_TexData->GetHeight() >> level, minimum);
    if (outCount < static_cast<int64_t>(w) * h)
    {
        ErrorStringMsg(
            "GetPixels32 failed: insufficent pixel buffer size (%d), must be at least %d x %d", outCount, w, h);
        return false;
    }
    const uint8_t* blocks = GetLevelData(0, level);
    if (blocks == nullptr)
        return false;
    const int levelWidth = std::max(m_TexData->GetWidth() >> level, 1);
    const int levelHeight = std::max(m_TexData->GetHeight() >> level, 1);
    const size_t sourceBytes = static_cast<size_t>(CalculateImageSize(levelWidth, levelHeight, format));
    if (w % minimum == 0 && h % minimum == 0)
        return DecompressTextureFormatChecked(
            format, w, h, blocks, sourceBytes, w, h, reinterpret_cast<uint32_t*>(out));
    // Whole blocks go to a temporary of block-multiple size; its top-left w x h is the level.
    const int paddedWidth = (w + minimum - 1) / minimum * minimum;
    const int paddedHeight = (h + minimum - 1) / minimum * minimum;
    Image padded(paddedWidth, paddedHeight, kTexFormatRGBA32);
    if (!DecompressTextureFormatChecked(format, w, h, blocks, sourceBytes, paddedWidth, paddedHeight,
            reinterpret_cast<uint32_t*>(padded.GetImageData())))
        return false;
    ImageReference to(w, h, w * 4, kTexFormatRGBA32, out);
    to.BlitImage(padded.ClipImage(0, 0, w, h), ImageReference::kBlitCopy);
    return true;
}

void Texture2D::SetPixel(int image, int x, int y, const ColorRGBAf& color)
{
    if (!CheckHasPixelData())
        return;
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(this, "SetPixel called on an undefined image (valid values are 0 - %d", GetImageCount() - 1);
        return;
    }
    ImageReference view;
    if (IsAnyCompressedTextureFormat(m_TexData->GetFormat()))
    {
        PixelErrorObject(this, "%s", kSetPixelUnsupportedFormatMessage);
        return;
    }
    if (!GetWriteImageReference(&view, image, 0))
    {
        PixelErrorObject(this, "Unable to retrieve image reference");
        return;
    }
    SetImagePixel(view, x, y, PixelWrapMode(*this), color);
}

void Texture2D::SetPixels(
    int x, int y, int width, int height, int colorCount, const ColorRGBAf* colors, int level, int image)
{
    if (width == 0 || height == 0)
        return;
    if (!CheckHasPixelData())
        return;
    if (level < 0 || level >= m_TexData->GetMipCount())
    {
        PixelErrorObject(this, "Invalid mip level");
        return;
    }
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(this, "SetPixels called on an undefined image (valid values are 0 - %d", GetImageCount() - 1);
        return;
    }
    const TextureFormat format = m_TexData->GetFormat();
    if (IsAnyCompressedTextureFormat(format))
    {
        PixelErrorObject(this, "%s", kSetPixelUnsupportedFormatMessage);
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(&view, image, level))
        return;
    SetImagePixelBlock(
        view.GetImageData(), view.GetWidth(), view.GetHeight(), format, x, y, width, height, colorCount, colors);
}

void Texture2D::SetPixels32(int x, int y, int width, int height, int level, const ColorRGBA32* colors)
{
    if (width <= 0 || height <= 0 || colors == nullptr)
        return;
    ImageReference view;
    if (!GetWriteImageReference(&view, 0, level))
        return;
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + width > view.GetWidth()
        || static_cast<int64_t>(y) + height > view.GetHeight())
        return;
    const ImageReference from(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    view.BlitImage(x, y, from);
}

void Texture2D::SetPixels32(int level, const ColorRGBA32* colors, int count)
{
    ImageReference view;
    if (colors == nullptr || !GetWriteImageReference(&view, 0, level))
        return;
    if (count != static_cast<int64_t>(view.GetWidth()) * view.GetHeight())
        return;
    const ImageReference from(
        view.GetWidth(), view.GetHeight(), view.GetWidth() * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors));
    view.BlitImage(from, ImageReference::kBlitCopy);
}

void Texture2D::ReadPixels(
    int image, int srcX, int srcY, int width, int height, int destX, int destY, bool flipped, bool recalculateMipMaps)
{
    if (destX < 0 || destY < 0 || destX >= m_DataWidth || destY >= m_DataHeight)
    {
        PixelErrorObject(this, "Trying to read pixels out of bounds");
        return;
    }
    if (width < 0 || height < 0)
    {
        PixelErrorObject(this, "Negative read pixels rectangle width|height");
        return;
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame() && device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface())
        PixelErrorObject(
            this, "ReadPixels was called to read pixels from system frame buffer, while not inside drawing frame.");
    if (image < 0 || image >= GetImageCount())
    {
        PixelErrorObject(
            this, "ReadPixels called on undefined image %d (valid values are 0 - %d", image, GetImageCount() - 1);
        return;
    }
    if (!CanReadPixelsInto(GetTextureFormat()))
    {
        PixelErrorObject(
            this, "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or RGBAHalf");
        return;
    }
    ImageReference view;
    if (!GetWriteImageReference(&view, image, 0))
    {
        PixelErrorObject(this, "Unable to retrieve image reference");
        return;
    }
    int w = srcX < 0 ? width + srcX : width;
    if (static_cast<int64_t>(destX) + w > m_DataWidth)
        w = m_DataWidth - destX;
    int h = srcY < 0 ? height + srcY : height;
    if (static_cast<int64_t>(destY) + h > m_DataHeight)
        h = m_DataHeight - destY;
    if (w <= 0 || h <= 0)
        return;
    device.ReadbackImage(view, std::max(srcX, 0), std::max(srcY, 0), w, h, destX, destY);
    if (flipped)
    {
        ImageReference part = view.ClipImage(destX, destY, w, h);
        part.FlipImageY();
    }
    if (recalculateMipMaps && HasMipMap())
        RebuildMipMap();
}

bool Texture2D::EncodeToPNG(dynamic_array<uint8_t>& out)
{
    return EncodeTextureLevel0(*this, out, -1);
}

bool Texture2D::EncodeToJPG(dynamic_array<uint8_t>& out, int quality)
{
    return EncodeTextureLevel0(*this, out, quality);
}

void Texture2D::Compress(bool)
{
    if (!m_IsReadable)
        ErrorStringMsg("Texture '%s' is not readable, Compress will not work. You can make the texture readable in "
                       "the Texture Import Settings.",
            GetName());
}
