#include "Modules/VeltoAds/VeltoAdsSettings.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <gtest/gtest.h>

namespace
{
// The settings as the built data stores them.
struct StoredAdsSettings
{
    DECLARE_SERIALIZE(VeltoAdsSettings)
    bool enabled = true;
    bool initializeOnStartup = false;
    bool testMode = true;
    uint32_t enabledPlatforms = 1u << 8;
    VeltoStr iosGameId = "ios-1";
    VeltoStr androidGameId = "android-2";

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "m_Enabled");
        transfer.Transfer(initializeOnStartup, "m_InitializeOnStartup");
        transfer.Transfer(testMode, "m_TestMode");
        transfer.Align();
        transfer.Transfer(enabledPlatforms, "m_EnabledPlatforms");
        transfer.Transfer(iosGameId, "m_IosGameId");
        transfer.Transfer(androidGameId, "m_AndroidGameId");
    }
};
} // namespace

class VeltoAdsSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Settings = static_cast<VeltoAdsSettings*>(ProduceTableObject(kClassIDVeltoAdsSettings));
        m_Settings->Reset();
    }
    void TearDown() override { DestroySingleObject(m_Settings); }

    VeltoAdsSettings* m_Settings = nullptr;
};

TEST_F(VeltoAdsSettingsTest, BuiltDataFillsEveryFieldAndResetGivesTheDefaultsBack)
{
    StoredAdsSettings stored;
    ReadThroughTypeTree(stored, *m_Settings);
    EXPECT_TRUE(m_Settings->GetEnabled());
    EXPECT_FALSE(m_Settings->GetInitializeOnStartup());
    EXPECT_TRUE(m_Settings->GetTestMode());
    EXPECT_TRUE(m_Settings->IsPlatformEnabled(8));
    EXPECT_FALSE(m_Settings->IsPlatformEnabled(11));
    EXPECT_EQ(VeltoStr("ios-1"), m_Settings->GetGameId(8));
    EXPECT_EQ(VeltoStr("android-2"), m_Settings->GetGameId(11));

    m_Settings->Reset();
    EXPECT_FALSE(m_Settings->GetEnabled());
    EXPECT_TRUE(m_Settings->GetInitializeOnStartup());
    EXPECT_FALSE(m_Settings->GetTestMode());
    for (int platform : { 0, 8, 11, 31 })
        EXPECT_TRUE(m_Settings->IsPlatformEnabled(platform)) << platform;
    EXPECT_EQ(VeltoStr(), m_Settings->GetGameId(8));
}

TEST_F(VeltoAdsSettingsTest, OnlyTheTwoGameIdPlatformsCanBeSwitchedOff)
{
    m_Settings->SetPlatformEnabled(3, false);
    EXPECT_TRUE(m_Settings->IsPlatformEnabled(3));
    m_Settings->SetPlatformEnabled(11, false);
    EXPECT_FALSE(m_Settings->IsPlatformEnabled(11));
    EXPECT_TRUE(m_Settings->IsPlatformEnabled(3));
    m_Settings->SetPlatformEnabled(11, true);
    EXPECT_TRUE(m_Settings->IsPlatformEnabled(11));
    for (int platform : { 32, 40, -1 })
        EXPECT_FALSE(m_Settings->IsPlatformEnabled(platform)) << platform;
}

TEST_F(VeltoAdsSettingsTest, GameIdsOfOtherPlatformsAreRefusedWithTheirErrors)
{
    {
        ConsoleCapture console;
        EXPECT_EQ(VeltoStr(), m_Settings->GetGameId(3));
        EXPECT_TRUE(console.Logged("Error: Trying to get gameId on unsupported platform"));
    }
    {
        ConsoleCapture console;
        m_Settings->SetGameId(3, "x");
        EXPECT_TRUE(console.Logged("Error: Trying to set gameId on unsupported platform"));
    }
    m_Settings->SetGameId(8, "ios");
    m_Settings->SetGameId(11, "android");
    EXPECT_EQ(VeltoStr("ios"), m_Settings->GetGameId(8));
    EXPECT_EQ(VeltoStr("android"), m_Settings->GetGameId(11));
}
