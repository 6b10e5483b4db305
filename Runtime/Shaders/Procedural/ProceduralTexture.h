#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"
#include "Runtime/Textures/Texture.h"

#include <cstdint>
#include <vector>

class ProceduralMaterial;
class ProceduralTexture;

// Output kinds of a procedural material: 1 is the raw output, the only one pixels are read from.
typedef int32_t SubstanceOutputFormat;

// What a material keeps of each of its outputs, and the output keeps of itself.
struct ProceduralTextureData
{
    enum
    {
        // A device texture exists under the texture's id.
        kUploadedToDevice = 0x2
    };
    enum UploadState
    {
        kNothingUploaded = 0,
        kPlaceholderUploaded = 1,
        kBakedDataUploaded = 3
    };

    PPtr<ProceduralTexture> m_Texture;
    int32_t Type = 0;
    uint32_t m_UploadFlags = 0;
    int32_t AlphaSource = 0;
    TextureFormat m_TextureFormat = 0;
    SubstanceOutputFormat Format = 0;
    bool AlphaSourceIsGrayscale = true;
    bool m_AlphaSourceIsInverted = false;
    int32_t m_Mipmaps = 0;
    // Upper 32 bits: the output's UID; lower 32 bits: its shuffled UID.
    uint64_t m_SubstanceTextureUID = 0;
    uint64_t m_AlphaSourceUID = 0;
    int32_t m_UploadState = kNothingUploaded;
    bool m_Generated = false;
    int32_t m_UsageMode = 0;

    void CopyFromData(const ProceduralTextureData& other) { *this = other; }
    void SetSubstanceShuffledUID(uint32_t uid)
    {
        m_SubstanceTextureUID = (m_SubstanceTextureUID & 0xFFFFFFFF00000000ull) | uid;
    }
    // The texture's own record with its usage mode and whether it has content; a default record
    // for null.
    void CopyFromTexture(const ProceduralTexture* texture);
    ProceduralTexture* GetProceduralTexture() const;
};

// One output of a procedural material. Without a generation backend its pixels come only from the
// baked data the file stores with it, uploaded as an ordinary 2D texture; without baked data it
// shows a one-pixel placeholder.
class ProceduralTexture : public Texture
{
    DECLARE_OBJECT_CLASS(ProceduralTexture, Texture)

    struct TextureParameters
    {
        DECLARE_SERIALIZE(TextureParameters)
        int32_t width = 0;
        int32_t height = 0;
        int32_t mipLevels = 0;
        TextureFormat textureFormat = 62;

        TextureParameters() = default;
        TextureParameters(int32_t w, int32_t h, int32_t mips, TextureFormat format)
            : width(w)
            , height(h)
            , mipLevels(mips)
            , textureFormat(format)
        {
        }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(width, "width");
            transfer.Transfer(height, "height");
            transfer.Transfer(mipLevels, "mipLevels");
            transfer.Transfer(textureFormat, "textureFormat");
        }
    };

    ProceduralTexture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralTexture() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return false; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    TextureDimension GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_UploadedParameters.width; }
    int GetDataHeight() const override { return m_UploadedParameters.height; }
    bool HasMipMap() const override { return m_UploadedParameters.mipLevels != 1; }
    int CountMipmaps() const override { return m_UploadedParameters.mipLevels; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const override;

    bool IsBaked() const { return m_BakedParameters.width != 0 && !m_BakedData.empty(); }
    void SetOwner(ProceduralMaterial* material);
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetSubstanceMaterial(ProceduralMaterial* material);
    PPtr<ProceduralMaterial> GetSubstanceMaterialPPtr() const { return m_SubstanceMaterial; }
    void OnSyncMaterial(const ProceduralTextureData& record);
    void Invalidate() { m_UploadedParameters = TextureParameters(); }
    void RemoveTexture();
    // Writes the whole baked top level into colors, whatever rectangle is asked for: colors must
    // hold baked width x height pixels.
    bool GetPixels32(int x, int y, int width, int height, ColorRGBA32* colors) const;
    void UploadSubstanceTexture(void*) { }
    void FixNormalUsageAndFormatAtRuntime();

    ProceduralTextureData& GetOutputData() { return m_OutputData; }
    const ProceduralTextureData& GetOutputData() const { return m_OutputData; }
    const TextureParameters& GetUploadedParameters() const { return m_UploadedParameters; }
    const TextureParameters& GetBakedParameters() const { return m_BakedParameters; }
    void SetBakedData(const TextureParameters& parameters, const std::vector<uint8_t>& data)
    {
        m_BakedParameters = parameters;
        m_BakedData = data;
    }
    const std::vector<uint8_t>& GetBakedData() const { return m_BakedData; }

private:
    void UploadBakedTexture();
    void UploadWaitingTexture();
    // Whether the baked bytes hold the whole chain their parameters describe, in a format the
    // device knows; named in the error when not.
    bool BakedDataHoldsItsChain() const;
    const char* OwnerNameForMessages() const;

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    ProceduralMaterial* m_Owner;
    TextureParameters m_UploadedParameters;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;
    ProceduralTextureData m_OutputData;
};

// The device format of every output in this build: RGBA32.
TextureFormat GetSubstanceTextureFormat(SubstanceOutputFormat format, bool unused);

void RegisterClass_ProceduralTexture();

template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_OutputData.m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_OutputData.Type, "Type");
    transfer.Transfer(m_OutputData.AlphaSource, "AlphaSource");
    transfer.Transfer(m_OutputData.m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_OutputData.AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Transfer(m_OutputData.m_AlphaSourceIsInverted, "m_AlphaSourceIsInverted");
    transfer.Align();
    transfer.Transfer(m_OutputData.m_Mipmaps, "m_Mipmaps");
    transfer.Transfer(m_OutputData.Format, "Format");
    if (m_OutputData.Format < 0 || m_OutputData.Format > 3)
        m_OutputData.Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_UsageMode, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
    if (transfer.IsReading())
        KeepKnownStoredModes();
}
