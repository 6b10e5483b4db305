// The analytics identity for scripts; a missing text reaches scripts as "".
#include "VeltoAnalyticsManagerBindings.gen.h"

#include "Modules/VeltoAnalytics/VeltoAnalyticsManager.h"
#include "Runtime/Player/SystemInfo.h"

MonoString* VeltoAnalyticsManager_Get_Custom_PropVeltoAdsId()
{
    VeltoAnalyticsManager* manager = GetVeltoAnalyticsManagerPtr();
    const char* id = manager != nullptr ? manager->GetVeltoAdsId() : nullptr;
    return ScriptingStringFromUTF8(id != nullptr ? id : "");
}

bool VeltoAnalyticsManager_Get_Custom_PropVeltoAdsTrackingEnabled()
{
    VeltoAnalyticsManager* manager = GetVeltoAnalyticsManagerPtr();
    return manager != nullptr && manager->GetVeltoAdsTrackingEnabled();
}

MonoString* VeltoAnalyticsManager_Get_Custom_PropDeviceUniqueIdentifier()
{
    VeltoAnalyticsManager* manager = GetVeltoAnalyticsManagerPtr();
    return ScriptingStringFromUTF8(manager != nullptr ? manager->GetDeviceUniqueIdentifier() : std::string());
}
