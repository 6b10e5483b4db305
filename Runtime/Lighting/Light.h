#pragma once

#include "Runtime/Lighting/LightManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

class Flare;
class Texture;

// The scene's light: its type, colour, intensity, reach, cookie and shadows. Rendering reads the
// light's shared data, which the light copies before every change while a frame still holds it.
// While enabled in an active game object it is listed in the light manager.
class Light : public Behaviour, public LightListElement
{
    DECLARE_OBJECT_CLASS(Light, Behaviour)

public:
    Light(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Light() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();

    // Recomputes the derived values and refreshes the halo and flare entries.
    void Precalc();
    // The transform moved: a listed light follows it.
    void TransformChanged();

    int GetType() const { return GetLightData().m_Type; }
    void SetType(int type);
    const ColorRGBAf& GetColor() const { return GetLightData().m_Color; }
    void SetColor(const ColorRGBAf& color);
    float GetIntensity() const { return GetLightData().m_Intensity; }
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    float GetRange() const { return GetLightData().m_Range; }
    void SetRange(float range);
    float GetSpotAngle() const { return GetLightData().m_SpotAngle; }
    void SetSpotAngle(float angle);
    float GetCookieSize() const { return GetLightData().m_CookieSize; }
    void SetCookieSize(float size);
    Texture* GetCookie() const;
    void SetCookie(Texture* cookie);
    int GetFlareInstanceID() const { return m_Flare.GetInstanceID(); }
    void SetFlare(int flareInstanceID);
    Flare* GetFlare() const;
    void SetShadowType(int type) { UnshareLightData().m_Shadows.m_Type = type; }
    void SetRenderMode(int mode) { UnshareLightData().m_RenderMode = mode; }
    void SetCullingMask(uint32_t mask) { UnshareLightData().m_CullingMask = mask; }
    void SetLightmapping(int mode) { UnshareLightData().m_Lightmapping = mode; }
    void SetActuallyLightmapped(bool lightmapped);
    bool GetDrawHalo() const { return GetLightData().m_DrawHalo; }
    void SetDrawHalo(bool draw);
    float GetBounceIntensity() const { return m_BounceIntensity; }
    void SetBounceIntensity(float intensity) { m_BounceIntensity = intensity; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // The light's halo and flare entries follow its values and the render settings' strengths;
    // they exist while the light is enabled in an active game object and asks for them.
    void SetupHalo() override;
    void SetupFlare() override;

private:
    void UpdateTransform();
    void DeleteHaloAndFlare();
    bool IsEnabledAndActive() const { return GetEnabled() && IsActive(); }

    float m_BounceIntensity;
    int m_HaloHandle;
    int m_FlareHandle;
    // Resolved into the shared data by Precalc, so rendering never follows a reference.
    PPtr<Texture> m_Cookie;
    PPtr<Flare> m_Flare;
};

// Lets clips animate the light's colour, intensity, reach, cone and shadow values: registered with
// the animation module for the light's class when that module is present, else nothing happens.
void InitializeLightAnimationBindingInterface();
void CleanupLightAnimationBindingInterface();
void RegisterClass_Light();
