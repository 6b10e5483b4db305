#include "Runtime/Lighting/RenderSettings.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/AmbientProbeBaker.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_OBJECT_CLASS(RenderSettings)

namespace
{
// Marks the fields a simple editor view shows.
const TransferMetaFlags kRenderSettingsSimpleEditorFlag = 0x800;

enum RenderSettingsVector
{
    kRenderSettingsFogStart,
    kRenderSettingsFogEnd,
    kRenderSettingsFogDensity,
    kRenderSettingsFogParams,
    kRenderSettingsFogColor,
    kRenderSettingsAmbientModel,
    kRenderSettingsAmbientSky,
    kRenderSettingsAmbientEquator,
    kRenderSettingsAmbientGround,
    kRenderSettingsVectorCount
};

const char* const kRenderSettingsVectorNames[kRenderSettingsVectorCount]
    = { "velto_FogStart", "velto_FogEnd", "velto_FogDensity", "velto_FogParams", "velto_FogColor",
          "glstate_lightmodel_ambient", "velto_AmbientSky", "velto_AmbientEquator", "velto_AmbientGround" };

struct RenderSettingsSlots
{
    int vectors[kRenderSettingsVectorCount];
    // Linear, exponential and exponential-squared fog.
    int fogKeywords[3];

    RenderSettingsSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kRenderSettingsVectorCount; ++i)
            IsVectorBuiltinParam(kRenderSettingsVectorNames[i], &vectors[i]);
        fogKeywords[0] = keywords::Create("FOG_LINEAR");
        fogKeywords[1] = keywords::Create("FOG_EXP");
        fogKeywords[2] = keywords::Create("FOG_EXP2");
    }
};

const RenderSettingsSlots& RenderSettingsSlotsInstance()
{
    static const RenderSettingsSlots s_Slots;
    return s_Slots;
}

void SetRenderSettingsVector(RenderSettingsVector which, const Vector4f& value)
{
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(RenderSettingsSlotsInstance().vectors[which], value);
}

Vector4f RenderSettingsColorVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

ColorRGBAf ScaledColor(const ColorRGBAf& c, float scale)
{
    return ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

ColorRGBAf AllChannelsToLinear(const ColorRGBAf& c)
{
    return ColorRGBAf(
        GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), GammaToLinearSpace(c.a));
}

ColorRGBAf ColorDifference(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return ColorRGBAf(a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a);
}

// The built-in soft cookie of spot lights; 0 when the built-in resources lack it.
int BuiltinSpotCookieInstanceID()
{
    return GetBuiltinResourceManager().GetResourceInstanceID(kClassIDTexture2D, "Soft.psd");
}

void SetGlobalLightingTexture(const char* name, const ShaderTextureView* texture)
{
    if (texture != nullptr)
        GetSharedPassContext().properties.SetTexture(RavidoDev::FastPropertyName(name), texture);
}
// The newly active scene's render settings are in the manager context by now: its fog, ambient
// light and halo values become the global state.
void UpdateGlobalStateOfActiveScene(VeltoScene*, VeltoScene*)
{
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->UpdateGlobalState();
}
} // namespace

void RegisterClass_RenderSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDRenderSettings, &RenderSettings::RegisterClass,
        &RenderSettings::InitializeClass, nullptr, &RenderSettings::CleanupClass);
}

void RenderSettings::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "m_Ambient", "m_AmbientLight");
    RegisterAllowNameConversion(GetClassStringStatic(), "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    LightManager::InitializeClass();
    ReflectionProbes::InitializeClass();
    CallbackArrayWithArguments<VeltoScene*, VeltoScene*>& sceneChanged = GlobalCallbacks::Get().activeSceneChanged;
    if (!sceneChanged.IsRegistered(&UpdateGlobalStateOfActiveScene))
        sceneChanged.Register(&UpdateGlobalStateOfActiveScene);
}

void RenderSettings::CleanupClass()
{
    GlobalCallbacks::Get().activeSceneChanged.Unregister(&UpdateGlobalStateOfActiveScene);
    ReflectionProbes::CleanupClass();
}

RenderSettings* GetRenderSettingsPtr()
{
    // Test programs may stand another object of the class id in the slot.
    return dynamic_cast<RenderSettings*>(GetManagerPtrFromContext(kRenderSettings));
}

RenderSettings::RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
{
    m_AmbientProbe.SetZero();
    Reset();
}

RenderSettings::~RenderSettings() { }

void RenderSettings::Reset()
{
    Super::Reset();
    m_Fog = false;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = kFogModeExp2;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientSkyColor = ColorRGBAf(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBAf(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBAf(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientModeSkybox;
    m_SkyboxMaterial = nullptr;
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_HaloTexture = nullptr;
    m_SpotCookie = PPtr<Texture2D>(BuiltinSpotCookieInstanceID());
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_ReflectionIntensity = 1.0f;
    m_CustomReflection = nullptr;
    m_GeneratedSkyboxReflection = nullptr;
    m_Sun = nullptr;
    UpdateFinalAmbientProbe();
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::min(std::max(m_FogDensity, 0.0f), 1.0f);
    m_HaloStrength
        = std::min(std::max(FiniteStoredOr(m_HaloStrength, 0.5f, "Halo strength", GetInstanceID()), 0.0f), 1.0f);
    m_DefaultReflectionResolution = std::max(m_DefaultReflectionResolution, 2);
    m_LinearFogEnd = std::max(m_LinearFogEnd, m_LinearFogStart + 0.01f);
    m_ReflectionBounces = std::min(std::max(m_ReflectionBounces, 1), 5);
}

void RenderSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad && GetRenderSettingsPtr() == this)
        UpdateGlobalState();
}

void RenderSettings::UpdateGlobalState()
{
    SetGlobalLightingTexture("_LightTextureB0", builtintex::GetAttenuationTexture());
    if (GetDefaultSpotCookie() == nullptr)
        m_SpotCookie = PPtr<Texture2D>(BuiltinSpotCookieInstanceID());
    UpdateFinalAmbientProbe();
    // The built-in lit shaders read the flat ambient colour, not the probe.
    SetupAmbient();
    ApplyFogParams();
    // The halo falloff: the scene's own texture, else the built-in one.
    Texture2D* halo = dynamic_pptr_cast<Texture2D>(m_HaloTexture);
    SetGlobalLightingTexture("_HaloFalloff", halo != nullptr ? halo : builtintex::GetHaloTexture());
    ApplyLightChanges(0);
    UpdateDefaultReflection();
}

void RenderSettings::ApplyFogParams() const
{
    const int mode = m_Fog ? m_FogMode : kFogModeNone;
    float start = 10000.0f;
    float end = 20000.0f;
    float density = 0.0f;
    Vector4f params(0.0f, 0.0f, 0.0f, 0.0f);
    if (mode != kFogModeNone)
    {
        start = m_LinearFogStart;
        end = m_LinearFogEnd;
        density = m_FogDensity;
        const float k = mode == kFogModeLinear && std::fabs(end - start) > 1e-4f ? 1.0f / (end - start) : 0.0f;
        params = Vector4f(density * 1.2011224f, density * 1.442695f, mode == kFogModeLinear ? -k : 0.0f,
            mode == kFogModeLinear ? end * k : 0.0f);
    }
    SetRenderSettingsVector(kRenderSettingsFogStart, Vector4f(start, start, start, start));
    SetRenderSettingsVector(kRenderSettingsFogEnd, Vector4f(end, end, end, end));
    SetRenderSettingsVector(kRenderSettingsFogDensity, Vector4f(density, density, density, density));
    SetRenderSettingsVector(kRenderSettingsFogParams, params);
    SetRenderSettingsVector(kRenderSettingsFogColor, RenderSettingsColorVector(GammaToActiveColorSpace(m_FogColor)));

    ShaderKeywordSet& keywordSet = GetSharedPassContext().keywords;
    const RenderSettingsSlots& slots = RenderSettingsSlotsInstance();
    for (int keyword : slots.fogKeywords)
        keywordSet.Disable(keyword);
    if (mode >= kFogModeLinear && mode <= kFogModeExp2)
        keywordSet.Enable(slots.fogKeywords[mode - kFogModeLinear]);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    const bool skybox = m_AmbientMode == kAmbientModeSkybox && GetSkyboxMaterial() != nullptr;
    if (skybox || m_AmbientMode == kAmbientModeCustom)
    {
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    const ColorRGBAf sky = AllChannelsToLinear(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity));
    ColorRGBAf equator = AllChannelsToLinear(ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity));
    ColorRGBAf ground = AllChannelsToLinear(ScaledColor(m_AmbientGroundColor, m_AmbientIntensity));
    if (m_AmbientMode == kAmbientModeSkybox || m_AmbientMode == kAmbientModeFlat)
        equator = ground = sky;
    m_FinalAmbientProbe.SetZero();
    m_FinalAmbientProbe.AddAmbientLight(equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, 1.0f, 0.0f), ColorDifference(sky, equator));
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0.0f, -1.0f, 0.0f), ColorDifference(ground, equator));
}

void RenderSettings::SetupAmbient() const
{
    SetRenderSettingsVector(kRenderSettingsAmbientModel, RenderSettingsColorVector(GetFFAmbientDeviceColor()));
    SetRenderSettingsVector(kRenderSettingsAmbientSky,
        RenderSettingsColorVector(GammaToActiveColorSpace(ScaledColor(m_AmbientSkyColor, m_AmbientIntensity))));
    SetRenderSettingsVector(kRenderSettingsAmbientEquator,
        RenderSettingsColorVector(GammaToActiveColorSpace(ScaledColor(m_AmbientEquatorColor, m_AmbientIntensity))));
    SetRenderSettingsVector(kRenderSettingsAmbientGround,
        RenderSettingsColorVector(GammaToActiveColorSpace(ScaledColor(m_AmbientGroundColor, m_AmbientIntensity))));
}

float RenderSettings::CalcFogFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // The exponential-squared fade stands for every fog mode.
    const float x = m_FogDensity * distance;
    return 1.0f - std::exp(-(x * x));
}

ColorRGBAf RenderSettings::GetFlatAmbientColor() const
{
    return ScaledColor(m_AmbientSkyColor, m_AmbientIntensity);
}

ColorRGBAf RenderSettings::GetFFAmbientDeviceColor() const
{
    return ScaledColor(GammaToActiveColorSpace(GetFlatAmbientColor()), 0.5f);
}

void RenderSettings::ApplyLightChanges(int which) const
{
    const LightManager* manager = GetLightManagerPtr();
    if (manager == nullptr || which < 0 || which > 2)
        return;
    for (LightListElement* light : manager->GetLights())
    {
        if (which != 2)
            light->SetupHalo();
        if (which != 1)
            light->SetupFlare();
    }
}

Texture2D* RenderSettings::GetDefaultSpotCookie() const
{
    return dynamic_pptr_cast<Texture2D>(m_SpotCookie);
}

const LightListElement* RenderSettings::GetSun() const
{
    if (Light* sun = m_Sun.Resolve())
        return sun;
    return FindBrightestDirectionalLight(false);
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFogParams();
}

void RenderSettings::SetAmbientSkyColor(const ColorRGBAf& color)
{
    m_AmbientSkyColor = color;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientEquatorColor(const ColorRGBAf& color)
{
    m_AmbientEquatorColor = color;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientGroundColor(const ColorRGBAf& color)
{
    m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientLightOld(const ColorRGBAf& color)
{
    m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = color;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientIntensity(float intensity)
{
    m_AmbientIntensity = intensity;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientMode(int mode)
{
    m_AmbientMode = mode;
    UpdateFinalAmbientProbe();
    SetupAmbient();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    bool differs = false;
    for (int i = 0; i < SphericalHarmonicsL2::kCoeffCount && !differs; ++i)
        differs = std::fabs(probe.sh[i] - m_AmbientProbe.sh[i]) > 1e-5f;
    if (!differs)
        return;
    m_AmbientProbe = probe;
    UpdateFinalAmbientProbe();
}

Velto::Material* RenderSettings::GetSkyboxMaterial() const
{
    return dynamic_pptr_cast<Velto::Material>(m_SkyboxMaterial);
}

void RenderSettings::SetSkyboxMaterial(Velto::Material* material)
{
    m_SkyboxMaterial = material;
    if (material == nullptr)
        CleanupGeneratedSkyboxReflection();
    // Without a baked sky cube map the default reflection is rendered from the new sky.
    UpdateDefaultReflection();
}

void RenderSettings::CleanupGeneratedSkyboxReflection()
{
    if (m_GeneratedSkyboxReflection.Resolve() != nullptr)
        m_GeneratedSkyboxReflection = nullptr;
}

Cubemap* RenderSettings::GetCustomReflection() const
{
    return m_CustomReflection.Resolve();
}

Cubemap* RenderSettings::GetGeneratedSkyboxReflection() const
{
    return m_GeneratedSkyboxReflection.Resolve();
}

void RenderSettings::SetDefaultReflectionMode(int mode)
{
    m_DefaultReflectionMode = mode;
    UpdateDefaultReflection();
}

void RenderSettings::SetCustomReflection(Cubemap* cubemap)
{
    m_CustomReflection = cubemap;
    UpdateDefaultReflection();
}

void RenderSettings::SetGeneratedSkyboxReflection(Cubemap* cubemap)
{
    m_GeneratedSkyboxReflection = cubemap;
    UpdateDefaultReflection();
}

void RenderSettings::SetReflectionIntensity(float intensity)
{
    if (intensity == m_ReflectionIntensity)
        return;
    m_ReflectionIntensity = intensity;
    UpdateDefaultReflection();
}

void RenderSettings::UpdateDefaultReflection() const
{
    ReflectionProbes* probes = GetReflectionProbesPtr();
    if (probes == nullptr)
        return;
    Cubemap* cubemap
        = m_DefaultReflectionMode != kDefaultReflectionSkybox ? GetCustomReflection() : GetGeneratedSkyboxReflection();
    // No editor baked the sky into a cube map: the player renders it once a frame can.
    if (cubemap == nullptr && m_DefaultReflectionMode == kDefaultReflectionSkybox && GetSkyboxMaterial() != nullptr)
        probes->RequestSkyReflection(m_DefaultReflectionResolution, m_ReflectionIntensity);
    else
        probes->SetDefaultTexture(cubemap, m_ReflectionIntensity);
}

void RenderSettings::CalculateAmbientProbeFromSkybox()
{
    Velto::Material* skybox = GetSkyboxMaterial();
    if (m_AmbientMode != kAmbientModeSkybox || skybox == nullptr)
    {
        UpdateFinalAmbientProbe();
        return;
    }
    SphericalHarmonicsL2 probe;
    AmbientProbeBaker::BakeAmbientProbe(skybox, probe, m_AmbientIntensity);
    SetAmbientProbe(probe);
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = FiniteStoredOr(strength, 0.5f, "Halo strength", GetInstanceID());
    ApplyLightChanges(1);
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    ApplyLightChanges(2);
}

void RenderSettings::SetFlareFadeSpeed(float speed)
{
    m_FlareFadeSpeed = speed;
    ApplyLightChanges(2);
}

void RenderSettings::SetDefaultReflectionResolution(int resolution)
{
    m_DefaultReflectionResolution = resolution;
    CheckConsistency();
}

void RenderSettings::SetReflectionBounces(int bounces)
{
    m_ReflectionBounces = bounces;
    CheckConsistency();
}

template<class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    transfer.Transfer(m_Fog, "m_Fog", kRenderSettingsSimpleEditorFlag);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_FogMode, "m_FogMode", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_AmbientSkyColor, "m_AmbientSkyColor");
    transfer.Transfer(m_AmbientEquatorColor, "m_AmbientEquatorColor");
    transfer.Transfer(m_AmbientGroundColor, "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_AmbientProbe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection", kRenderSettingsSimpleEditorFlag);
    transfer.Transfer(m_Sun, "m_Sun");

    // Older scenes had one ambient colour, and stored intensities in linear space.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        ColorRGBAf ambient = m_AmbientSkyColor;
        transfer.Transfer(ambient, "m_AmbientLight");
        m_AmbientSkyColor = m_AmbientEquatorColor = m_AmbientGroundColor = ambient;
        m_AmbientMode = kAmbientModeFlat;
    }
    if (transfer.IsVersionSmallerOrEqual(4) && m_AmbientMode == kAmbientModeFlat)
        m_AmbientSkyColor = m_AmbientEquatorColor;
    if (transfer.IsVersionSmallerOrEqual(5))
    {
        if (m_AmbientMode != kAmbientModeTrilight && GetActiveColorSpace() == kLinearColorSpace)
            m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
        m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)
