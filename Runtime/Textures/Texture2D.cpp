#include "Runtime/Textures/Texture2D.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/ImageOperations.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Textures/TextureCopies.h"
#include "Runtime/Textures/TextureErrors.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>
#include <cstring>

bool Texture2D::s_ScreenReadAllowed = true;

IMPLEMENT_OBJECT_CLASS(Texture2D)
IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

namespace
{
// The stored usage mode comes from the file; one the device does not know uploads as plain data,
// which is how the decode values treat it too.
TextureUsageMode DeviceUsageMode(int usageMode)
{
    return usageMode >= kTexUsageNone && usageMode <= kTexUsageMaxPacked ? static_cast<TextureUsageMode>(usageMode)
                                                                         : kTexUsageNone;
}

// Device upload flags.
enum : unsigned
{
    kUploadAlways = 1,
    kUploadCreate = 2,
    kUploadFlagFour = 4,
    kUploadReadable = 16
};

const int kSmallestLimitedLevel = 8;

void SwapWords16(uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 1 < size; i += 2)
        std::swap(data[i], data[i + 1]);
}

void SwapWords32(uint8_t* data, size_t size)
{
    for (size_t i = 0; i + 3 < size; i += 4)
    {
        std::swap(data[i], data[i + 3]);
        std::swap(data[i + 1], data[i + 2]);
    }
}

void ConvertTextureEndianessRead(TextureFormat format, uint8_t* data, size_t size)
{
    if (format == kTexFormatARGBFloat)
        SwapWords32(data, size);
    else if (format == kTexFormatARGB4444 || format == kTexFormatRGB565 || format == kTexFormatRGBA4444)
        SwapWords16(data, size);
}

int FullChain(int width, int height)
{
    return CalculateMipMapCount3D(width, height, 1);
}

void ReleaseBlock(SharedTextureData*& block)
{
    if (block != nullptr)
        block->Release();
    block = nullptr;
}
} // namespace

bool UploadTexture2DData(TextureID texture, const uint8_t* data, unsigned dataSize, int width, int height, int mipCount,
    TextureFormat format, unsigned uploadFlags, int usageMode, TextureColorSpace colorSpace, int masterTextureLimit,
    GfxDevice& device)
{
    int skip = std::max(std::min(masterTextureLimit, mipCount - 1), 0);
    while (skip > 0 && ((width >> skip) < kSmallestLimitedLevel || (height >> skip) < kSmallestLimitedLevel))
        --skip;
    int64_t skipped = 0;
    for (int level = 0; level < skip; ++level)
    {
        skipped += CalculateImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    const int maximum = GetGraphicsCaps().maxTextureSize;
    while ((width > maximum || height > maximum) && skip < mipCount - 1)
    {
        skipped += CalculateImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        ++skip;
    }
    if (width > maximum || height > maximum)
    {
        // Too large at every level: one texel of a colour that shows the fault.
        static const uint8_t kFallback[4] = { 255, 128, 128, 255 };
        device.UploadTexture2D(texture, kTexDim2D, kFallback, 4, 1, 1, kTexFormatARGB32, 1, uploadFlags,
            DeviceUsageMode(usageMode), colorSpace);
        return true;
    }
    // A texture without pixels uploads its levels without pixels too: there is no block to step into.
    const uint8_t* levels = data != nullptr ? data + skipped : nullptr;
    device.UploadTexture2D(texture, kTexDim2D, levels, static_cast<int>(dataSize - skipped), width, height, format,
        mipCount - skip, uploadFlags, DeviceUsageMode(usageMode), colorSpace);
    return true;
}

Texture2D::Texture2D(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_UnscaledTexID(CreateTextureIDOnRealDevice())
{
}

Texture2D::~Texture2D()
{
    ReleaseBlock(m_TexData);
}

SharedTextureData* Texture2D::MakeBlock(
    int width, int height, TextureFormat format, int imageSize, int imageCount, int mipCount, bool fill, bool allocate)
{
    const MemLabelIdentifier label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    return VELTO_NEW(SharedTextureData, label)(
        label, width, height, format, imageSize, imageCount, mipCount, fill, allocate);
}

bool Texture2D::InitTexture(
    int width, int height, TextureFormat format, int flags, int imageCount, int mipCount, intptr_t nativeTexture)
{
    if (static_cast<unsigned>(width) > static_cast<unsigned>(kMaxTextureSide)
        || static_cast<unsigned>(height) > static_cast<unsigned>(kMaxTextureSide))
    {
        ErrorStringObject("Texture has out of range width / height", this);
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        ErrorStringObject("TextureFormat is invalid!", this);
        return false;
    }
    const bool mipmaps = (flags & kMipmapMask) != 0;
    if (mipCount == -1)
        mipCount = mipmaps
            ? FullChain(GetNextAllowedTextureSize(width, true, format), GetNextAllowedTextureSize(height, true, format))
            : 1;
    const int64_t imageSize
        = mipmaps ? CalculateImageMipMapSize(width, height, format) : CalculateImageSize(width, height, format);
    // Sizes are stored in 32 bits, as on the device: what does not fit is refused.
    if (imageCount < 0 || !FitsImageSize(imageSize * imageCount)
        || !FitsImageSize(imageSize * imageCount + GetBytesForOnePixel(format)))
        return false;
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
            device->RegisterNativeTexture(GetTextureID(), nativeTexture, kTexDim2D);
        flags |= kNoPixelBlockMask;
    }

    if (flags & kKeepGfxTexturesMask)
        ReleaseBlock(m_TexData);
    else
        DestroyTexture();
    m_TextureDimension = kTexDim2D;
    m_CreationFlags = flags;
    m_DataWidth = width;
    m_DataHeight = height;
    m_DataFormat = format;
    m_GLWidth = GetNextAllowedTextureSize(width, mipmaps, format);
    m_GLHeight = GetNextAllowedTextureSize(height, mipmaps, format);
    m_MipCount = mipCount >= 1 && mipCount <= FullChain(m_GLWidth, m_GLHeight) ? mipCount : 1;
    if (!(flags & kNoPixelBlockMask))
        m_TexData = MakeBlock(
            width, height, format, static_cast<int>(imageSize), imageCount, m_MipCount, !(flags & kNoFillMask), true);
    SetTexelSize(1.0f / std::max(m_GLWidth, 1), 1.0f / std::max(m_GLHeight, 1));
    UpdatePOTStatus();
    return true;
}

bool Texture2D::ResizeWithFormat(int width, int height, TextureFormat format, int flags)
{
    if (!m_IsReadable)
    {
        ErrorStringObject("Texture is not readable.", this);
        return false;
    }
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorStringObject("Can't resize to a compressed texture format", this);
        return false;
    }
    return InitTexture(width, height, format, flags, 1, -1, 0);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    if (makeNoLongerReadable)
        MarkNoLongerReadable();
    if (IsAnyCompressedTextureFormat(GetTextureFormat()) || !updateMipmaps)
        UpdateImageDataDontTouchMipmap();
    else
        UpdateImageData();
}

void Texture2D::UpdateImageData()
{
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !HasMipMap())
        return;
    const TextureFormat format = m_TexData->GetFormat();
    if (IsAnyCompressedTextureFormat(format))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", this);
        return;
    }
    // A texture read without pixels (or with fewer than its description promises) has nothing to
    // rebuild: the chains are written behind each image's first level.
    if (!m_TexData->HoldsWholeMipChains())
        return;
    UnshareTextureData();
    for (int image = 0; image < m_TexData->GetImageCount(); ++image)
        CreateMipMap(GetWritableImageData(image), m_TexData->GetWidth(), m_TexData->GetHeight(), 1, format);
}

bool Texture2D::NeedsScaling() const
{
    const int multiple = GetTextureSizeAllowedMultiple(m_DataFormat);
    return m_DataWidth % multiple != 0 || m_DataHeight % multiple != 0 || (!m_IsPowerOfTwo && !IsNPOTAllowed());
}

void Texture2D::CreateScaledAndPaddedData(SharedTextureData*& scaled, SharedTextureData*& padded)
{
    if (m_TextureDimension == kTexDimDeprecated1D)
        m_TextureDimension = kTexDim2D;
    if (!NeedsScaling())
    {
        m_TexData->AddRef();
        m_TexData->AddRef();
        scaled = padded = m_TexData;
        SetTexelSize(1.0f / std::max(m_DataWidth, 1), 1.0f / std::max(m_DataHeight, 1));
        return;
    }
    const TextureFormat format = m_TexData->GetFormat();
    const bool mips = HasMipMap();
    const int width = GetNextAllowedTextureSize(m_DataWidth, mips, format);
    const int height = GetNextAllowedTextureSize(m_DataHeight, mips, format);
    const int mipCount = mips ? FullChain(width, height) : 1;
    const int images = m_TexData->GetImageCount();
    // A texture read without pixels uploads copies without pixels, as it uploads itself unscaled:
    // there is nothing to copy from.
    const bool hasPixels = m_TexData->GetDataSize() != 0;
    auto makeCopy = [&](TextureFormat copyFormat)
    {
        const int64_t size = mips ? CalculateImageMipMapSize(width, height, copyFormat)
                                  : CalculateImageSize(width, height, copyFormat);
        return VELTO_NEW(SharedTextureData, kMemTexture)(
            kMemTexture, width, height, copyFormat, static_cast<int>(size), images, mipCount, false, hasPixels);
    };
    padded = makeCopy(format);
    const bool compressed = IsAnyCompressedTextureFormat(format);
    if (hasPixels && !FillPaddedTextureCopy(*m_TexData, TextureDataOfBlock(*padded)))
    {
        // Formats whose blocks are not stored row by row cannot be padded by copying rows: the
        // device gets a cleared copy rather than bytes read past the texture's pixels.
        PixelErrorObject(this,
            "Texture of %dx%d in format %d cannot be padded to %dx%d for the device: its compressed "
            "blocks are not stored in rows. The texture shows cleared.",
            m_DataWidth, m_DataHeight, static_cast<int>(format), width, height);
        memset(padded->GetData(), 0, padded->GetDataSize());
    }
    if (m_UsageMode == kAlwaysPaddedUsage)
    {
        scaled = padded;
        m_TexData->AddRef();
        padded = m_TexData;
        return;
    }
    scaled = makeCopy(compressed ? kTexFormatRGBA32 : format);
    if (hasPixels)
        FillScaledTextureCopy(*m_TexData, TextureDataOfBlock(*scaled));
}

void Texture2D::UploadTexture(bool forceCreate)
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("No texture data available to upload", this);
        return;
    }
    if (m_DataWidth == 0 || m_DataHeight == 0)
        return;
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    SharedTextureData* scaled = nullptr;
    SharedTextureData* padded = nullptr;
    CreateScaledAndPaddedData(scaled, padded);
    if (m_UsageMode == kAlwaysPaddedUsage)
    {
        m_GLWidth = scaled->GetWidth();
        m_GLHeight = scaled->GetHeight();
        SetTexelSize(1.0f / m_GLWidth, 1.0f / m_GLHeight);
    }
    const int mipCount = HasMipMap() ? FullChain(m_GLWidth, m_GLHeight) : 1;
    const int masterLimit = GetMasterTextureLimit();
    const unsigned four = (m_CreationFlags & kUploadFlagFourMask) ? unsigned(kUploadFlagFour) : 0u;
    unsigned flags = (forceCreate || !m_Uploaded ? kUploadAlways | kUploadCreate : kUploadAlways) | four;
    if (m_IsReadable)
        flags |= kUploadReadable;
    UploadTexture2DData(GetTextureID(), scaled->GetData(), static_cast<unsigned>(scaled->GetImageSize()),
        scaled->GetWidth(), scaled->GetHeight(), std::min(mipCount, scaled->GetMipCount()), scaled->GetFormat(), flags,
        m_UsageMode, GetActiveTextureColorSpace(), masterLimit, *device);
    TextureIDMapInsert(GetTextureID(), this);
    m_TextureSettings.Apply(GetTextureID(), kTexDim2D, scaled->GetMipCount() > 1, GetActiveTextureColorSpace(),
        GetShadowSamplingMode(), false);
    m_Uploaded = true;
    device->ReleaseSharedTextureData(scaled);

    if (m_UsageMode != kAlwaysPaddedUsage
        && (m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight))
    {
        const unsigned secondFlags
            = (forceCreate || !m_HasUnscaledTexture ? kUploadAlways | kUploadCreate : kUploadAlways) | four;
        UploadTexture2DData(m_UnscaledTexID, padded->GetData(), static_cast<unsigned>(padded->GetImageSize()),
            padded->GetWidth(), padded->GetHeight(), padded->GetMipCount(), padded->GetFormat(), secondFlags,
            m_UsageMode, GetActiveTextureColorSpace(), masterLimit, *device);
        m_HasUnscaledTexture = true;
        TextureIDMapInsert(m_UnscaledTexID, this);
        m_TextureSettings.Apply(m_UnscaledTexID, kTexDim2D, padded->GetMipCount() > 1, GetActiveTextureColorSpace(),
            GetShadowSamplingMode(), false);
        device->ReleaseSharedTextureData(padded);
    }
    else
        padded->Release();
    device->SetTextureName(GetTextureID(), GetName());
    if (!m_IsReadable)
        ReleaseBlock(m_TexData);
}

bool Texture2D::LoadRawTextureData(const void* data, unsigned size)
{
    // Without a pixel block there is nothing to copy into.
    if (m_TexData == nullptr || m_TexData->GetDataSize() == 0)
        return false;
    if (size < static_cast<unsigned>(m_TexData->GetImageSize()))
        return false;
    UnshareTextureData();
    memcpy(m_TexData->GetData(), data, static_cast<size_t>(m_TexData->GetImageSize()));
    return true;
}

bool Texture2D::CheckHasPixelData() const
{
    if (m_TexData != nullptr && m_TexData->GetWidth() != 0 && m_TexData->GetHeight() != 0)
        return true;
    if (m_TexData != nullptr)
        ErrorStringMsg("Texture '%s' is degenerate (dimensions %dx%d)", GetName(), m_DataWidth, m_DataHeight);
    else if (m_IsReadable)
        ErrorStringMsg("Texture '%s' has no data", GetName());
    else
        ErrorStringMsg(
            "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make "
            "the texture readable in the Texture Import Settings.",
            GetName());
    return false;
}

void Texture2D::UploadToGfxDevice()
{
    if (m_PixelsDiscarded)
        return;
    if (m_TexData != nullptr || m_IsReadable)
        UploadTexture(true);
    else
        ReloadPixelsFromDisk();
}

// A non-readable texture gave up its pixels after the upload: a stored one reads them again from
// its file, keeping the sampler settings it has now.
void Texture2D::ReloadPixelsFromDisk()
{
    if (!IsPersistent())
        return;
    const TextureSettings settings = m_TextureSettings;
    GetPersistentManager().ReloadFromDisk(*this);
    m_TextureSettings = settings;
    ApplySettings();
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    if (m_PixelsDiscarded && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::ApplySettings()
{
    Texture::ApplySettings();
    if (m_HasUnscaledTexture)
        m_TextureSettings.Apply(
            m_UnscaledTexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
}

bool Texture2D::ExtractImageImpl(
    ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const
{
    if (m_TexData == nullptr)
    {
        ErrorStringObject("Texture is not accessible.", const_cast<Texture2D*>(this));
        return false;
    }
    return TextureOp<SharedTextureData>::ExtractImage(m_TexData, image, mode, useMipLevelForSize, imageIndex);
}

bool Texture2D::IsNPOTAllowed() const
{
    const int npot = GetGraphicsCaps().npot;
    if (npot == 0)
        return false;
    if (IsAnyCompressedTextureFormat(GetTextureFormat()) && npot == 1
        && GetGraphicsCaps().hasCompressedTexturesPowerOfTwo)
        return false;
    return HasMipMap() ? npot == 2 : npot >= 1;
}

TextureFormat Texture2D::GetTextureFormat() const
{
    if (m_TexData != nullptr)
        return m_TexData->GetFormat();
    return m_DataFormat == -1 ? TextureFormat(kTexFormatARGB32) : m_DataFormat;
}

int Texture2D::GetImageCount() const
{
    return m_TexData != nullptr ? m_TexData->GetImageCount() : 0;
}

int Texture2D::CountDataMipmaps() const
{
    return HasMipMap() ? FullChain(m_DataWidth, m_DataHeight) : 1;
}

uint8_t* Texture2D::GetWritableImageData(int imageIndex)
{
    if (m_TexData == nullptr)
        return nullptr;
    UnshareTextureData();
    return m_TexData->GetData() + static_cast<size_t>(imageIndex) * m_TexData->GetImageSize();
}

bool Texture2D::GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel)
{
    if (m_TexData == nullptr)
        return false;
    UnshareTextureData();
    return m_TexData->GetImageReference(image, imageIndex, mipLevel);
}

SharedTextureData* Texture2D::AcquireSharedTextureData()
{
    if (m_TexData != nullptr)
        m_TexData->AddRef();
    return m_TexData;
}

void Texture2D::UnshareTextureData()
{
    if (m_TexData == nullptr || m_TexData->GetRefCount() <= 1)
        return;
    SharedTextureData* copy = m_TexData->Clone();
    m_TexData->Release();
    m_TexData = copy;
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPowerOfTwo = IsPowerOfTwo(m_DataWidth) && IsPowerOfTwo(m_DataHeight);
    if (!m_IsPowerOfTwo && !HasMipMap() && GetGraphicsCaps().npot == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

void Texture2D::DeleteGfxTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_Uploaded && device != nullptr)
        device->DeleteTexture(GetTextureID());
    if (m_HasUnscaledTexture && device != nullptr)
        device->DeleteTexture(m_UnscaledTexID);
    m_Uploaded = false;
    m_HasUnscaledTexture = false;
}

void Texture2D::ReleaseTextureData()
{
    ReleaseBlock(m_TexData);
}

void Texture2D::DestroyTexture()
{
    ReleaseBlock(m_TexData);
    DeleteGfxTexture();
}

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & 32)
        return;
    if (!m_StreamData.path.empty())
        FinishStreamedUpload();
    else if (m_TexData != nullptr)
        UploadTexture(false);
}

void Texture2D::MainThreadCleanup()
{
    DeleteGfxTexture();
    TextureIDMapRemove(m_UnscaledTexID);
    FreeTextureIDOnRealDevice(m_UnscaledTexID);
    m_UnscaledTexID = 0;
    Super::MainThreadCleanup();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

bool Texture2D::IsReadDescriptionConsistent(int width, int height, TextureFormat format, int mipCount, int imageCount,
    int64_t completeImageSize, uint32_t inlineBytes) const
{
    if (static_cast<unsigned>(width) > static_cast<unsigned>(kMaxTextureSide)
        || static_cast<unsigned>(height) > static_cast<unsigned>(kMaxTextureSide) || !IsValidTextureFormat(format)
        || imageCount < 0 || mipCount < 1 || completeImageSize < 0)
        return false;
    // No more levels than the device size has, and an image no smaller than its levels need nor
    // larger than the longest chain of its size could be: a corrupt size never allocates.
    const int longestChain = FullChain(GetNextAllowedTextureSize(width, mipCount > 1, format),
        GetNextAllowedTextureSize(height, mipCount > 1, format));
    if (mipCount > longestChain)
        return false;
    const int64_t chain = CalculateMipMapOffset(width, height, format, mipCount);
    const int64_t largest = CalculateMipMapOffset(width, height, format, longestChain);
    if (completeImageSize < chain || completeImageSize > largest || !FitsImageSize(completeImageSize * imageCount)
        || !FitsImageSize(completeImageSize * imageCount + GetBytesForOnePixel(format)))
        return false;
    // Inline pixels are whole images, or none when they are streamed.
    return inlineBytes == 0 || static_cast<int64_t>(inlineBytes) == completeImageSize * imageCount;
}

template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    UnshareTextureData();
    transfer.SetVersion(2);
    int width = 0, height = 0, completeImageSize = 0, mipCount = 1, imageCount = 0;
    TextureFormat format = m_DataFormat;
    if (transfer.IsWriting() && m_TexData != nullptr)
    {
        width = m_TexData->GetWidth();
        height = m_TexData->GetHeight();
        completeImageSize = m_TexData->GetImageSize();
        format = m_TexData->GetFormat();
        mipCount = m_TexData->GetMipCount();
        imageCount = m_TexData->GetImageCount();
    }
    transfer.Transfer(width, "m_Width", 16);
    transfer.Transfer(height, "m_Height", 16);
    transfer.Transfer(completeImageSize, "m_CompleteImageSize", 16);
    transfer.Transfer(format, "m_TextureFormat", 1);
    if (transfer.IsOldVersion(1))
    {
        bool mipMap = false;
        transfer.Transfer(mipMap, "m_MipMap");
        mipCount = mipMap
            ? FullChain(GetNextAllowedTextureSize(width, true, format), GetNextAllowedTextureSize(height, true, format))
            : 1;
    }
    else
        transfer.Transfer(mipCount, "m_MipCount", 16);
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed", 16);
    transfer.Align();
    transfer.Transfer(imageCount, "m_ImageCount", 16);
    int dimension = m_TextureDimension;
    transfer.Transfer(dimension, "m_TextureDimension", 1);
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if (transfer.IsReading())
        KeepKnownStoredModes();

    // Streamed pixels are in the companion file, not inline.
    unsigned inlineBytes = m_TexData != nullptr && transfer.IsWriting() && m_StreamData.path.empty()
        ? static_cast<unsigned>(m_TexData->GetDataSize()) - static_cast<unsigned>(GetBytesForOnePixel(format))
        : 0;
    if (transfer.IsWriting() && m_TexData == nullptr)
        inlineBytes = 0;
    transfer.TransferTypeless(&inlineBytes, "image data", 1);
    if constexpr (TransferFunction::IsReading())
    {
        m_TextureDimension = dimension;
        DestroyTexture();
        // A byte count past the end of the data has already been reported by the reader.
        if (transfer.GetCachedReader().IsOutOfBounds()
            || !IsReadDescriptionConsistent(
                width, height, format, mipCount, imageCount, completeImageSize, inlineBytes))
        {
            // The texture keeps no pixels; the bytes are passed over.
            transfer.GetCachedReader().FlagCorrupted();
            transfer.TransferTypelessData(inlineBytes, nullptr);
            m_DataWidth = m_DataHeight = 0;
            m_DataFormat = -1;
            transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
            m_StreamData = StreamingInfo();
            return;
        }
        m_DataWidth = width;
        m_DataHeight = height;
        m_DataFormat = format;
        m_GLWidth = GetNextAllowedTextureSize(width, mipCount > 1, format);
        m_GLHeight = GetNextAllowedTextureSize(height, mipCount > 1, format);
        m_MipCount = mipCount;
        // Only bytes of the file back the buffer: without inline pixels a readable texture keeps
        // its description and no buffer, so sizes read from a damaged file never allocate.
        const bool wanted = inlineBytes != 0 || m_IsReadable || (transfer.GetFlags() & (1 << 24)) != 0;
        const bool allocate = wanted && static_cast<int64_t>(inlineBytes) == int64_t(completeImageSize) * imageCount;
        m_TexData = MakeBlock(width, height, format, completeImageSize, imageCount, mipCount, true, allocate);
        SetTexelSize(1.0f / std::max(m_GLWidth, 1), 1.0f / std::max(m_GLHeight, 1));
        UpdatePOTStatus();
        transfer.TransferTypelessData(inlineBytes, allocate ? m_TexData->GetData() : nullptr);
        if (allocate && transfer.ConvertEndianess())
            ConvertTextureEndianessRead(format, m_TexData->GetData(), inlineBytes);
    }
    else
    {
        transfer.TransferTypelessData(inlineBytes, m_TexData != nullptr ? m_TexData->GetData() : nullptr);
    }
    transfer.TransferResourceImage(kStreamedResourceImage, "m_StreamData", m_StreamData, nullptr, 0);
}

// Cube maps transfer their 2D part through this one. The optimised build may inline every use in
// this file and emit no copy of its own, so each form is instantiated here for them.
template void Texture2D::Transfer(StreamedBinaryWrite<false>&);
template void Texture2D::Transfer(StreamedBinaryWrite<true>&);
template void Texture2D::Transfer(StreamedBinaryRead<false>&);
template void Texture2D::Transfer(StreamedBinaryRead<true>&);
template void Texture2D::Transfer(SafeBinaryRead&);
template void Texture2D::Transfer(ProxyTransfer&);
template void Texture2D::Transfer(RemapPPtrTransfer&);

void RegisterClass_Texture2D()
{
    Texture2D::RegisterClass();
}
