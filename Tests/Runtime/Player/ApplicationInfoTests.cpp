#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/ApplicationInfo.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CountingListener : public IAdsIdListener
{
public:
    void OnAdsIdRequestDone(const std::string& identifier, bool trackingEnabled, const std::string&) override
    {
        ++m_Calls;
        m_Identifier = identifier;
        m_Tracking = trackingEnabled;
    }
    int m_Calls = 0;
    std::string m_Identifier;
    bool m_Tracking = false;
};

TEST(ApplicationInfo, VersionAndIdentifierComeFromThePlayerSettings)
{
    PrepareManagerContextForTests();
    EXPECT_EQ("", GetApplicationInfo().GetVersion());
    PlayerSettings* settings = static_cast<PlayerSettings*>(
        Object::Produce(kClassIDPlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kPlayerSettings, settings);
    EXPECT_EQ("1.0", GetApplicationInfo().GetVersion());
    EXPECT_EQ("com.Company.ProductName", GetApplicationInfo().GetBundleIdentifier());
    settings->bundleVersion = "2.3";
    EXPECT_EQ("2.3", GetApplicationInfo().GetVersion());
    EXPECT_EQ(0, GetApplicationInfo().GetInstallMode());
    EXPECT_EQ(0, GetApplicationInfo().GetSandboxType());
    SetManagerPtrInContext(kPlayerSettings, nullptr);
    DestroySingleObject(settings);
}

TEST(AdsIdHandler, WithoutAnIdentifierARequestIsRefusedAndNothingIsKept)
{
    AdsIdHandler handler;
    CountingListener listener;
    for (int request = 0; request < 3; ++request)
    {
        EXPECT_FALSE(handler.RequestAdsIdAsync(listener));
        EXPECT_EQ(0u, handler.GetListenerCount());
    }
    EXPECT_EQ(0, listener.m_Calls);
    EXPECT_EQ(AdsIdHandler::kStateDone, handler.GetState());
}

TEST(AdsIdHandler, ADeliveredIdentifierAnswersAtOnceWhileFresh)
{
    AdsIdHandler handler;
    handler.SetCachedAdsId("ad-1234", true);
    EXPECT_FALSE(handler.IsCachedAdsIdExpired());
    CountingListener first;
    CountingListener second;
    // The platform never set a state, so a cached answer is a success.
    EXPECT_TRUE(handler.RequestAdsIdAsync(first));
    EXPECT_TRUE(handler.RequestAdsIdAsync(second));
    EXPECT_EQ(1, first.m_Calls);
    EXPECT_EQ(1, second.m_Calls);
    EXPECT_EQ("ad-1234", second.m_Identifier);
    EXPECT_TRUE(second.m_Tracking);
    EXPECT_EQ(0u, handler.GetListenerCount());

    // An empty identifier is no answer.
    handler.SetCachedAdsId("", false);
    EXPECT_TRUE(handler.IsCachedAdsIdExpired());
}
} // namespace
