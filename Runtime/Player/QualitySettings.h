#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <vector>

// What a change of quality level pushes to the systems that cache the level's values: texture
// filtering and size limits, the LOD groups and the screen's resolution. Those systems live in
// higher layers and install this; without it nothing is pushed.
class QualitySettingsTargets
{
public:
    virtual ~QualitySettingsTargets() { }
    virtual void SetAnisoLimit(int mode) = 0;
    virtual void SetMasterTextureLimit(int limit, bool reloadTextures) = 0;
    // False while no LOD group manager exists; the two setters below are then not called.
    virtual bool HasLODGroupManager() = 0;
    virtual void SetLODBias(float bias) = 0;
    virtual void SetMaximumLODLevel(int level) = 0;
    virtual void ReapplyRequestedResolution() = 0;
};
void SetQualitySettingsTargets(QualitySettingsTargets* targets);

// The game's named quality levels and the current one (context slot 11). Rendering and its
// neighbours read the current level's fields directly.
class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings, GlobalGameManager)

    // One level; a default-constructed level is "Fastest".
    struct QualitySetting
    {
        DECLARE_SERIALIZE(QualitySetting)

        VeltoStr name = "Fastest";
        int pixelLightCount = 0;
        int shadows = 0;
        int shadowResolution = 0;
        int shadowProjection = 1;
        int shadowCascades = 1;
        float shadowDistance = 15.0f;
        float shadowNearPlaneOffset = 2.0f;
        float shadowCascade2Split = 1.0f / 3.0f;
        Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
        int blendWeights = 1;
        int textureQuality = 1;
        int anisotropicTextures = 0;
        int antiAliasing = 0;
        bool softParticles = false;
        bool softVegetation = false;
        bool realtimeReflectionProbes = false;
        bool billboardsFaceCameraPosition = false;
        int vSyncCount = 0;
        float lodBias = 0.3f;
        int maximumLODLevel = 0;
        int particleRaycastBudget = 4;
        int asyncUploadTimeSlice = 2;
        int asyncUploadBufferSize = 4;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };
    typedef std::vector<QualitySetting> QualitySettingsVector;

    enum
    {
        kDefaultLevelCount = 6,
        kGoodLevel = 3,
        kFantasticLevel = 5
    };

    QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode);
    ~QualitySettings() override;

    // Takes the level saved in the preferences, then applies the current level.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The six default levels, "Fastest" to "Fantastic".
    static QualitySettingsVector MakeDefaultLevels();

    std::vector<VeltoStr> GetQualitySettingsNames() const;
    int GetQualitySettingsCount() const { return static_cast<int>(m_QualitySettings.size()); }
    const QualitySetting& GetQualityForIndex(int index) const { return m_QualitySettings[index]; }
    const QualitySetting& GetCurrent() const { return m_QualitySettings[m_CurrentQuality]; }
    int GetCurrentIndex() const { return m_CurrentQuality; }
    int GetStrippedMaximumLODLevel() const { return m_StrippedMaximumLODLevel; }
    void SetStrippedMaximumLODLevel(int level) { m_StrippedMaximumLODLevel = level; }
    // Clamps the index, remembers it in the saved preferences and applies the level; the
    // expensive part (resolution) only when allowed and when it changed.
    void SetCurrentIndex(int index, bool applyExpensive);
    // The first level of exactly that name; false (nothing changed) when none has it.
    bool SetCurrent(const char* name, bool applyExpensive);
    float GetShadowDistanceForRendering() const { return GetCurrent().shadowDistance; }

    // Setters of the current level that store only.
    void SetPixelLightCount(int count);
    void SetShadowDistance(float distance);
    void SetShadowDistanceTemporarily(float distance);
    void SetShadowNearPlaneOffset(float offset);
    void SetShadowCascade2Split(float split);
    void SetShadowCascade4Split(const Vector3f& split);
    void SetShadowCascades(int cascades);
    void SetShadowProjection(int projection);
    void SetSoftVegetation(bool enabled);
    void SetSoftParticles(bool enabled);
    void SetRealtimeReflectionProbes(bool enabled);
    void SetBillboardsFaceCameraPosition(bool enabled);
    void SetAsyncUploadTimeSlice(int milliseconds);
    void SetAsyncUploadBufferSize(int megabytes);
    // Setters that apply the change when the value differs.
    void SetVSyncCount(int count);
    void SetAntiAliasing(int samples);
    void SetAnisotropicTextures(int mode);
    void SetLODBias(float bias);
    void SetMaximumLODLevel(int level);
    void SetParticleRaycastBudget(int budget);
    void SetBlendWeights(int weights);
    void SetMasterTextureLimit(int limit);

    // Pushes the current level to the systems that cache it; previousIndex -1 for none.
    void ApplySettings(int previousIndex, bool applyExpensive);
    void ApplyExpensiveSettings();

private:
    QualitySetting& Current() { return m_QualitySettings[m_CurrentQuality]; }
    // Stores value into field when it differs, then checks and applies.
    template<class T>
    bool Change(T& field, T value);

    QualitySettingsVector m_QualitySettings;
    int m_StrippedMaximumLODLevel;
    int m_CurrentQuality;
};

// The preferences key that keeps the level a script chose.
extern const char* const kGraphicsQualityPrefsKey;

// The manager of slot 11; only valid once the settings are loaded.
QualitySettings& GetQualitySettings();
// Null while slot 11 holds no quality settings.
QualitySettings* GetQualitySettingsPtr();
void RegisterClass_QualitySettings();

template<class TransferFunction>
void QualitySettings::QualitySetting::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(name, "name");
    transfer.Transfer(pixelLightCount, "pixelLightCount");
    transfer.Transfer(shadows, "shadows");
    transfer.Transfer(shadowResolution, "shadowResolution");
    transfer.Transfer(shadowProjection, "shadowProjection");
    transfer.Transfer(shadowCascades, "shadowCascades");
    transfer.Transfer(shadowDistance, "shadowDistance");
    transfer.Transfer(shadowNearPlaneOffset, "shadowNearPlaneOffset");
    transfer.Transfer(shadowCascade2Split, "shadowCascade2Split");
    transfer.Transfer(shadowCascade4Split, "shadowCascade4Split");
    transfer.Transfer(blendWeights, "blendWeights");
    transfer.Transfer(textureQuality, "textureQuality");
    transfer.Transfer(anisotropicTextures, "anisotropicTextures");
    transfer.Transfer(antiAliasing, "antiAliasing");
    transfer.Transfer(softParticles, "softParticles");
    transfer.Transfer(softVegetation, "softVegetation");
    transfer.Transfer(realtimeReflectionProbes, "realtimeReflectionProbes");
    transfer.Transfer(billboardsFaceCameraPosition, "billboardsFaceCameraPosition");
    transfer.Align();
    // The first records kept a vsync switch instead of a count.
    if (transfer.IsOldVersion(1))
    {
        bool syncToVBL = false;
        transfer.Transfer(syncToVBL, "syncToVBL");
        vSyncCount = syncToVBL ? 1 : 0;
    }
    transfer.Transfer(vSyncCount, "vSyncCount");
    transfer.Transfer(lodBias, "lodBias");
    transfer.Transfer(maximumLODLevel, "maximumLODLevel");
    transfer.Transfer(particleRaycastBudget, "particleRaycastBudget");
    transfer.Transfer(asyncUploadTimeSlice, "asyncUploadTimeSlice");
    transfer.Transfer(asyncUploadBufferSize, "asyncUploadBufferSize");
    transfer.Align();
}

template<class TransferFunction>
void QualitySettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(5);
    transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
    // Before version 4 each of the six levels was a field of its own, named after it.
    if (transfer.IsVersionSmallerOrEqual(3))
    {
        m_QualitySettings = MakeDefaultLevels();
        for (QualitySetting& level : m_QualitySettings)
        {
            const VeltoStr fieldName = level.name;
            transfer.Transfer(level, fieldName.c_str());
            // Version 2 and older had no shadow projection choice.
            if (transfer.IsVersionSmallerOrEqual(2))
                level.shadowProjection = 0;
        }
    }
    else
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
    // Before version 5 the platform defaults chose the level; this player takes the mobile one.
    if (transfer.IsVersionSmallerOrEqual(4))
    {
        int standaloneQuality = 3;
        int webPlayerQuality = 3;
        int mobileQuality = 2;
        int editorQuality = kFantasticLevel;
        transfer.Transfer(standaloneQuality, "m_DefaultStandaloneQuality");
        transfer.Transfer(webPlayerQuality, "m_DefaultWebPlayerQuality");
        transfer.Transfer(mobileQuality, "m_DefaultMobileQuality");
        transfer.Transfer(editorQuality, "m_EditorQuality");
        m_CurrentQuality = mobileQuality;
        if (m_QualitySettings.size() == kDefaultLevelCount)
        {
            const QualitySettingsVector defaults = MakeDefaultLevels();
            for (size_t i = 0; i < defaults.size(); ++i)
                m_QualitySettings[i].name = defaults[i].name;
        }
    }
    transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
}
