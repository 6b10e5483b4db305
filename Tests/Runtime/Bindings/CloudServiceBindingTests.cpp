// The script cloud service against a handler in the test's persistent folder.
#include "Modules/CloudWebServices/CloudServiceHandler.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string s_CloudBindingFolder;
std::string CloudBindingFolder()
{
    return s_CloudBindingFolder;
}

class CloudServiceBindingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_CloudBindingFolder = m_Folder.Path();
        SetPlatformDataFolderProviders(&CloudBindingFolder, nullptr);
    }
    void TearDown() override { SetPlatformDataFolderProviders(nullptr, nullptr); }

    TemporaryFolder m_Folder { "cloud" };
    ContextManagerForTest<CloudWebServicesManager> m_Manager { kCloudWebServicesManager,
        kClassIDCloudWebServicesManager };
};
} // namespace

TEST_F(CloudServiceBindingTest, AnUnknownServiceLogsAndEveryLaterCallRaises)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("System.NullReferenceException|CloudServiceHandler has already been destroyed;"
              "System.NullReferenceException|CloudServiceHandler has already been destroyed",
        CallTestScriptForString("CloudServices", "UnknownType"));
    EXPECT_TRUE(console.Contains("Unable to initialize CloudServiceHandler"));
}

TEST_F(CloudServiceBindingTest, ScriptsQueueOnlyOnceStartedAndKeepFilesInTheServiceFolder)
{
    ASSERT_TRUE(MonoStarted());
    void* arguments[] = { MonoStringNew("proj") };
    EXPECT_EQ("False True False True True False True data True True System.NullReferenceException|fileName is null",
        CallTestScriptForString("CloudServices", "Analytics", arguments));
    // Disposing dropped the script's reference; the manager keeps its own.
    VeltoEngine::CloudWebService::CloudServiceHandler* handler
        = m_Manager->GetCloudService(VeltoEngine::CloudWebService::CloudServiceHandler::kAnalytics);
    ASSERT_NE(nullptr, handler);
    EXPECT_EQ(1, handler->GetRefCount());
    // Stopping wrote the queued event to the archive and freed its container.
    EXPECT_EQ(0u, handler->GetEventManager().GetContainer(0).GetEventCount());
}
