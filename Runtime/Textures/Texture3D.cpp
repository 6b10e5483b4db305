#include "Runtime/Textures/Texture3D.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/TextureErrors.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_OBJECT_CLASS(Texture3D)
IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

namespace
{
const size_t kVolumeBlockAlignment = 32;

// Uncompressed formats with a fixed pixel size: what a volume can hold.
bool IsVolumeFormat(TextureFormat format)
{
    return IsValidTextureFormat(format) && !IsAnyCompressedTextureFormat(format) && GetBytesForOnePixel(format) > 0;
}

bool IsVolumeSideInRange(int side)
{
    return static_cast<unsigned>(side) <= static_cast<unsigned>(Texture3D::kMaxSide);
}

int LevelSide(int side, int level)
{
    return std::max(side >> level, 1);
}
} // namespace

int64_t Texture3D::CalculateDataSize(int width, int height, int depth, TextureFormat format, int mipCount)
{
    const int64_t texel = GetBytesForOnePixel(format);
    if (texel <= 0)
        return -1;
    int64_t size = 0;
    for (int level = 0; level < mipCount; ++level)
        size += texel * LevelSide(width, level) * LevelSide(height, level) * LevelSide(depth, level);
    return size;
}

Texture3D::Texture3D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

Texture3D::~Texture3D()
{
    DestroyTexture();
}

uint8_t* Texture3D::AllocateBlock(size_t size, TextureFormat format) const
{
    return static_cast<uint8_t*>(malloc_internal(size + GetBytesForOnePixel(format), kVolumeBlockAlignment, kMemTexture,
        kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}

bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipmaps)
{
    if (!HasAtMostOneBitSet(width) || !HasAtMostOneBitSet(height) || !HasAtMostOneBitSet(depth))
    {
        ErrorStringObject("Texture3D has non-power of two size", this);
        return false;
    }
    if (!IsVolumeFormat(format))
    {
        ErrorStringObject("Invalid texture format for Texture3D", this);
        return false;
    }
    if (!IsVolumeSideInRange(width) || !IsVolumeSideInRange(height) || !IsVolumeSideInRange(depth))
    {
        ErrorStringObject("Texture3D has out of range width / height / depth", this);
        return false;
    }
    const int mipCount = mipmaps ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t size = CalculateDataSize(width, height, depth, format, mipCount);
    if (size > INT_MAX)
    {
        ErrorStringObject("Texture3D is too large", this);
        return false;
    }
    // The new size and format are stored only once their block exists, so a failed allocation
    // never pairs them with the old, smaller block.
    uint8_t* block = AllocateBlock(static_cast<size_t>(size), format);
    if (block == nullptr)
        return false;
    memset(block, 0xCD, static_cast<size_t>(size) + GetBytesForOnePixel(format));
    DestroyTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = format;
    SetMipCount(mipCount);
    m_Data = block;
    m_DataSize = static_cast<uint32_t>(size);
    SetTexelSize(1.0f / std::max(width, 1), 1.0f / std::max(height, 1));
    return true;
}

uint8_t* Texture3D::GetLevel(int level, int& width, int& height) const
{
    if (m_Data == nullptr)
    {
        ErrorStringObject("Texture has no data", this);
        return nullptr;
    }
    if (level < 0 || level >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level", this);
        return nullptr;
    }
    const int64_t offset = CalculateDataSize(m_Width, m_Height, m_Depth, m_Format, level);
    width = LevelSide(m_Width, level);
    height = LevelSide(m_Height, level) * LevelSide(m_Depth, level);
    return m_Data + offset;
}

bool Texture3D::GetPixels(ColorRGBAf* out, int level) const
{
    int width = 0, height = 0;
    const uint8_t* data = out != nullptr ? GetLevel(level, width, height) : nullptr;
    return data != nullptr && GetImagePixelBlock(data, width, height, m_Format, 0, 0, width, height, out);
}

bool Texture3D::GetPixels32(ColorRGBA32* out, int level) const
{
    int width = 0, height = 0;
    const uint8_t* data = out != nullptr ? GetLevel(level, width, height) : nullptr;
    return data != nullptr && GetImagePixelBlock(data, width, height, m_Format, 0, 0, width, height, out);
}

bool Texture3D::SetPixels(int count, const ColorRGBAf* colors, int level)
{
    int width = 0, height = 0;
    uint8_t* data = colors != nullptr && count != 0 ? GetLevel(level, width, height) : nullptr;
    return data != nullptr && SetImagePixelBlock(data, width, height, m_Format, 0, 0, width, height, count, colors);
}

bool Texture3D::SetPixels32(int count, const ColorRGBA32* colors, int level)
{
    int width = 0, height = 0;
    uint8_t* data = colors != nullptr && count != 0 ? GetLevel(level, width, height) : nullptr;
    if (data == nullptr)
        return false;
    if (static_cast<int64_t>(count) != static_cast<int64_t>(width) * height)
    {
        ErrorStringObject("SetPixels32 called with invalid number of pixels in the array", this);
        return false;
    }
    ImageReference to(width, height, width * GetBytesForOnePixel(m_Format), m_Format, data);
    to.BlitImage(ImageReference(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)),
        ImageReference::kBlitCopy);
    return true;
}

void Texture3D::RebuildMipMap()
{
    if (CountMipmaps() <= 1 || m_Data == nullptr)
        return;
    if (IsAnyCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    CreateMipMap(m_Data, m_Width, m_Height, m_Depth, m_Format);
}

void Texture3D::UpdateImageData(bool rebuildMipMaps)
{
    if (rebuildMipMaps)
        RebuildMipMap();
    UploadTexture(false);
}

void Texture3D::UploadTexture(bool forceCreate)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || !GetGraphicsCaps().has3DTexture)
        return;
    const unsigned flags = forceCreate || !m_TextureUploaded ? 2u : 0u;
    device->UploadTexture3D(GetTextureID(), m_Data, static_cast<int>(m_DataSize), m_Width, m_Height, m_Depth, m_Format,
        CountMipmaps(), flags);
    TextureIDMapInsert(GetTextureID(), this);
    ApplySettings();
    device->SetTextureName(GetTextureID(), GetName());
    m_TextureUploaded = true;
}

bool Texture3D::ExtractImageImpl(ImageReference* image, ImageReference::BlitMode mode, bool, int) const
{
    if (m_Data == nullptr)
        return false;
    const ImageReference slice(m_Width, m_Height, m_Width * GetBytesForOnePixel(m_Format), m_Format, m_Data);
    image->BlitImage(slice, mode);
    return true;
}

void Texture3D::DeleteGfxTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_TextureUploaded && device != nullptr)
        device->DeleteTexture(GetTextureID());
    m_TextureUploaded = false;
}

void Texture3D::DestroyTexture()
{
    if (m_Data != nullptr)
        VELTO_FREE(kMemTexture, m_Data);
    m_Data = nullptr;
    m_DataSize = 0;
    DeleteGfxTexture();
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kInstantiateOrCreateFromCodeAwakeFromLoad && m_Data == nullptr)
        return;
    UploadTexture(false);
}

void Texture3D::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void Texture3D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    int width = m_Width, height = m_Height, depth = m_Depth, mipCount = CountMipmaps();
    TextureFormat format = m_Format;
    uint32_t dataSize = m_DataSize;
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(depth, "m_Depth", 16);
    transfer.Transfer(format, "m_Format");
    if (transfer.IsOldVersion(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", 16);
    transfer.Align();
    transfer.Transfer(dataSize, "m_DataSize", 16);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    unsigned bytes = m_Data != nullptr ? m_DataSize : 0;
    transfer.TransferTypeless(&bytes, "image data", 1);
    if constexpr (TransferFunction::IsReading())
    {
        DestroyTexture();
        // Stored sizes are outside data: the block must hold the whole chain they describe, or
        // uploads and pixel reads would run past it.
        const bool sane = IsVolumeFormat(format) && HasAtMostOneBitSet(width) && HasAtMostOneBitSet(height)
            && HasAtMostOneBitSet(depth) && IsVolumeSideInRange(width) && IsVolumeSideInRange(height)
            && IsVolumeSideInRange(depth) && mipCount >= 1 && mipCount <= CalculateMipMapCount3D(width, height, depth);
        const int64_t chain = sane ? CalculateDataSize(width, height, depth, format, mipCount) : -1;
        uint8_t* block = nullptr;
        if (!transfer.GetCachedReader().IsOutOfBounds() && chain >= 0 && chain <= static_cast<int64_t>(bytes)
            && bytes <= static_cast<unsigned>(INT_MAX))
            block = AllocateBlock(bytes, format);
        if (block == nullptr)
        {
            transfer.GetCachedReader().FlagCorrupted();
            transfer.TransferTypelessData(bytes, nullptr);
            m_Width = m_Height = m_Depth = 0;
            m_Format = kTexFormatARGB32;
            SetMipCount(1);
            return;
        }
        transfer.TransferTypelessData(bytes, block);
        m_Data = block;
        m_DataSize = bytes;
        m_Width = width;
        m_Height = height;
        m_Depth = depth;
        m_Format = format;
        SetMipCount(mipCount);
        SetTexelSize(1.0f / std::max(width, 1), 1.0f / std::max(height, 1));
    }
    else
        transfer.TransferTypelessData(bytes, m_Data);
}

void RegisterClass_Texture3D()
{
    Texture3D::RegisterClass();
}
