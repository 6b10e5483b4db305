using VeltoEngine;
using VeltoEngine.Advertisements;
using VeltoEngine.Analytics;
using VeltoEngine.Connect;

namespace TestScripts
{
    // The online-service settings and identity as scripts read and write them.
    public static class OnlineServices
    {
        public static string Ads()
        {
            VeltoAdsManager.SetPlatformEnabled((RuntimePlatform)3, false);
            VeltoAdsManager.SetPlatformEnabled((RuntimePlatform)11, false);
            VeltoAdsManager.testMode = true;
            VeltoAdsManager.SetGameId((RuntimePlatform)8, "game-8");
            return VeltoAdsManager.IsPlatformEnabled((RuntimePlatform)3) + " "
                + VeltoAdsManager.IsPlatformEnabled((RuntimePlatform)11) + " " + VeltoAdsManager.testMode + " "
                + VeltoAdsManager.GetGameId((RuntimePlatform)8) + " [" + VeltoAdsManager.GetGameId((RuntimePlatform)3)
                + "] " + VeltoAdsInternal.Show("zone", "", "") + " " + VeltoAdsInternal.CanShowAds("zone");
        }

        public static string Connect()
        {
            VeltoPurchasingSettings.enabled = true;
            VeltoAnalyticsSettings.testEventUrl = "http://127.0.0.1/e";
            VeltoAnalyticsSettings.initializeOnStartup = false;
            return VeltoPurchasingSettings.enabled + " " + VeltoAnalyticsSettings.testEventUrl + " "
                + VeltoAnalyticsSettings.initializeOnStartup + " [" + VeltoAnalyticsSettings.testConfigUrl + "]";
        }

        public static string Identity()
        {
            return "[" + VeltoAnalyticsManager.deviceUniqueIdentifier + "] [" + VeltoAnalyticsManager.veltoAdsId + "] "
                + VeltoAnalyticsManager.veltoAdsTrackingEnabled;
        }
    }
}
