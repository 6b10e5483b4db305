#pragma once

#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/GfxDevice/ShaderTextureView.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Textures/TextureSettings.h"

#include <map>

class SharedTextureData;

// The base of every texture: its device id from birth, sampler settings, usage mode, stored colour
// space, the texel size and mip count of what was uploaded, and a count of explicit holders. It
// also keeps the process-wide texture quality (anisotropic filtering mode and limits, the master
// texture limit) and the map from device id back to the texture.
class Texture : public NamedObject, public ShaderTextureView
{
    DECLARE_OBJECT_CLASS(Texture, NamedObject)

    enum AnisotropicFiltering
    {
        kDisableAniso = 0,
        kEnableAniso = 1,
        kForceEnableAniso = 2
    };

    Texture(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Texture() override;

    // The slots every texture kind fills, in order.
    virtual ShadowSamplingMode GetShadowSamplingMode() const { return kShadowSamplingNone; }
    TextureID GetUnscaledTextureID() const override { return m_TexID; }
    virtual bool IsNPOTAllowed() const { return false; }
    int GetGLWidth() const override { return GetDataWidth(); }
    int GetGLHeight() const override { return GetDataHeight(); }
    virtual bool HasMipMap() const { return m_MipCount > 1; }
    virtual int CountMipmaps() const { return m_MipCount; }
    virtual void ApplySettings();
    virtual void UnloadFromGfxDevice(bool forceUnloadAll) = 0;
    virtual void UploadToGfxDevice() = 0;
    virtual bool ExtractImageImpl(
        ImageReference* image, ImageReference::BlitMode mode, bool useMipLevelForSize, int imageIndex) const = 0;

    void MainThreadCleanup() override;
    void CheckConsistency() override;
    void Reset() override;
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // What a property sheet reads.
    TextureID GetTextureID() const override { return m_TexID; }
    float GetTexelSizeX() const override { return m_TexelSizeX; }
    float GetTexelSizeY() const override { return m_TexelSizeY; }
    int GetStoredColorSpace() const override { return m_ColorSpace; }
    Vector4f GetDecodeValues(int colorSpace) const override;

    // Sampler settings: a changed value re-applies them on the device, an equal one does nothing.
    void SetFilterMode(int mode);
    void SetWrapMode(int mode);
    void SetAnisoLevel(int level);
    void SetMipMapBias(float bias);
    void SetMipMapBiasNoDirty(float bias) { SetMipMapBias(bias); }
    const TextureSettings& GetSettings() const { return m_TextureSettings; }
    TextureSettings& GetSettings() { return m_TextureSettings; }

    int GetUsageMode() const { return m_UsageMode; }
    void SetUsageMode(int mode);
    void SetUsageModeNoDirtyNoApply(int mode) { m_UsageMode = mode; }
    void SetStoredColorSpace(int colorSpace);
    void SetStoredColorSpaceNoDirtyNoApply(int colorSpace) { m_ColorSpace = colorSpace; }
    // The stored colour space while the project is linear, else linear (0).
    TextureColorSpace GetActiveTextureColorSpace() const;
    intptr_t GetNativeTexturePtr() const;

    // Explicit holders (lightmap sets); the last release destroys the texture.
    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    static void SetAnisoLimit(AnisotropicFiltering mode);
    static AnisotropicFiltering GetAnisoLimit();
    // -1 stands for the default minimum 9 and maximum 16.
    static void SetGlobalAnisoLimits(int minimum, int maximum);
    static void GetGlobalAnisoLimits(int& minimum, int& maximum);
    // The number of top mip levels every upload skips; with reload every texture uploads again.
    static void SetMasterTextureLimit(int limit, bool reload);
    static int GetMasterTextureLimit();
    static void ReloadAll(bool unload, bool load, bool forceUnloadAll);
    // What layers above run after every texture was uploaded again (the sprites' coordinates
    // follow the new sizes); installed by the sprite layer, null removes it.
    typedef void (*TexturesReloadedCallback)();
    static void SetTexturesReloadedCallback(TexturesReloadedCallback callback);

    static void TextureIDMapInsert(TextureID id, Texture* texture);
    static void TextureIDMapRemove(TextureID id);
    static Texture* TextureIDMapFind(TextureID id);

    static void InitializeClass();
    static void CleanupClass();

    // Test support: a test keeps the quality state as it found it.
    struct QualityState
    {
        int mode, minimum, maximum, masterLimit, userMinimum, userMaximum;
    };
    static QualityState GetQualityState();
    static void SetQualityState(const QualityState& state);

    // Test support: the device id, for kinds and tests that set it up themselves.
    void SetTextureID(TextureID id) { m_TexID = id; }

protected:
    void SetTexelSize(float x, float y)
    {
        m_TexelSizeX = x;
        m_TexelSizeY = y;
    }
    void SetMipCount(int count) { m_MipCount = count; }
    // A usage mode or colour space read from data that no device knows is an error and becomes 0:
    // the device takes both as enumerations.
    void KeepKnownStoredModes();
    // Stores a changed sampler value and re-applies the settings; an equal value does nothing.
    template<typename T>
    void StoreAndApply(T& field, T value)
    {
        if (field == value)
            return;
        field = value;
        ApplySettings();
    }

    TextureSettings m_TextureSettings;
    TextureID m_TexID = 0;
    SharedTextureData* m_TexData = nullptr;
    int m_UsageMode = 0;
    int m_ColorSpace = 0;
    int m_RefCount = 0;
    float m_TexelSizeX = 1.0f;
    float m_TexelSizeY = 1.0f;
    int m_MipCount = 1;
};

// A fresh id from the real device (0 while there is none) and its release.
TextureID CreateTextureIDOnRealDevice();
void FreeTextureIDOnRealDevice(TextureID id);

void RegisterClass_Texture();
