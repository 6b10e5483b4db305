// The hooks the bridge installs in the layers below it, seen from those layers.
#include "Runtime/Loading/LoadingRuntimeHooks.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Player/ApplicationInfo.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <thread>

TEST(MonoBridgeInstallation, TheLoadingThreadJoinsTheMainThreadsDomainAndLeavesIt)
{
    ASSERT_TRUE(MonoStarted());
    const LoadingRuntimeHooks& hooks = GetLoadingRuntimeHooks();
    ASSERT_NE(hooks.getCurrentDomain, nullptr);
    ASSERT_NE(hooks.attachThread, nullptr);
    ASSERT_NE(hooks.detachCurrentThread, nullptr);
    EXPECT_NE(hooks.raiseArgumentException, nullptr);

    void* domain = hooks.getCurrentDomain();
    ASSERT_NE(domain, nullptr);
    bool attachedBefore = true, attachedWhileLoading = false, attachedAfter = true;
    void* threadDomain = nullptr;
    std::thread loader(
        [&]
        {
            attachedBefore = scripting_thread_is_attached();
            hooks.attachThread(domain);
            attachedWhileLoading = scripting_thread_is_attached();
            threadDomain = hooks.getCurrentDomain();
            hooks.detachCurrentThread();
            attachedAfter = scripting_thread_is_attached();
        });
    loader.join();
    EXPECT_FALSE(attachedBefore);
    EXPECT_TRUE(attachedWhileLoading);
    EXPECT_EQ(threadDomain, domain);
    EXPECT_FALSE(attachedAfter);
}

TEST(MonoBridgeInstallation, AdvertisingIdCallbacksAreCalledAsDelegatesAndTheirExceptionsLogged)
{
    ASSERT_TRUE(MonoStarted());
    AdsIdHandler handler;
    handler.SetCachedAdsId("ad-3", true);
    MonoObject* throwing = CallTestScript("AdsIdRecorder", "MakeThrowing");
    MonoObject* recording = CallTestScript("AdsIdRecorder", "Make");
    ASSERT_NE(throwing, nullptr);
    ASSERT_NE(recording, nullptr);

    ConsoleCapture console;
    EXPECT_TRUE(handler.RequestAdsIdAsync(reinterpret_cast<ScriptingObject*>(throwing)));
    EXPECT_TRUE(handler.RequestAdsIdAsync(reinterpret_cast<ScriptingObject*>(recording)));
    EXPECT_TRUE(console.Contains("callback failed")) << console.Get();
    EXPECT_EQ(CallTestScriptForString("AdsIdRecorder", "Take"), "ad-3|True|;");
    EXPECT_EQ(handler.GetScriptCallbackCount(), 0u);
}
