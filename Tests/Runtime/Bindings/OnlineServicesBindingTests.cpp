// The online-service settings and identity calls, made from scripts against managers in their slots.
#include "Modules/VeltoAds/VeltoAdsSettings.h"
#include "Modules/VeltoAnalytics/VeltoAnalyticsManager.h"
#include "Modules/VeltoConnect/VeltoConnectSettings.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Player/SystemInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string HostIdentifier()
{
    return "host-device-7";
}
} // namespace

TEST(OnlineServicesBinding, ScriptsSwitchOnlyTheGameIdPlatformsAndNeverShowAds)
{
    ASSERT_TRUE(MonoStarted());
    ContextManagerForTest<VeltoAdsSettings> settings(kVeltoAdsSettings, kClassIDVeltoAdsSettings);
    settings->Reset();
    ConsoleCapture console;
    EXPECT_EQ("True False True game-8 [] False False", CallTestScriptForString("OnlineServices", "Ads"));
    EXPECT_TRUE(console.Contains("Error: Trying to get gameId on unsupported platform"));
    EXPECT_FALSE(settings->IsPlatformEnabled(11));
    EXPECT_TRUE(settings->GetTestMode());
}

TEST(OnlineServicesBinding, ScriptsWriteTheConnectSettingsInTheirSlot)
{
    ASSERT_TRUE(MonoStarted());
    ContextManagerForTest<VeltoConnectSettings> settings(kVeltoConnectSettings, kClassIDVeltoConnectSettings);
    settings->Reset();
    EXPECT_EQ("True http://127.0.0.1/e False []", CallTestScriptForString("OnlineServices", "Connect"));
    EXPECT_TRUE(settings->GetPurchasingSettings().m_Enabled);
    EXPECT_EQ(VeltoStr("http://127.0.0.1/e"), settings->GetAnalyticsSettings().m_TestEventUrl);
}

TEST(OnlineServicesBinding, TheDeviceIdentifierIsTheHostsAndEmptyWithoutOne)
{
    ASSERT_TRUE(MonoStarted());
    ContextManagerForTest<VeltoAnalyticsManager> manager(kVeltoAnalyticsManager, kClassIDVeltoAnalyticsManager);
    EXPECT_EQ("[] [] False", CallTestScriptForString("OnlineServices", "Identity"));
    SetDeviceIdentifierQuery(&HostIdentifier);
    const std::string answered = CallTestScriptForString("OnlineServices", "Identity");
    SetDeviceIdentifierQuery(nullptr);
    EXPECT_EQ("[host-device-7] [] False", answered);
}
