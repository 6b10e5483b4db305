// A texture whose pixels lie in a companion file: the loading thread asks the upload manager to
// read and upload them, the main thread waits for that upload when the texture awakes, and no CPU
// copy of the pixels is kept.
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureCopies.h"
#include "Runtime/Textures/TextureSizes.h"

#include <algorithm>

namespace
{
typedef FileTextureUploadInstruction StreamedInstruction;

void SetStreamedField(StreamedInstruction& instruction, uint32_t shift, uint32_t mask, int value)
{
    instruction.SetField(shift, mask, static_cast<uint32_t>(value));
}
} // namespace

bool Texture2D::NeedsSecondTexture() const
{
    return m_UsageMode != kAlwaysPaddedUsage
        && (m_TexData->GetWidth() != m_GLWidth || m_TexData->GetHeight() != m_GLHeight);
}

void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    AsyncUploadManager* manager = GetAsyncUploadManagerPtr();
    if (m_StreamData.path.empty() || m_TexData == nullptr || manager == nullptr)
        return;
    StreamedInstruction& instruction = *manager->CreateInstruction();
    const unsigned four = (m_CreationFlags & kUploadFlagFourMask) ? 4u : 0u;
    instruction.uploadFlags = (m_Uploaded ? 1u : 3u) | four;
    instruction.targetA = TextureData();
    instruction.targetB = TextureData();
    instruction.format = m_TexData->GetFormat();
    instruction.path = PathToAbsolutePath(m_StreamData.path.c_str());
    instruction.textureName = GetName();
    instruction.fileOffset = m_StreamData.offset;
    instruction.width = instruction.dataWidth = m_DataWidth;
    instruction.height = instruction.dataHeight = m_DataHeight;
    instruction.packed = 0;
    typedef StreamedInstruction I;
    SetStreamedField(instruction, I::kMipCountShift, I::kMipCountMask, m_TexData->GetMipCount());
    SetStreamedField(instruction, I::kUsageShift, I::kUsageMask, m_UsageMode);
    // The loading thread reads the colour space cached at start-up, never the player settings.
    SetStreamedField(instruction, I::kColorSpaceShift, I::kColorSpaceMask,
        GetCachedActiveColorSpace() == kLinearColorSpace ? m_ColorSpace : 0);
    SetStreamedField(instruction, I::kDimensionShift, I::kDimensionMask, GetDimension());
    if (m_TexData->GetMipCount() > 1)
        instruction.packed |= I::kHasMipMapsBit;
    SetStreamedField(instruction, I::kFilterShift, I::kFilterMask, m_TextureSettings.m_FilterMode);
    SetStreamedField(instruction, I::kAnisoShift, I::kAnisoMask, m_TextureSettings.GetAniso());
    instruction.mipBias = m_TextureSettings.m_MipBias;
    instruction.mainTexture = GetTextureID();
    instruction.owner = this;
    UpdateFileTextureUploadInstruction(instruction);
    m_Uploaded = true;
    m_AsyncFence = manager->UploadStreamingTexture(&instruction);
}

void Texture2D::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction& instruction)
{
    typedef StreamedInstruction I;
    instruction.imageSize = static_cast<uint32_t>(m_TexData->GetImageSize());
    instruction.imageCount = m_TexData->GetImageCount();
    SetStreamedField(instruction, I::kWrapShift, I::kWrapMask, m_TextureSettings.m_WrapMode);
    if (!NeedsScaling())
    {
        SetTexelSize(1.0f / std::max(m_DataWidth, 1), 1.0f / std::max(m_DataHeight, 1));
        return;
    }
    instruction.packed |= I::kNeedsConversionBit;
    const TextureFormat format = m_TexData->GetFormat();
    const bool mipmaps = instruction.HasMipMaps();
    const int width = GetNextAllowedTextureSize(m_DataWidth, mipmaps, format);
    const int height = GetNextAllowedTextureSize(m_DataHeight, mipmaps, format);
    SetTextureCopySize(instruction.targetA, width, height, format, mipmaps);
    SetTextureCopySize(
        instruction.targetB, width, height, IsAnyCompressedTextureFormat(format) ? kTexFormatRGBA32 : format, mipmaps);
    instruction.targetA.imageCount = instruction.targetB.imageCount = instruction.imageCount;
    if (m_UsageMode == kAlwaysPaddedUsage)
    {
        m_GLWidth = instruction.targetB.width;
        m_GLHeight = instruction.targetB.height;
        SetTexelSize(1.0f / m_GLWidth, 1.0f / m_GLHeight);
    }
    if (NeedsSecondTexture())
    {
        instruction.packed |= I::kUploadSecondTextureBit;
        instruction.secondTexture = m_UnscaledTexID;
        m_HasUnscaledTexture = true;
    }
}

void Texture2D::FinishStreamedUpload()
{
    if (m_TexData == nullptr)
        return;
    TextureIDMapInsert(GetTextureID(), this);
    if (NeedsSecondTexture())
        TextureIDMapInsert(m_UnscaledTexID, this);
    if (GfxDevice* device = GetUncheckedGfxDevice())
    {
        const QualitySettings* quality = GetQualitySettingsPtr();
        static const QualitySettings::QualitySetting kDefaultQuality;
        device->SyncAsyncResourceUpload(GetTextureID(), m_AsyncFence,
            (quality != nullptr ? quality->GetCurrent() : kDefaultQuality).asyncUploadBufferSize);
    }
    m_TexData->Release();
    m_TexData = nullptr;
}
