#include "Modules/VeltoConnect/VeltoConnectSettings.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <gtest/gtest.h>

namespace
{
// The connect settings as the built data stores them: each part under its type's name.
struct StoredConnectSettings
{
    DECLARE_SERIALIZE(VeltoConnectSettings)
    VeltoPurchasingSettings purchasing;
    VeltoAnalyticsSettings analytics;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(purchasing, "VeltoPurchasingSettings");
        transfer.Transfer(analytics, "VeltoAnalyticsSettings");
    }
};
} // namespace

class VeltoConnectSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        m_Settings = static_cast<VeltoConnectSettings*>(ProduceTableObject(kClassIDVeltoConnectSettings));
        m_Settings->Reset();
    }
    void TearDown() override { DestroySingleObject(m_Settings); }

    VeltoConnectSettings* m_Settings = nullptr;
};

TEST_F(VeltoConnectSettingsTest, BuiltDataFillsBothPartsAndResetRestoresOnlyTheAnalyticsDefaults)
{
    StoredConnectSettings stored;
    stored.purchasing.m_Enabled = true;
    stored.purchasing.m_TestMode = true;
    stored.analytics.m_Enabled = true;
    stored.analytics.m_InitializeOnStartup = false;
    stored.analytics.m_TestMode = true;
    stored.analytics.m_TestEventUrl = "http://127.0.0.1/events";
    stored.analytics.m_TestConfigUrl = "http://127.0.0.1/config";
    ReadThroughTypeTree(stored, *m_Settings);
    const VeltoAnalyticsSettings& analytics = m_Settings->GetAnalyticsSettings();
    EXPECT_TRUE(m_Settings->GetPurchasingSettings().m_Enabled);
    EXPECT_TRUE(m_Settings->GetPurchasingSettings().m_TestMode);
    EXPECT_TRUE(analytics.m_Enabled);
    EXPECT_FALSE(analytics.m_InitializeOnStartup);
    EXPECT_TRUE(analytics.m_TestMode);
    EXPECT_EQ(VeltoStr("http://127.0.0.1/events"), analytics.m_TestEventUrl);
    EXPECT_EQ(VeltoStr("http://127.0.0.1/config"), analytics.m_TestConfigUrl);

    m_Settings->Reset();
    EXPECT_TRUE(m_Settings->GetPurchasingSettings().m_Enabled);
    EXPECT_TRUE(m_Settings->GetPurchasingSettings().m_TestMode);
    EXPECT_FALSE(analytics.m_Enabled);
    EXPECT_TRUE(analytics.m_InitializeOnStartup);
    EXPECT_FALSE(analytics.m_TestMode);
    EXPECT_TRUE(analytics.m_TestEventUrl.empty());
    EXPECT_TRUE(analytics.m_TestConfigUrl.empty());
}
