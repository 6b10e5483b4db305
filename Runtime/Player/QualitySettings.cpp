#include "Runtime/Player/QualitySettings.h"

#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"

#include <algorithm>
#include <cstring>

const char* const kGraphicsQualityPrefsKey = "VeltoGraphicsQuality";

namespace
{
QualitySettingsTargets* s_Targets = nullptr;

template<class T>
T Clamp(T value, T low, T high)
{
    return std::min(std::max(value, low), high);
}

// Cascades and blend weights come in 1, 2 or 4: 3 is taken down to 2.
int ClampOneTwoFour(int value)
{
    value = Clamp(value, 1, 4);
    return value == 3 ? 2 : value;
}

// Anti-aliasing takes 0, 2, 4 or 8 samples: other counts go down to the next of these.
int ClampAntiAliasing(int samples)
{
    if (samples < 2)
        return 0;
    if (samples < 4)
        return 2;
    if (samples < 8)
        return 4;
    return 8;
}

// The columns of the default table, "Fastest" to "Fantastic".
struct DefaultLevel
{
    const char* name;
    int pixelLightCount;
    int shadows;
    int shadowResolution;
    int shadowCascades;
    float shadowDistance;
    int blendWeights;
    int textureQuality;
    int anisotropicTextures;
    int antiAliasing;
    bool softParticles;
    bool softVegetationAndBeyond;
    int vSyncCount;
    float lodBias;
    int particleRaycastBudget;
};
const DefaultLevel kDefaultLevels[QualitySettings::kDefaultLevelCount] = {
    { "Fastest", 0, 0, 0, 1, 15.0f, 1, 1, 0, 0, false, false, 0, 0.3f, 4 },
    { "Fast", 0, 0, 0, 1, 20.0f, 2, 0, 0, 0, false, false, 0, 0.4f, 16 },
    { "Simple", 1, 1, 0, 1, 20.0f, 2, 0, 1, 0, false, false, 0, 0.7f, 64 },
    { "Good", 2, 2, 1, 2, 40.0f, 2, 0, 1, 0, false, true, 1, 1.0f, 256 },
    { "Beautiful", 3, 2, 2, 2, 70.0f, 4, 0, 2, 2, true, true, 1, 1.5f, 1024 },
    { "Fantastic", 4, 2, 2, 4, 150.0f, 4, 0, 2, 2, true, true, 1, 2.0f, 4096 },
};
} // namespace

void SetQualitySettingsTargets(QualitySettingsTargets* targets)
{
    s_Targets = targets;
}

QualitySettings::QualitySettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_StrippedMaximumLODLevel(0)
    , m_CurrentQuality(kFantasticLevel)
{
    m_QualitySettings = MakeDefaultLevels();
}

QualitySettings::~QualitySettings() { }

IMPLEMENT_OBJECT_SERIALIZE(QualitySettings)
IMPLEMENT_OBJECT_CLASS(QualitySettings)

QualitySettings::QualitySettingsVector QualitySettings::MakeDefaultLevels()
{
    QualitySettingsVector levels(kDefaultLevelCount);
    for (int i = 0; i < kDefaultLevelCount; ++i)
    {
        const DefaultLevel& d = kDefaultLevels[i];
        QualitySetting& level = levels[i];
        level.name = d.name;
        level.pixelLightCount = d.pixelLightCount;
        level.shadows = d.shadows;
        level.shadowResolution = d.shadowResolution;
        level.shadowCascades = d.shadowCascades;
        level.shadowDistance = d.shadowDistance;
        level.blendWeights = d.blendWeights;
        level.textureQuality = d.textureQuality;
        level.anisotropicTextures = d.anisotropicTextures;
        level.antiAliasing = d.antiAliasing;
        level.softParticles = d.softParticles;
        level.softVegetation = d.softVegetationAndBeyond;
        level.realtimeReflectionProbes = d.softVegetationAndBeyond;
        level.billboardsFaceCameraPosition = d.softVegetationAndBeyond;
        level.vSyncCount = d.vSyncCount;
        level.lodBias = d.lodBias;
        level.particleRaycastBudget = d.particleRaycastBudget;
    }
    return levels;
}

void QualitySettings::Reset()
{
    Super::Reset();
    m_QualitySettings = MakeDefaultLevels();
    m_CurrentQuality = kFantasticLevel;
}

void QualitySettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The level a script chose last time wins over the game's data.
    m_CurrentQuality
        = Clamp(PlayerPrefs::GetInt(kGraphicsQualityPrefsKey, m_CurrentQuality), 0, GetQualitySettingsCount() - 1);
    ApplySettings(-1, false);
}

void QualitySettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_QualitySettings.empty())
        m_QualitySettings.push_back(MakeDefaultLevels()[kGoodLevel]);
    for (QualitySetting& level : m_QualitySettings)
    {
        level.pixelLightCount = std::max(level.pixelLightCount, 0);
        level.shadows = Clamp(level.shadows, 0, 2);
        level.shadowResolution = Clamp(level.shadowResolution, 0, 3);
        level.shadowProjection = Clamp(level.shadowProjection, 0, 1);
        level.shadowCascades = ClampOneTwoFour(level.shadowCascades);
        level.antiAliasing = ClampAntiAliasing(level.antiAliasing);
        level.shadowDistance = std::max(level.shadowDistance, 0.0f);
        level.shadowNearPlaneOffset = std::max(level.shadowNearPlaneOffset, 0.0f);
        level.blendWeights = ClampOneTwoFour(level.blendWeights);
        level.textureQuality = Clamp(level.textureQuality, 0, 10);
        level.anisotropicTextures = Clamp(level.anisotropicTextures, 0, 2);
        level.vSyncCount = Clamp(level.vSyncCount, 0, 2);
        // Written so that a NaN bias also becomes 0.
        if (!(level.lodBias > 0.0f))
            level.lodBias = 0.0f;
        level.maximumLODLevel = Clamp(level.maximumLODLevel, 0, 7);
    }
    m_CurrentQuality = Clamp(m_CurrentQuality, 0, GetQualitySettingsCount() - 1);
}

std::vector<VeltoStr> QualitySettings::GetQualitySettingsNames() const
{
    std::vector<VeltoStr> names;
    for (const QualitySetting& level : m_QualitySettings)
        names.push_back(level.name);
    return names;
}

void QualitySettings::SetCurrentIndex(int index, bool applyExpensive)
{
    index = Clamp(index, 0, GetQualitySettingsCount() - 1);
    const int previous = m_CurrentQuality;
    m_CurrentQuality = index;
    PlayerPrefs::SetInt(kGraphicsQualityPrefsKey, index);
    ApplySettings(previous, applyExpensive);
}

bool QualitySettings::SetCurrent(const char* name, bool applyExpensive)
{
    const size_t length = strlen(name);
    for (int i = 0; i < GetQualitySettingsCount(); ++i)
    {
        const VeltoStr& candidate = m_QualitySettings[i].name;
        if (candidate.size() == length && memcmp(candidate.c_str(), name, length) == 0)
        {
            SetCurrentIndex(i, applyExpensive);
            return true;
        }
    }
    return false;
}

void QualitySettings::ApplySettings(int previousIndex, bool applyExpensive)
{
    const QualitySetting& level = GetCurrent();
    if (s_Targets != nullptr)
    {
        s_Targets->SetAnisoLimit(level.anisotropicTextures);
        s_Targets->SetMasterTextureLimit(level.textureQuality, true);
    }
    int maximumLOD = level.maximumLODLevel;
    // A build stripped of the finer LODs never asks for them while the game runs.
    if (IsWorldPlaying())
        maximumLOD = std::max(maximumLOD, m_StrippedMaximumLODLevel);
    if (s_Targets != nullptr && s_Targets->HasLODGroupManager())
    {
        s_Targets->SetLODBias(level.lodBias);
        s_Targets->SetMaximumLODLevel(maximumLOD);
    }
    if (!applyExpensive || previousIndex < 0 || previousIndex >= GetQualitySettingsCount())
        return;
    const QualitySetting& previous = m_QualitySettings[previousIndex];
    if (previous.antiAliasing != level.antiAliasing || previous.vSyncCount != level.vSyncCount)
        ApplyExpensiveSettings();
}

void QualitySettings::ApplyExpensiveSettings()
{
    if (s_Targets != nullptr)
        s_Targets->ReapplyRequestedResolution();
    IVRDevice* device = GetIVRDevice();
    const PlayerSettings* player = GetPlayerSettingsPtr();
    if (device != nullptr && player != nullptr && player->virtualRealitySupported)
        device->RequestRecreateEyeTextures();
}

void QualitySettings::SetPixelLightCount(int count)
{
    Current().pixelLightCount = count;
}

void QualitySettings::SetShadowDistance(float distance)
{
    Current().shadowDistance = std::max(distance, 0.0f);
}

void QualitySettings::SetShadowDistanceTemporarily(float distance)
{
    SetShadowDistance(distance);
}

void QualitySettings::SetShadowNearPlaneOffset(float offset)
{
    Current().shadowNearPlaneOffset = std::max(offset, 0.0f);
}

void QualitySettings::SetShadowCascade2Split(float split)
{
    Current().shadowCascade2Split = Clamp(split, 0.0f, 1.0f);
}

void QualitySettings::SetShadowCascade4Split(const Vector3f& split)
{
    Current().shadowCascade4Split
        = Vector3f(Clamp(split.x, 0.0f, 1.0f), Clamp(split.y, 0.0f, 1.0f), Clamp(split.z, 0.0f, 1.0f));
}

void QualitySettings::SetShadowCascades(int cascades)
{
    Current().shadowCascades = ClampOneTwoFour(cascades);
}

void QualitySettings::SetShadowProjection(int projection)
{
    Current().shadowProjection = Clamp(projection, 0, 1);
}

void QualitySettings::SetSoftVegetation(bool enabled)
{
    Current().softVegetation = enabled;
}

void QualitySettings::SetSoftParticles(bool enabled)
{
    Current().softParticles = enabled;
}

void QualitySettings::SetRealtimeReflectionProbes(bool enabled)
{
    Current().realtimeReflectionProbes = enabled;
}

void QualitySettings::SetBillboardsFaceCameraPosition(bool enabled)
{
    Current().billboardsFaceCameraPosition = enabled;
}

void QualitySettings::SetAsyncUploadTimeSlice(int milliseconds)
{
    Current().asyncUploadTimeSlice = Clamp(milliseconds, 1, 33);
}

void QualitySettings::SetAsyncUploadBufferSize(int megabytes)
{
    Current().asyncUploadBufferSize = Clamp(megabytes, 2, 512);
}

template<class T>
bool QualitySettings::Change(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    CheckConsistency();
    return true;
}

void QualitySettings::SetVSyncCount(int count)
{
    if (Change(Current().vSyncCount, count))
        ApplyExpensiveSettings();
}

void QualitySettings::SetAntiAliasing(int samples)
{
    if (Change(Current().antiAliasing, samples))
        ApplyExpensiveSettings();
}

void QualitySettings::SetAnisotropicTextures(int mode)
{
    if (Change(Current().anisotropicTextures, mode))
        ApplySettings(-1, false);
}

void QualitySettings::SetLODBias(float bias)
{
    if (Change(Current().lodBias, bias))
        ApplySettings(-1, false);
}

void QualitySettings::SetMaximumLODLevel(int level)
{
    if (Change(Current().maximumLODLevel, level))
        ApplySettings(-1, false);
}

void QualitySettings::SetParticleRaycastBudget(int budget)
{
    if (Change(Current().particleRaycastBudget, budget))
        ApplySettings(-1, false);
}

void QualitySettings::SetBlendWeights(int weights)
{
    if (Change(Current().blendWeights, weights))
        ApplySettings(-1, false);
}

void QualitySettings::SetMasterTextureLimit(int limit)
{
    if (Change(Current().textureQuality, limit))
        ApplySettings(-1, false);
}

QualitySettings* GetQualitySettingsPtr()
{
    Object* manager = GetManagerFromContext(kQualitySettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDQualitySettings)
        ? static_cast<QualitySettings*>(manager)
        : nullptr;
}

QualitySettings& GetQualitySettings()
{
    QualitySettings* settings = GetQualitySettingsPtr();
    Assert(settings != nullptr);
    return *settings;
}

void RegisterClass_QualitySettings()
{
    Object::RegisterInitializeClassCallback(
        kClassIDQualitySettings, &QualitySettings::RegisterClass, nullptr, nullptr, nullptr);
}
