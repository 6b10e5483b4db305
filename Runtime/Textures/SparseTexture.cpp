#include "Runtime/Textures/SparseTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/TextureErrors.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(SparseTexture)
IMPLEMENT_OBJECT_SERIALIZE(SparseTexture)

namespace
{
const int kMaxSparseTextureSide = 16384;

bool DeviceHasSparseTextures()
{
    return GetGraphicsCaps().hasSparseTextures != 0;
}

// Whole or part tiles over a side.
int TileCount(int side, int tile)
{
    return static_cast<int>(DivideRoundingUp(side, std::max(tile, 1)));
}
} // namespace

SparseTexture::SparseTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
{
}

SparseTexture::~SparseTexture() = default;

bool SparseTexture::InitTexture(int width, int height, TextureFormat format, int mipCount, bool linear)
{
    if (!IsValidTextureFormat(format))
    {
        ErrorString("Invalid texture format for SparseTexture");
        return false;
    }
    if (!DeviceHasSparseTextures())
    {
        ErrorString("Sparse textures are not supported");
        return false;
    }
    if (width < 1 || width > kMaxSparseTextureSide || height < 1 || height > kMaxSparseTextureSide)
    {
        ErrorString("SparseTexture has out of range width / height");
        return false;
    }
    if (!GetGraphicsCaps().supportsTextureFormat[format])
    {
        ErrorString("SparseTexture format is not supported on this platform");
        return false;
    }
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    // A texture made again replaces its device texture.
    DeleteGfxTexture();
    const int full = CalculateMipMapCount3D(width, height, 1);
    SetMipCount(mipCount == -1 ? full : std::min(std::max(mipCount, 1), full));
    m_Width = width;
    m_Height = height;
    m_Format = format;
    SetStoredColorSpaceNoDirtyNoApply(linear ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    m_IsCreated = true;
    const SparseTextureInfo tiles = device->CreateSparseTexture(
        GetTextureID(), width, height, format, CountMipmaps(), GetActiveTextureColorSpace());
    m_TileWidth = tiles.tileWidth;
    m_TileHeight = tiles.tileHeight;
    TextureIDMapInsert(GetTextureID(), this);
    ApplySettings();
    return true;
}

void SparseTexture::GetUploadTileSize(int level, int& width, int& height) const
{
    width = std::min(m_TileWidth, std::max(m_Width >> level, 1));
    height = std::min(m_TileHeight, std::max(m_Height >> level, 1));
}

bool SparseTexture::TileUploadErrorCheck(int tileX, int tileY, int level) const
{
    if (!DeviceHasSparseTextures())
        return false;
    if (!m_IsCreated)
    {
        ErrorStringObject("Uploading sparse texture tile before the texture is initialized!", this);
        return false;
    }
    if (level < 0 || level >= CountMipmaps())
    {
        ErrorStringObject("Invalid mip level for sparse texture tile upload", this);
        return false;
    }
    // The tile ranges come from the level-0 size at every level.
    if (tileX < 0 || tileX >= TileCount(m_Width, m_TileWidth))
    {
        ErrorStringObject("Invalid tile X index for sparse texture tile upload", this);
        return false;
    }
    if (tileY < 0 || tileY >= TileCount(m_Height, m_TileHeight))
    {
        ErrorStringObject("Invalid tile Y index for sparse texture tile upload", this);
        return false;
    }
    return true;
}

bool SparseTexture::UploadTile(int tileX, int tileY, int level, const uint8_t* data, unsigned size)
{
    if (!TileUploadErrorCheck(tileX, tileY, level))
        return false;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return false;
    int width = 0, height = 0;
    GetUploadTileSize(level, width, height);
    const int64_t need = CalculateImageSize(width, height, m_Format);
    if (data != nullptr && static_cast<int64_t>(size) < need)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", this);
        return false;
    }
    device->UploadSparseTextureTile(GetTextureID(), tileX, tileY, level, data, static_cast<int>(size),
        static_cast<int>(need / std::max(height, 1)));
    return true;
}

bool SparseTexture::UploadTileColor32(int tileX, int tileY, int level, const ColorRGBA32* colors, unsigned count)
{
    if (!TileUploadErrorCheck(tileX, tileY, level))
        return false;
    if (IsAnyCompressedTextureFormat(m_Format))
    {
        ErrorStringObject("Can't upload color data into a compressed sparse texture", this);
        return false;
    }
    if (colors == nullptr)
        return UploadTile(tileX, tileY, level, nullptr, 0);
    int width = 0, height = 0;
    GetUploadTileSize(level, width, height);
    if (static_cast<int64_t>(count) < static_cast<int64_t>(width) * height)
    {
        ErrorStringObject("Not enough data passed for sparse texture tile upload", this);
        return false;
    }
    if (m_Format == kTexFormatRGBA32)
        return UploadTile(tileX, tileY, level, reinterpret_cast<const uint8_t*>(colors), count * 4);
    Image converted(width, height, m_Format);
    converted.BlitImage(ImageReference(width, height, width * 4, kTexFormatRGBA32, const_cast<ColorRGBA32*>(colors)),
        ImageReference::kBlitCopy);
    return UploadTile(tileX, tileY, level, converted.GetImageData(),
        static_cast<unsigned>(converted.GetRowBytes()) * static_cast<unsigned>(height));
}

void SparseTexture::DeleteGfxTexture()
{
    if (!m_IsCreated)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(GetTextureID());
    m_IsCreated = false;
}

void SparseTexture::MainThreadCleanup()
{
    DeleteGfxTexture();
    Super::MainThreadCleanup();
}

void SparseTexture::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

template<class TransferFunction>
void SparseTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    int mipCount = CountMipmaps();
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(mipCount, "m_MipCount");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // Only the fields: the device texture is made by InitTexture.
    if constexpr (TransferFunction::IsReading())
        SetMipCount(mipCount);
}

void RegisterClass_SparseTexture()
{
    SparseTexture::RegisterClass();
}
