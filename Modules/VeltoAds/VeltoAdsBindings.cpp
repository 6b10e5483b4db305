// The advertising settings for scripts and the inert calls of the advertising network.
#include "VeltoAdsBindings.gen.h"
#include "VeltoAdsInternalBindings.gen.h"

#include "Modules/VeltoAds/VeltoAdsSettings.h"

#include <string>

// Without settings in their slot the getters answer the defaults' kind of nothing.
bool VeltoAdsManager_Get_Custom_PropEnabled()
{
    VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr();
    return settings != nullptr && settings->GetEnabled();
}

void VeltoAdsManager_Set_Custom_PropEnabled(bool value)
{
    if (VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr())
        settings->SetEnabled(value);
}

bool VeltoAdsManager_Get_Custom_PropInitializeOnStartup()
{
    VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr();
    return settings != nullptr && settings->GetInitializeOnStartup();
}

void VeltoAdsManager_Set_Custom_PropInitializeOnStartup(bool value)
{
    if (VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr())
        settings->SetInitializeOnStartup(value);
}

bool VeltoAdsManager_Get_Custom_PropTestMode()
{
    VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr();
    return settings != nullptr && settings->GetTestMode();
}

void VeltoAdsManager_Set_Custom_PropTestMode(bool value)
{
    if (VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr())
        settings->SetTestMode(value);
}

bool VeltoAdsManager_CUSTOM_IsPlatformEnabled(int platform)
{
    VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr();
    return settings != nullptr && settings->IsPlatformEnabled(platform);
}

void VeltoAdsManager_CUSTOM_SetPlatformEnabled(int platform, bool value)
{
    if (VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr())
        settings->SetPlatformEnabled(platform, value);
}

MonoString* VeltoAdsManager_CUSTOM_GetGameId(int platform)
{
    VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr();
    const VeltoStr gameId = settings != nullptr ? settings->GetGameId(platform) : VeltoStr();
    return ScriptingStringFromUTF8(std::string(gameId.c_str(), gameId.size()));
}

void VeltoAdsManager_CUSTOM_SetGameId(int platform, const ICallString& gameId)
{
    if (VeltoAdsSettings* settings = GetVeltoAdsSettingsPtr())
    {
        const std::string text = ICallStringToUTF8(gameId);
        settings->SetGameId(platform, VeltoStr(text.c_str(), text.size()));
    }
}

void VeltoAdsInternal_CUSTOM_RegisterNative() { }

void VeltoAdsInternal_CUSTOM_Init(const ICallString&, bool, const ICallString&) { }

bool VeltoAdsInternal_CUSTOM_Show(const ICallString&, const ICallString&, const ICallString&)
{
    return false;
}

bool VeltoAdsInternal_CUSTOM_CanShowAds(const ICallString&)
{
    return false;
}

void VeltoAdsInternal_CUSTOM_SetLogLevel(int) { }

void VeltoAdsInternal_CUSTOM_SetCampaignDataURL(const ICallString&) { }
