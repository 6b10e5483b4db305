#include "Runtime/Textures/Texture.h"

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/RenderTextureHooks.h"
#include "Runtime/Textures/RenderTextureMap.h"
#include "Runtime/Textures/TextureDecodeValues.h"
#include "Runtime/Textures/TextureUploadHooks.h"

IMPLEMENT_OBJECT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)

namespace
{
const int kDefaultGlobalMinAniso = 9;
const int kDefaultGlobalMaxAniso = 16;

Texture::AnisotropicFiltering s_AnisoMode = Texture::kEnableAniso;
int s_GlobalMinAniso = kDefaultGlobalMinAniso;
int s_GlobalMaxAniso = kDefaultGlobalMaxAniso;
int s_MasterTextureLimit = 0;
Texture::TexturesReloadedCallback s_TexturesReloaded = nullptr;

typedef std::map<TextureID, Texture*> TextureIDMap;
TextureIDMap* s_TextureIDMap = nullptr;

void CollectTextures(dynamic_array<Object*>& textures, bool sorted)
{
    Object::FindObjectsOfType(kClassIDTexture, textures, sorted);
}

void ApplyAnisoMode(Texture::AnisotropicFiltering mode, bool force)
{
    if (mode == s_AnisoMode && !force)
        return;
    s_AnisoMode = mode;
    if (mode == Texture::kDisableAniso)
        TextureSettings::SetAnisoLimits(1, 1);
    else if (mode == Texture::kForceEnableAniso)
        TextureSettings::SetAnisoLimits(s_GlobalMinAniso, s_GlobalMaxAniso);
    else
        TextureSettings::SetAnisoLimits(1, s_GlobalMaxAniso);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

void ReloadAllTexturesHook(bool unload, bool load)
{
    Texture::ReloadAll(unload, load, false);
}
} // namespace

TextureID CreateTextureIDOnRealDevice()
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    return device != nullptr ? device->CreateTextureID() : TextureID(0);
}

void FreeTextureIDOnRealDevice(TextureID id)
{
    GfxDevice* device = GetUncheckedRealGfxDevice();
    if (device != nullptr && id != 0)
        device->FreeTextureID(id);
}

Texture::Texture(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_TexID(CreateTextureIDOnRealDevice())
{
}

Texture::~Texture() = default;

Vector4f Texture::GetDecodeValues(int colorSpace) const
{
    return GetTextureDecodeValues(m_UsageMode, colorSpace);
}

void Texture::ApplySettings()
{
    m_TextureSettings.Apply(
        m_TexID, GetDimension(), HasMipMap(), GetActiveTextureColorSpace(), GetShadowSamplingMode(), false);
}

void Texture::MainThreadCleanup()
{
    TextureIDMapRemove(m_TexID);
    FreeTextureIDOnRealDevice(m_TexID);
    m_TexID = 0;
    Super::MainThreadCleanup();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    m_TextureSettings.CheckConsistency();
}

void Texture::KeepKnownStoredModes()
{
    m_UsageMode = StoredInRangeOr(m_UsageMode, int(kTexUsageNone), int(kTexUsageMaxPacked), int(kTexUsageNone),
        "Texture usage mode", GetInstanceID());
    m_ColorSpace = StoredInRangeOr(m_ColorSpace, int(kTexColorSpaceLinear), int(kTexColorSpaceSRGBXenon),
        int(kTexColorSpaceLinear), "Texture colour space", GetInstanceID());
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
    m_ColorSpace = 0;
}

void Texture::SetFilterMode(int mode)
{
    StoreAndApply(m_TextureSettings.m_FilterMode, mode);
}

void Texture::SetWrapMode(int mode)
{
    StoreAndApply(m_TextureSettings.m_WrapMode, mode);
}

void Texture::SetAnisoLevel(int level)
{
    StoreAndApply(m_TextureSettings.m_Aniso, level);
}

void Texture::SetMipMapBias(float bias)
{
    StoreAndApply(m_TextureSettings.m_MipBias, bias);
}

void Texture::SetUsageMode(int mode)
{
    StoreAndApply(m_UsageMode, mode);
}

void Texture::SetStoredColorSpace(int colorSpace)
{
    StoreAndApply(m_ColorSpace, colorSpace);
}

TextureColorSpace Texture::GetActiveTextureColorSpace() const
{
    return GetActiveColorSpace() == kLinearColorSpace ? static_cast<TextureColorSpace>(m_ColorSpace)
                                                      : kTexColorSpaceLinear;
}

intptr_t Texture::GetNativeTexturePtr() const
{
    GfxDevice* device = GetUncheckedGfxDevice();
    return device != nullptr ? device->GetNativeTexturePointer(m_TexID) : 0;
}

void Texture::Release()
{
    if (--m_RefCount == 0)
        DestroySingleObject(this);
}

void Texture::SetAnisoLimit(AnisotropicFiltering mode)
{
    ApplyAnisoMode(mode, false);
}

Texture::AnisotropicFiltering Texture::GetAnisoLimit()
{
    return s_AnisoMode;
}

void Texture::SetGlobalAnisoLimits(int minimum, int maximum)
{
    if (minimum == -1)
        minimum = kDefaultGlobalMinAniso;
    if (maximum == -1)
        maximum = kDefaultGlobalMaxAniso;
    if (minimum == s_GlobalMinAniso && maximum == s_GlobalMaxAniso)
        return;
    s_GlobalMinAniso = minimum;
    s_GlobalMaxAniso = maximum;
    ApplyAnisoMode(s_AnisoMode, true);
}

void Texture::GetGlobalAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_GlobalMinAniso;
    maximum = s_GlobalMaxAniso;
}

void Texture::SetMasterTextureLimit(int limit, bool reload)
{
    if (limit == s_MasterTextureLimit)
        return;
    s_MasterTextureLimit = limit;
    if (!reload)
        return;
    // Procedural materials reload here too once their layer exists.
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, false);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    if (s_TexturesReloaded != nullptr)
        s_TexturesReloaded();
}

int Texture::GetMasterTextureLimit()
{
    return s_MasterTextureLimit;
}

void Texture::ReloadAll(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures, true);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    if (s_TexturesReloaded != nullptr)
        s_TexturesReloaded();
}

void Texture::SetTexturesReloadedCallback(TexturesReloadedCallback callback)
{
    s_TexturesReloaded = callback;
}

void Texture::TextureIDMapInsert(TextureID id, Texture* texture)
{
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->insert(std::make_pair(id, texture));
}

void Texture::TextureIDMapRemove(TextureID id)
{
    if (s_TextureIDMap != nullptr)
        s_TextureIDMap->erase(id);
}

Texture* Texture::TextureIDMapFind(TextureID id)
{
    if (s_TextureIDMap == nullptr)
        return nullptr;
    const TextureIDMap::const_iterator found = s_TextureIDMap->find(id);
    return found != s_TextureIDMap->end() ? found->second : nullptr;
}

void Texture::InitializeClass()
{
    if (s_TextureIDMap == nullptr)
        s_TextureIDMap = VELTO_NEW(TextureIDMap, kMemTexture)();
    RenderTextureMap::Initialize();
    InstallRenderTextureHooks();
    InstallTextureUploadHooks();
    GetGfxDeviceHooks().reloadAllTextures = &ReloadAllTexturesHook;
}

void Texture::CleanupClass()
{
    if (GetGfxDeviceHooks().reloadAllTextures == &ReloadAllTexturesHook)
        GetGfxDeviceHooks().reloadAllTextures = nullptr;
    VELTO_DELETE(s_TextureIDMap, kMemTexture);
    RenderTextureMap::Cleanup();
    RemoveRenderTextureHooks();
    RemoveTextureUploadHooks();
}

Texture::QualityState Texture::GetQualityState()
{
    QualityState state;
    state.mode = s_AnisoMode;
    state.minimum = s_GlobalMinAniso;
    state.maximum = s_GlobalMaxAniso;
    state.masterLimit = s_MasterTextureLimit;
    TextureSettings::GetAnisoLimits(state.userMinimum, state.userMaximum);
    return state;
}

void Texture::SetQualityState(const QualityState& state)
{
    s_AnisoMode = static_cast<AnisotropicFiltering>(state.mode);
    s_GlobalMinAniso = state.minimum;
    s_GlobalMaxAniso = state.maximum;
    s_MasterTextureLimit = state.masterLimit;
    TextureSettings::SetAnisoLimits(state.userMinimum, state.userMaximum);
}

void RegisterClass_Texture()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTexture, &Texture::RegisterClass, &Texture::InitializeClass, nullptr, &Texture::CleanupClass);
}
