#include "Runtime/Shaders/Procedural/ProceduralTexture.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/ImageSize.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Textures/Texture2D.h"

IMPLEMENT_OBJECT_CLASS(ProceduralTexture)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

namespace
{
// Usage modes of normal maps, which need an alpha channel a DXT1 output lacks.
bool IsNormalMapUsage(int usage)
{
    return usage == 3 || usage == 4;
}

const int kMaxBakedMipLevels = 32;
} // namespace

TextureFormat GetSubstanceTextureFormat(SubstanceOutputFormat format, bool unused)
{
    (void)format, (void)unused;
    return kTexFormatRGBA32;
}

void ProceduralTextureData::CopyFromTexture(const ProceduralTexture* texture)
{
    if (texture == nullptr)
    {
        *this = ProceduralTextureData();
        return;
    }
    *this = texture->GetOutputData();
    m_UsageMode = texture->GetUsageMode();
    m_Generated = texture->GetUploadedParameters().width != 0;
}

ProceduralTexture* ProceduralTextureData::GetProceduralTexture() const
{
    return ResolveOfClass(m_Texture);
}

ProceduralTexture::ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode)
    : Texture(label, mode)
    , m_Owner(nullptr)
{
}

ProceduralTexture::~ProceduralTexture() = default;

void ProceduralTexture::MainThreadCleanup()
{
    RemoveTexture();
    Super::MainThreadCleanup();
}

void ProceduralTexture::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    FixNormalUsageAndFormatAtRuntime();
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_OutputData.m_Texture.SetInstanceID(GetInstanceID());
    if ((mode & kDidLoadThreaded) == 0)
        (void)ResolveOfClass(m_SubstanceMaterial);
    if (IsBaked())
    {
        if (m_OutputData.m_UploadState <= ProceduralTextureData::kPlaceholderUploaded)
            UploadBakedTexture();
    }
    else if (m_OutputData.m_UploadState == ProceduralTextureData::kNothingUploaded)
    {
        UploadWaitingTexture();
    }
    FixNormalUsageAndFormatAtRuntime();
}

void ProceduralTexture::SetOwner(ProceduralMaterial* material)
{
    if (m_Owner == nullptr)
        m_Owner = material;
}

void ProceduralTexture::SetSubstanceMaterial(ProceduralMaterial* material)
{
    m_SubstanceMaterial = material;
}

void ProceduralTexture::OnSyncMaterial(const ProceduralTextureData& record)
{
    const int32_t uploadState = m_OutputData.m_UploadState;
    const uint32_t uploadFlags = m_OutputData.m_UploadFlags;
    m_OutputData = record;
    m_OutputData.m_UploadState = uploadState;
    m_OutputData.m_UploadFlags = uploadFlags;
    m_OutputData.m_Generated = m_UploadedParameters.width != 0;
}

void ProceduralTexture::RemoveTexture()
{
    if ((m_OutputData.m_UploadFlags & ProceduralTextureData::kUploadedToDevice) == 0)
        return;
    GetGfxDevice().DeleteTexture(GetTextureID());
    m_OutputData.m_UploadFlags &= ~static_cast<uint32_t>(ProceduralTextureData::kUploadedToDevice);
    m_OutputData.m_UploadState = ProceduralTextureData::kNothingUploaded;
}

void ProceduralTexture::UnloadFromGfxDevice(bool forceUnloadAll)
{
    (void)forceUnloadAll;
    RemoveTexture();
}

const char* ProceduralTexture::OwnerNameForMessages() const
{
    // A texture without its material names itself.
    return m_Owner != nullptr ? m_Owner->GetName() : GetName();
}

bool ProceduralTexture::BakedDataHoldsItsChain() const
{
    const TextureParameters& baked = m_BakedParameters;
    bool holds = IsValidTextureFormat(baked.textureFormat) && baked.width > 0 && baked.height > 0
        && baked.width <= Texture2D::kMaxTextureSide && baked.height <= Texture2D::kMaxTextureSide
        && baked.mipLevels > 0 && baked.mipLevels <= kMaxBakedMipLevels;
    if (holds)
    {
        int64_t needed = 0;
        int width = baked.width;
        int height = baked.height;
        for (int level = 0; level < baked.mipLevels; ++level)
        {
            needed += CalculateImageSize(width, height, baked.textureFormat);
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
        }
        holds = needed <= static_cast<int64_t>(m_BakedData.size());
    }
    if (!holds)
    {
        DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, GetInstanceID(),
            "The baked data of procedural texture %s (%i bytes) does not hold its %i x %i chain of %i levels in "
            "format %i; it shows the placeholder instead.",
            GetName(), static_cast<int>(m_BakedData.size()), baked.width, baked.height, baked.mipLevels,
            baked.textureFormat);
    }
    return holds;
}

void ProceduralTexture::UploadBakedTexture()
{
    if (!BakedDataHoldsItsChain())
    {
        UploadWaitingTexture();
        return;
    }
    // A process without a device (a tool, a server's reader) loads the texture without showing it.
    if (!IsGfxDevice())
        return;
    RemoveTexture();
    SetTexelSize(
        1.0f / static_cast<float>(m_BakedParameters.width), 1.0f / static_cast<float>(m_BakedParameters.height));
    const TextureColorSpace colorSpace = GetActiveColorSpace() == kLinearColorSpace
        ? static_cast<TextureColorSpace>(GetStoredColorSpace())
        : kTexColorSpaceLinear;
    UploadTexture2DData(GetTextureID(), m_BakedData.data(), static_cast<unsigned>(m_BakedData.size()),
        m_BakedParameters.width, m_BakedParameters.height, m_BakedParameters.mipLevels, m_BakedParameters.textureFormat,
        2, GetUsageMode(), colorSpace, GetMasterTextureLimit(), GetGfxDevice());
    TextureIDMapInsert(GetTextureID(), this);
    m_OutputData.m_UploadFlags |= ProceduralTextureData::kUploadedToDevice;
    m_OutputData.m_UploadState = ProceduralTextureData::kBakedDataUploaded;
    m_TextureSettings.Apply(
        GetTextureID(), GetDimension(), m_BakedParameters.mipLevels != 1, colorSpace, GetShadowSamplingMode(), false);
    m_UploadedParameters = m_BakedParameters;
    m_BakedData.clear();
}

void ProceduralTexture::UploadWaitingTexture()
{
    if (!IsGfxDevice())
        return;
    RemoveTexture();
    static const uint8_t kPlaceholder[4] = { 255, 0, 0, 255 };
    GetGfxDevice().UploadTexture2D(GetTextureID(), GetDimension(), kPlaceholder, 4, 1, 1, kTexFormatARGB32, 1, 1,
        static_cast<TextureUsageMode>(GetUsageMode()), kTexColorSpaceLinear);
    TextureIDMapInsert(GetTextureID(), this);
    m_OutputData.m_UploadState = ProceduralTextureData::kPlaceholderUploaded;
    m_OutputData.m_UploadFlags |= ProceduralTextureData::kUploadedToDevice;
    m_TextureSettings.Apply(
        GetTextureID(), GetDimension(), false, kTexColorSpaceLinear, GetShadowSamplingMode(), false);
}

void ProceduralTexture::UploadToGfxDevice()
{
    if (m_BakedParameters.width == 0)
        return;
    if (m_BakedData.empty())
    {
        // Uploaded once and dropped: the file has it.
        if (PersistentManager* persistent = GetPersistentManagerPtr())
            persistent->ReloadFromDisk(*this);
        return;
    }
    UploadBakedTexture();
}

bool ProceduralTexture::GetPixels32(int x, int y, int width, int height, ColorRGBA32* colors) const
{
    (void)x, (void)y, (void)width, (void)height;
    if (m_OutputData.Format != 1)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "Substance %s should be set to RAW in order to use GetPixels32 on its texture outputs.",
            OwnerNameForMessages());
        return false;
    }
    if (m_Owner != nullptr && (m_Owner->GetProceduralData().m_Flags & ProceduralMaterialData::kFlagReadable) == 0)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "The isReadable property of Substance %s should be set to true in order to use GetPixels32 on its "
            "texture outputs.",
            m_Owner->GetName());
        return false;
    }
    const TextureFormat format = m_BakedParameters.textureFormat;
    if (m_BakedData.empty() || (format != kTexFormatRGBA32 && format != kTexFormatARGB32) || colors == nullptr)
        return false;
    const int bakedWidth = m_BakedParameters.width;
    const int bakedHeight = m_BakedParameters.height;
    // The top level must be in the bytes before it is read.
    if (bakedWidth <= 0 || bakedHeight <= 0 || bakedWidth > Texture2D::kMaxTextureSide
        || bakedHeight > Texture2D::kMaxTextureSide
        || CalculateImageSize(bakedWidth, bakedHeight, format) > static_cast<int64_t>(m_BakedData.size()))
        return false;
    ImageReference source(bakedWidth, bakedHeight, GetRowBytesFromWidthAndFormat(bakedWidth, format), format,
        const_cast<uint8_t*>(m_BakedData.data()));
    ImageReference destination(
        bakedWidth, bakedHeight, GetRowBytesFromWidthAndFormat(bakedWidth, kTexFormatRGBA32), kTexFormatRGBA32, colors);
    destination.BlitImage(source, ImageReference::kBlitCopy);
    return true;
}

bool ProceduralTexture::ExtractImageImpl(
    ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const
{
    (void)useMipLevelForSize, (void)imageIndex;
    bool read = false;
    // GetPixels32 writes the whole baked level, so only a destination of exactly that size takes
    // it directly; any other goes through an image of the baked size.
    const bool direct = image != nullptr && image->GetFormat() == kTexFormatRGBA32
        && image->GetWidth() == m_BakedParameters.width && image->GetHeight() == m_BakedParameters.height
        && image->GetRowBytes() == GetRowBytesFromWidthAndFormat(image->GetWidth(), kTexFormatRGBA32);
    if (direct)
    {
        read = image->GetImageData() != nullptr
            && GetPixels32(
                0, 0, image->GetWidth(), image->GetHeight(), reinterpret_cast<ColorRGBA32*>(image->GetImageData()));
    }
    else if (image != nullptr && m_BakedParameters.width > 0 && m_BakedParameters.height > 0
        && m_BakedParameters.width <= Texture2D::kMaxTextureSide
        && m_BakedParameters.height <= Texture2D::kMaxTextureSide)
    {
        Image temporary(m_BakedParameters.width, m_BakedParameters.height, kTexFormatRGBA32);
        read = GetPixels32(0, 0, m_BakedParameters.width, m_BakedParameters.height,
            reinterpret_cast<ColorRGBA32*>(temporary.GetImageData()));
        if (read)
            image->BlitImage(temporary, mode);
    }
    if (!read)
    {
        DebugStringToFile(
            "Texture data not accessible.", 0, __FILE__, __LINE__, kLogModeScriptingError, GetInstanceID());
        return false;
    }
    return true;
}

void ProceduralTexture::FixNormalUsageAndFormatAtRuntime()
{
    m_OutputData.m_TextureFormat = GetSubstanceTextureFormat(m_OutputData.Format, false);
    if (IsNormalMapUsage(m_OutputData.m_UsageMode) && m_OutputData.m_TextureFormat == kTexFormatDXT1)
        m_OutputData.m_TextureFormat = kTexFormatDXT5;
    m_OutputData.m_UsageMode = GetUsageMode();
}

void RegisterClass_ProceduralTexture()
{
    ProceduralTexture::RegisterClass();
}
