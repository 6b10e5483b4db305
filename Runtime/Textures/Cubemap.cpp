#include "Runtime/Textures/Cubemap.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/CubemapFiltering.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/TextureErrors.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

bool UploadCubemapData(TextureID texture, const uint8_t* data, unsigned dataSize, unsigned faceSize, int width,
    int height, int mipCount, TextureFormat format, unsigned uploadFlags, TextureColorSpace colorSpace,
    GfxDevice& device)
{
    (void)height;
    device.UploadTextureCube(texture, data, static_cast<int>(dataSize), static_cast<int>(faceSize), width, format,
        mipCount, uploadFlags, colorSpace);
    return true;
}

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture2D(label, mode)
    , m_SourceTextures(kCubeFaceCount)
{
}

Cubemap::~Cubemap() = default;

bool Cubemap::InitTexture(
    int width, int height, TextureFormat format, int flags, int imageCount, int mipCount, intptr_t nativeTexture)
{
    (void)imageCount;
    if (!HasAtMostOneBitSet(width) || !HasAtMostOneBitSet(height))
    {
        ErrorStringObject("Texture has non-power of two size", this);
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", this);
        return false;
    }
    return Texture2D::InitTexture(width, height, format, flags, kCubeFaceCount, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool forceCreate)
{
    // A block that is not six square faces would be read past its end by the device: nothing is
    // uploaded.
    if (GetGLWidth() != GetGLHeight() || m_TexData == nullptr || m_TexData->GetImageCount() != kCubeFaceCount)
    {
        ErrorString("GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        return;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    UnshareTextureData();
    const unsigned imageSize = static_cast<unsigned>(m_TexData->GetImageSize());
    // The device holds its own reference until the upload has read the block.
    m_TexData->AddRef();
    const unsigned flags = forceCreate || !IsUploaded() ? 3u : 1u;
    UploadCubemapData(GetTextureID(), m_TexData->GetData(), imageSize * kCubeFaceCount, imageSize, GetGLWidth(),
        GetGLHeight(), m_TexData->GetMipCount(), m_TexData->GetFormat(), flags, GetActiveTextureColorSpace(), *device);
    device->ReleaseSharedTextureData(m_TexData);
    TextureIDMapInsert(GetTextureID(), this);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    SetUploaded(true);
    device->SetTextureName(GetTextureID(), GetName());
    if (!IsReadable())
        ReleaseTextureData();
}

void Cubemap::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    typedef FileTextureUploadInstruction I;
    instruction.imageSize = static_cast<uint32_t>(m_TexData->GetImageSize()) * m_TexData->GetImageCount();
    instruction.cubeFaceSize = static_cast<uint32_t>(m_TexData->GetImageSize());
    instruction.imageCount = 1;
    instruction.width = GetGLWidth();
    instruction.height = GetGLHeight();
    instruction.packed &= ~(I::kWrapMask << I::kWrapShift);
    instruction.packed |= static_cast<uint32_t>(kTexWrapClamp) << I::kWrapShift;
    instruction.packed &= ~(I::kNeedsConversionBit | I::kUploadSecondTextureBit);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    const TextureFormat format = GetTextureFormat();
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    if (m_TexData == nullptr || m_TexData->GetImageCount() != kCubeFaceCount || !m_TexData->HoldsWholeMipChains())
    {
        ErrorStringObject("Cubemap must have 6 faces", this);
        return;
    }
    UnshareTextureData();
    // A stored cube may not be square: each face's chain is built for the size its block holds.
    for (int face = 0; face < kCubeFaceCount; ++face)
        CreateMipMap(GetWritableImageData(face), m_TexData->GetWidth(), m_TexData->GetHeight(), 1, format);
}

namespace
{
ColorRGBAf ToLinear(const ColorRGBAf& color, int colorSpace)
{
    return colorSpace == 1 ? GammaToLinearSpace(color) : colorSpace == 2 ? GammaToLinearSpaceXenon(color) : color;
}

ColorRGBAf FromLinear(const ColorRGBAf& color, int colorSpace)
{
    return colorSpace == 1 ? LinearToGammaSpace(color) : colorSpace == 2 ? LinearToGammaSpaceXenon(color) : color;
}
} // namespace

int Cubemap::FixupEdges(int width)
{
    UnshareTextureData();
    if (!HasMipMap() || width == 0 || m_TexData == nullptr)
        return 0;
    CImageSurface surfaces[kCubeFaceCount];
    const int colorSpace = GetStoredColorSpace();
    int size = m_TexData->GetWidth();
    for (int level = 0; level < CountMipmaps(); ++level, size = std::max(size / 2, 1))
    {
        // Each level's surfaces are that level's size.
        for (CImageSurface& surface : surfaces)
            if (!surface.Init(size, size, 4))
            {
                ErrorStringObject("Unable to allocate enough memory to process 'Fixup Edge Seemless' operation", this);
                return 0;
            }
        int facesRead = 0;
        ImageReference images[kCubeFaceCount];
        for (; facesRead < kCubeFaceCount; ++facesRead)
        {
            ImageReference& image = images[facesRead];
            if (!GetWriteImageReference(&image, facesRead, level))
            {
                ErrorStringObject("Can't draw into cubemap", this);
                break;
            }
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    const ColorRGBAf color = ToLinear(GetImagePixel<ColorRGBAf>(image.GetImageData(), image.GetWidth(),
                                                          image.GetHeight(), image.GetFormat(), kTexWrapClamp, x, y),
                        colorSpace);
                    memcpy(surfaces[facesRead].GetSurfaceTexelPtr(x, y), &color, sizeof color);
                }
        }
        FixupCubeEdges(surfaces, 2, width);
        for (int face = 0; face < facesRead; ++face)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    ColorRGBAf color;
                    memcpy(&color, surfaces[face].GetSurfaceTexelPtr(x, y), sizeof color);
                    SetImagePixel(images[face], x, y, kTexWrapClamp, FromLinear(color, colorSpace));
                }
    }
    return 0;
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

void RegisterClass_Cubemap()
{
    Cubemap::RegisterClass();
}
