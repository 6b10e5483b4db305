// The purchasing and analytics settings for scripts; without settings in their slot the getters
// answer false or "" and the setters do nothing.
#include "VeltoAnalyticsSettingsBindings.gen.h"
#include "VeltoPurchasingSettingsBindings.gen.h"

#include "Modules/VeltoConnect/VeltoConnectSettings.h"

#include <string>

namespace
{
MonoString* ConnectText(const VeltoStr* text)
{
    return ScriptingStringFromUTF8(text != nullptr ? std::string(text->c_str(), text->size()) : std::string());
}

void SetConnectText(VeltoStr* target, const ICallString& value)
{
    if (target != nullptr)
        *target = VeltoStr(ICallStringToUTF8(value));
}
} // namespace

bool VeltoPurchasingSettings_Get_Custom_PropEnabled()
{
    VeltoPurchasingSettings* settings = GetVeltoPurchasingSettings();
    return settings != nullptr && settings->m_Enabled;
}

void VeltoPurchasingSettings_Set_Custom_PropEnabled(bool value)
{
    if (VeltoPurchasingSettings* settings = GetVeltoPurchasingSettings())
        settings->m_Enabled = value;
}

bool VeltoPurchasingSettings_Get_Custom_PropTestMode()
{
    VeltoPurchasingSettings* settings = GetVeltoPurchasingSettings();
    return settings != nullptr && settings->m_TestMode;
}

void VeltoPurchasingSettings_Set_Custom_PropTestMode(bool value)
{
    if (VeltoPurchasingSettings* settings = GetVeltoPurchasingSettings())
        settings->m_TestMode = value;
}

bool VeltoAnalyticsSettings_Get_Custom_PropEnabled()
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    return settings != nullptr && settings->m_Enabled;
}

void VeltoAnalyticsSettings_Set_Custom_PropEnabled(bool value)
{
    if (VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings())
        settings->m_Enabled = value;
}

bool VeltoAnalyticsSettings_Get_Custom_PropInitializeOnStartup()
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    return settings != nullptr && settings->m_InitializeOnStartup;
}

void VeltoAnalyticsSettings_Set_Custom_PropInitializeOnStartup(bool value)
{
    if (VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings())
        settings->m_InitializeOnStartup = value;
}

bool VeltoAnalyticsSettings_Get_Custom_PropTestMode()
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    return settings != nullptr && settings->m_TestMode;
}

void VeltoAnalyticsSettings_Set_Custom_PropTestMode(bool value)
{
    if (VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings())
        settings->m_TestMode = value;
}

MonoString* VeltoAnalyticsSettings_Get_Custom_PropTestEventUrl()
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    return ConnectText(settings != nullptr ? &settings->m_TestEventUrl : nullptr);
}

void VeltoAnalyticsSettings_Set_Custom_PropTestEventUrl(const ICallString& value)
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    SetConnectText(settings != nullptr ? &settings->m_TestEventUrl : nullptr, value);
}

MonoString* VeltoAnalyticsSettings_Get_Custom_PropTestConfigUrl()
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    return ConnectText(settings != nullptr ? &settings->m_TestConfigUrl : nullptr);
}

void VeltoAnalyticsSettings_Set_Custom_PropTestConfigUrl(const ICallString& value)
{
    VeltoAnalyticsSettings* settings = GetVeltoAnalyticsSettings();
    SetConnectText(settings != nullptr ? &settings->m_TestConfigUrl : nullptr, value);
}
