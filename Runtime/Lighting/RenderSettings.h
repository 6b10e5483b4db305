#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class Cubemap;
class Light;
class LightListElement;
class Texture2D;
namespace Velto
{
class Material;
}

// A scene's fog, ambient light, default reflection and halo and flare strengths, turned into the
// device's global fog and ambient values and the ambient probe of objects without light probes.
class RenderSettings : public LevelGameManager
{
    DECLARE_OBJECT_CLASS(RenderSettings, LevelGameManager)

public:
    enum FogMode
    {
        kFogModeNone = 0,
        kFogModeLinear = 1,
        kFogModeExp = 2,
        kFogModeExp2 = 3
    };
    enum AmbientMode
    {
        kAmbientModeSkybox = 0,
        kAmbientModeTrilight = 1,
        kAmbientModeFlat = 3,
        kAmbientModeCustom = 4
    };

    RenderSettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RenderSettings() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    // Fog values and keywords, the ambient probe and the lights' halo and flare entries.
    void UpdateGlobalState();
    void ApplyFogParams() const;
    void UpdateFinalAmbientProbe();
    // The ambient colours of the device's built-in values.
    void SetupAmbient() const;
    // What of a flare the fog hides at that distance.
    float CalcFogFactor(float distance) const;

    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetLinearFogStart() const { return m_LinearFogStart; }
    void SetLinearFogStart(float start);
    float GetLinearFogEnd() const { return m_LinearFogEnd; }
    void SetLinearFogEnd(float end);

    const ColorRGBAf& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    void SetAmbientSkyColor(const ColorRGBAf& color);
    const ColorRGBAf& GetAmbientEquatorColor() const { return m_AmbientEquatorColor; }
    void SetAmbientEquatorColor(const ColorRGBAf& color);
    const ColorRGBAf& GetAmbientGroundColor() const { return m_AmbientGroundColor; }
    void SetAmbientGroundColor(const ColorRGBAf& color);
    // The one colour of older scenes, into all three.
    void SetAmbientLightOld(const ColorRGBAf& color);
    float GetAmbientIntensity() const { return m_AmbientIntensity; }
    void SetAmbientIntensity(float intensity);
    int GetAmbientMode() const { return m_AmbientMode; }
    void SetAmbientMode(int mode);
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    // Stored only when some coefficient moves by more than 1e-5.
    void SetAmbientProbe(const SphericalHarmonicsL2& probe);
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    ColorRGBAf GetFlatAmbientColor() const;
    ColorRGBAf GetFFAmbientDeviceColor() const;

    Velto::Material* GetSkyboxMaterial() const;
    void SetSkyboxMaterial(Velto::Material* material);
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    void SetFlareFadeSpeed(float speed);

    int GetDefaultReflectionMode() const { return m_DefaultReflectionMode; }
    void SetDefaultReflectionMode(int mode);
    int GetDefaultReflectionResolution() const { return m_DefaultReflectionResolution; }
    void SetDefaultReflectionResolution(int resolution);
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    void SetReflectionBounces(int bounces);
    float GetReflectionIntensity() const { return m_ReflectionIntensity; }
    void SetReflectionIntensity(float intensity);
    // The cubemap reflected where no probe reaches while the default reflection mode is custom.
    Cubemap* GetCustomReflection() const;
    void SetCustomReflection(Cubemap* cubemap);
    Cubemap* GetGeneratedSkyboxReflection() const;
    void SetGeneratedSkyboxReflection(Cubemap* cubemap);

    // The cookie of spot lights that have none of their own; null when it is missing.
    Texture2D* GetDefaultSpotCookie() const;
    // The scene's sun, else the brightest directional light.
    const LightListElement* GetSun() const;

private:
    // Hands the probe manager the default reflection: the custom cubemap in custom mode, else the
    // one generated from the skybox.
    void UpdateDefaultReflection() const;
    // For every listed light: 1 its halo, 2 its flare, 0 both.
    void ApplyLightChanges(int which) const;

    bool m_Fog;
    ColorRGBAf m_FogColor;
    int m_FogMode;
    float m_FogDensity;
    float m_LinearFogStart;
    float m_LinearFogEnd;
    ColorRGBAf m_AmbientSkyColor;
    ColorRGBAf m_AmbientEquatorColor;
    ColorRGBAf m_AmbientGroundColor;
    float m_AmbientIntensity;
    int m_AmbientMode;
    PPtr<Velto::Material> m_SkyboxMaterial;
    float m_HaloStrength;
    float m_FlareStrength;
    float m_FlareFadeSpeed;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Texture2D> m_SpotCookie;
    int m_DefaultReflectionMode;
    int m_DefaultReflectionResolution;
    int m_ReflectionBounces;
    float m_ReflectionIntensity;
    PPtr<Cubemap> m_CustomReflection;
    SphericalHarmonicsL2 m_AmbientProbe;
    PPtr<Cubemap> m_GeneratedSkyboxReflection;
    PPtr<Light> m_Sun;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
};

// The active scene's render settings; null when it has none.
RenderSettings* GetRenderSettingsPtr();
void RegisterClass_RenderSettings();
