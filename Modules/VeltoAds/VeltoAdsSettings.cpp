#include "Modules/VeltoAds/VeltoAdsSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

IMPLEMENT_OBJECT_SERIALIZE(VeltoAdsSettings)
IMPLEMENT_OBJECT_CLASS(VeltoAdsSettings)

namespace
{
bool HasGameId(int platform)
{
    return platform == VeltoAdsSettings::kIPhonePlatform || platform == VeltoAdsSettings::kAndroidPlatform;
}
} // namespace

VeltoAdsSettings::VeltoAdsSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    ResetSettings();
}

VeltoAdsSettings::~VeltoAdsSettings() { }

void VeltoAdsSettings::Reset()
{
    Super::Reset();
    ResetSettings();
}

void VeltoAdsSettings::ResetSettings()
{
    m_Enabled = false;
    m_InitializeOnStartup = true;
    m_TestMode = false;
    m_EnabledPlatforms = 0xFFFFFFFFu;
    m_IosGameId.clear();
    m_AndroidGameId.clear();
}

bool VeltoAdsSettings::IsPlatformEnabled(int platform) const
{
    if (platform < 0 || platform >= 32)
        return false;
    return (m_EnabledPlatforms & (1u << platform)) != 0;
}

void VeltoAdsSettings::SetPlatformEnabled(int platform, bool enabled)
{
    if (!HasGameId(platform))
        return;
    if (enabled)
        m_EnabledPlatforms |= 1u << platform;
    else
        m_EnabledPlatforms &= ~(1u << platform);
}

VeltoStr VeltoAdsSettings::GetGameId(int platform) const
{
    if (platform == kIPhonePlatform)
        return m_IosGameId;
    if (platform == kAndroidPlatform)
        return m_AndroidGameId;
    ErrorString("Error: Trying to get gameId on unsupported platform");
    return VeltoStr();
}

void VeltoAdsSettings::SetGameId(int platform, const VeltoStr& gameId)
{
    if (platform == kIPhonePlatform)
        m_IosGameId = gameId;
    else if (platform == kAndroidPlatform)
        m_AndroidGameId = gameId;
    else
        ErrorString("Error: Trying to set gameId on unsupported platform");
}

VeltoAdsSettings* GetVeltoAdsSettingsPtr()
{
    Object* manager = GetManagerFromContext(kVeltoAdsSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDVeltoAdsSettings)
        ? static_cast<VeltoAdsSettings*>(manager)
        : nullptr;
}

void RegisterClass_VeltoAdsSettings()
{
    Object::RegisterInitializeClassCallback(
        kClassIDVeltoAdsSettings, &VeltoAdsSettings::RegisterClass, nullptr, nullptr, nullptr);
}
