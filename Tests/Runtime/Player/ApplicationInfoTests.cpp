#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/ApplicationInfo.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

namespace
{
// Script callbacks as fake managed objects; the invoker records each call.
class AdsIdScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        SetAdsIdDelegateInvoker(&Record);
    }
    void TearDown() override
    {
        SetAdsIdDelegateInvoker(nullptr);
        SetAdsIdPlatformRequest(nullptr);
    }
    static void Record(ScriptingObject* callback, const std::string& identifier, bool tracking, const std::string&)
    {
        s_Calls.push_back(std::to_string(reinterpret_cast<FakeWrapper*>(callback)->instanceID) + ":" + identifier
            + (tracking ? "+" : "-"));
    }
    static bool AnswerLater(AdsIdHandler&) { return true; }
    ScriptingObject* Callback(FakeWrapper& wrapper, int id)
    {
        wrapper.instanceID = id;
        return FakeScriptingObjectBridge::AsObject(wrapper);
    }

    static std::vector<std::string> s_Calls;
    FakeScriptingObjectBridge m_Bridge;
};
std::vector<std::string> AdsIdScriptTest::s_Calls;

TEST_F(AdsIdScriptTest, WithoutAnIdentifierAScriptRequestIsRefusedAndItsHandleFreed)
{
    AdsIdHandler handler;
    FakeWrapper wrapper;
    EXPECT_FALSE(handler.RequestAdsIdAsync(Callback(wrapper, 1)));
    EXPECT_EQ(0u, handler.GetScriptCallbackCount());
    EXPECT_TRUE(m_Bridge.m_Handles.empty()) << "nothing pins the delegate";
    EXPECT_TRUE(s_Calls.empty());
}

TEST_F(AdsIdScriptTest, AFreshIdentifierCallsEveryQueuedCallbackAtOnce)
{
    AdsIdHandler handler;
    handler.SetCachedAdsId("ad-1", false);
    FakeWrapper first, second;
    EXPECT_TRUE(handler.RequestAdsIdAsync(Callback(first, 1)));
    EXPECT_TRUE(handler.RequestAdsIdAsync(Callback(second, 2)));
    EXPECT_EQ(s_Calls, std::vector<std::string>({ "1:ad-1-", "2:ad-1-" }));
    EXPECT_TRUE(m_Bridge.m_Handles.empty());
}

TEST_F(AdsIdScriptTest, ALaterAnswerReachesScriptsOnTheMainThreadAndListenersAtOnce)
{
    SetAdsIdPlatformRequest(&AnswerLater);
    AdsIdHandler handler;
    FakeWrapper first, collected;
    CountingListener listener;
    EXPECT_TRUE(handler.RequestAdsIdAsync(Callback(first, 1)));
    EXPECT_TRUE(handler.RequestAdsIdAsync(Callback(collected, 2)));
    EXPECT_TRUE(handler.RequestAdsIdAsync(listener));
    ASSERT_EQ(2u, handler.GetScriptCallbackCount());
    // A delegate the collector took away: its handle no longer has a target.
    for (auto& entry : m_Bridge.m_Handles)
        if (entry.second.target == FakeScriptingObjectBridge::AsObject(collected))
            entry.second.target = nullptr;

    handler.SetCachedAdsId("ad-7", true);
    handler.HandleAdsIdAsyncStatus(true);
    EXPECT_FALSE(handler.IsFetchJobPending()) << "the fetch job runs on the scheduling thread";
    EXPECT_EQ(AdsIdHandler::kStateDone, handler.GetState());
    EXPECT_EQ(1, listener.m_Calls);
    EXPECT_EQ("ad-7", listener.m_Identifier);
    EXPECT_TRUE(s_Calls.empty()) << "script callbacks wait for the main thread";

    GetBackgroundJobQueue().ExecuteMainThreadJobs();
    EXPECT_EQ(s_Calls, std::vector<std::string>({ "1:ad-7+" }));
    EXPECT_EQ(0u, handler.GetScriptCallbackCount());
    EXPECT_TRUE(m_Bridge.m_Handles.empty()) << "the collected callback's handle is freed too";
}

TEST_F(AdsIdScriptTest, AFetchThatDidNotStartGoesBackToIdle)
{
    AdsIdHandler handler;
    handler.HandleAdsIdAsyncStatus(false);
    EXPECT_EQ(AdsIdHandler::kStateIdle, handler.GetState());
    EXPECT_FALSE(handler.IsFetchJobPending());
}
} // namespace
