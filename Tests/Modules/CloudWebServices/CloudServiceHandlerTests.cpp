// Service handlers in the manager: their folders, service files and downloads from a loopback
// server, and the names from scripts that must stay inside the service folder.
#include "Modules/CloudWebServices/CloudServiceHandler.h"
#include "Modules/CloudWebServices/CloudServiceHandlerListener.h"
#include "Modules/CloudWebServices/CloudWebServicesManager.h"
#include "Modules/CloudWebServices/WebFileDownloader.h"
#include "Modules/Networking/WWWCurl.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Helpers/LoopbackServer.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace VeltoEngine::CloudWebService;

namespace
{
std::string s_PersistentFolder;
std::string TestPersistentFolder()
{
    return s_PersistentFolder;
}

struct DownloadRecord
{
    std::string fileName, etag;
    bool modified;
    uint32_t status;
};
std::vector<DownloadRecord> s_Downloads;

class RecordingDownloadCallback : public IDownloadDoneCallback
{
public:
    void OnDownloadDone(const std::string& fileName, const std::string& etag, bool modified, uint32_t status) override
    {
        s_Downloads.push_back({ fileName, etag, modified, status });
    }
};

struct RestoreRecord
{
    std::string fileName, text;
    bool success;
};

class RecordingListener : public ICloudServiceHandlerListener
{
public:
    void OnServerFileDownloaded(
        const std::string& fileName, const std::string& etag, bool modified, unsigned int status) override
    {
        downloads.push_back({ fileName, etag, modified, status });
    }
    void OnFileRestored(const std::string& fileName, const std::string& text, bool success) override
    {
        restores.push_back({ fileName, text, success });
    }
    std::vector<DownloadRecord> downloads;
    std::vector<RestoreRecord> restores;
};

// The manager in its slot and the persistent folder inside the test's own folder.
class CloudServiceHandlerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        PrepareManagerContextForTests();
        s_PersistentFolder = Path("persistent");
        SetPlatformDataFolderProviders(&TestPersistentFolder, nullptr);
        s_Downloads.clear();
        m_Manager.reset(new ContextManagerForTest<CloudWebServicesManager>(
            kCloudWebServicesManager, kClassIDCloudWebServicesManager));
    }
    void TearDown() override
    {
        m_Manager.reset();
        SetPlatformDataFolderProviders(nullptr, nullptr);
        EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate]);
    }
    CloudServiceHandler& Analytics()
    {
        CloudServiceHandler* handler = (*m_Manager)->GetCloudService(CloudServiceHandler::kAnalytics);
        EXPECT_NE(nullptr, handler);
        return *handler;
    }
    std::string ServicePath(const std::string& rest) const { return s_PersistentFolder + "/Velto/" + rest; }

    std::unique_ptr<ContextManagerForTest<CloudWebServicesManager>> m_Manager;
};
} // namespace

TEST_F(CloudServiceHandlerTest, OnlyTheTwoServiceTypesHaveAHandlerAndEachHasOne)
{
    EXPECT_EQ(nullptr, (*m_Manager)->GetCloudService(0));
    EXPECT_EQ(nullptr, (*m_Manager)->GetCloudService(3));
    CloudServiceHandler& analytics = Analytics();
    EXPECT_EQ(&analytics, &Analytics());
    EXPECT_EQ(1, analytics.GetRefCount());
    EXPECT_NE(&analytics, (*m_Manager)->GetCloudService(CloudServiceHandler::kEditorAnalytics));
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate]);
}

TEST_F(CloudServiceHandlerTest, InitializeMakesTheFolderMovesTheOlderOneAndRunsOncePerFrame)
{
    ASSERT_TRUE(CreateDirectoryRecursive(ServicePath("proj/Cloud/Analytics/ArchivedEvents/1.00000000")));
    CloudServiceHandler& handler = Analytics();
    ASSERT_TRUE(handler.Initialize("proj"));
    EXPECT_EQ(ServicePath("proj/Analytics"), handler.GetServiceFolder());
    EXPECT_TRUE(IsDirectoryCreated(ServicePath("proj/Analytics/ArchivedEvents/1.00000000")));
    EXPECT_FALSE(IsDirectoryCreated(ServicePath("proj/Cloud/Analytics")));
    EXPECT_EQ(1u, (*m_Manager)->GetPlayerLoopHandlerCount());
    EXPECT_FALSE(handler.Initialize("proj"));
    ASSERT_TRUE(handler.CloseService());
    EXPECT_EQ(0u, (*m_Manager)->GetPlayerLoopHandlerCount());
    EXPECT_TRUE(handler.Initialize("proj"));

    // The editor's service never runs per frame.
    CloudServiceHandler* editor = (*m_Manager)->GetCloudService(CloudServiceHandler::kEditorAnalytics);
    ASSERT_TRUE(editor->Initialize("proj"));
    EXPECT_EQ(2u, (*m_Manager)->GetPlayerLoopHandlerCount());
    gPlayerLoopCallbacks.slots[kPlayerLoopCloudWebServicesUpdate]();
    EXPECT_EQ(1u, (*m_Manager)->GetPlayerLoopHandlerCount());
    (*m_Manager)->OnExitPlayMode();
    EXPECT_FALSE(handler.IsInitialized());
    EXPECT_TRUE(editor->IsInitialized());
}

TEST_F(CloudServiceHandlerTest, NamesThatWouldLeaveTheServiceFolderAreRefused)
{
    CloudServiceHandler& handler = Analytics();
    for (const char* projectId : { "", "../x", "a/b", "a\\b", "/abs", ".." })
        EXPECT_FALSE(handler.Initialize(projectId)) << projectId;
    ASSERT_TRUE(handler.Initialize("proj"));
    for (const char* fileName : { "../x", "", "sub/x", "..\\x", "/etc/x" })
    {
        SCOPED_TRACE(fileName);
        EXPECT_FALSE(handler.SaveFile(fileName, "data"));
        std::string text;
        EXPECT_FALSE(handler.RestoreDataFile(fileName, text));
        EXPECT_FALSE(handler.SaveFileFromServer(fileName, "http://127.0.0.1:1/x", {}, nullptr));
    }
    EXPECT_FALSE(Exists(ServicePath("proj/x")));
    EXPECT_FALSE(Exists(ServicePath("x")));
    EXPECT_EQ(0u, handler.GetQueuedDownloadCount());
}

TEST_F(CloudServiceHandlerTest, ServiceFilesAreSavedAndRestoredWhileInitialised)
{
    CloudServiceHandler& handler = Analytics();
    EXPECT_FALSE(handler.SaveFile("values", "x"));
    ASSERT_TRUE(handler.Initialize("proj"));
    ASSERT_TRUE(handler.SaveFile("values", "{\"a\":1}"));
    ASSERT_TRUE(handler.SaveFile("values", "{}"));
    std::string text;
    ASSERT_TRUE(handler.RestoreDataFile("values", text));
    EXPECT_EQ("{}", text);
    ASSERT_TRUE(handler.SaveFile("empty", ""));
    EXPECT_FALSE(handler.RestoreDataFile("empty", text));
    EXPECT_FALSE(handler.RestoreDataFile("missing", text));
}

TEST_F(CloudServiceHandlerTest, AnAsynchronousRestoreTellsTheListenerWhatARestoreWouldGive)
{
    CloudServiceHandler& handler = Analytics();
    RecordingListener listener;
    handler.SetICloudServiceHandlerListener(&listener);
    EXPECT_FALSE(handler.RestoreDataFileAsync("values"));
    ASSERT_TRUE(handler.Initialize("proj"));
    ASSERT_TRUE(handler.SaveFile("values", "{\"a\":1}"));
    for (const char* name : { "values", "missing", "../values" })
        EXPECT_TRUE(handler.RestoreDataFileAsync(name)) << name;
    handler.SetICloudServiceHandlerListener(nullptr);
    ASSERT_EQ(3u, listener.restores.size());
    EXPECT_EQ("values", listener.restores[0].fileName);
    EXPECT_EQ("{\"a\":1}", listener.restores[0].text);
    EXPECT_TRUE(listener.restores[0].success);
    for (size_t i = 1; i < 3; ++i)
    {
        EXPECT_FALSE(listener.restores[i].success) << listener.restores[i].fileName;
        EXPECT_EQ("", listener.restores[i].text);
    }
    // Without a listener the restore still runs and reports to no one.
    EXPECT_TRUE(handler.RestoreDataFileAsync("values"));
}

TEST_F(CloudServiceHandlerTest, DownloadsRunOneAfterTheOtherAndA304KeepsTheFile)
{
    WWWTransferFactory previous = InstallWWWCurlTransfer();
    LoopbackServer server;
    ASSERT_TRUE(server.Start());
    LoopbackServer::Response fresh;
    fresh.body = "remote config";
    fresh.headers = { { "etag", "\"v1\"" } };
    server.Route("/config", fresh);
    LoopbackServer::Response unchanged;
    unchanged.status = 304;
    unchanged.reason = "Not Modified";
    unchanged.headers = { { "ETag", "\"v1\"" } };
    server.Route("/same", unchanged);

    CloudServiceHandler& handler = Analytics();
    RecordingListener listener;
    handler.SetICloudServiceHandlerListener(&listener);
    ASSERT_TRUE(handler.Initialize("proj"));
    ASSERT_TRUE(handler.SaveFileFromServer(
        "config", server.URL("/config"), {}, VELTO_NEW(RecordingDownloadCallback, kMemCloudService)()));
    ASSERT_TRUE(handler.SaveFileFromServer("config", server.URL("/same"), { { "If-None-Match", "\"v1\"" } },
        VELTO_NEW(RecordingDownloadCallback, kMemCloudService)()));
    EXPECT_EQ(2u, handler.GetQueuedDownloadCount());
    const auto until = std::chrono::steady_clock::now() + kHangLimit;
    size_t mostRequestsAtOnce = 0;
    while (s_Downloads.size() < 2 && std::chrono::steady_clock::now() < until)
    {
        handler.PlayerLoopHandler();
        mostRequestsAtOnce = std::max(mostRequestsAtOnce, server.Requests().size() - s_Downloads.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    handler.SetICloudServiceHandlerListener(nullptr);
    // The listener hears each download as the script's callback does.
    ASSERT_EQ(2u, listener.downloads.size());
    ASSERT_EQ(2u, s_Downloads.size());
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(s_Downloads[i].fileName, listener.downloads[i].fileName);
        EXPECT_EQ(s_Downloads[i].etag, listener.downloads[i].etag);
        EXPECT_EQ(s_Downloads[i].modified, listener.downloads[i].modified);
        EXPECT_EQ(s_Downloads[i].status, listener.downloads[i].status);
    }
    // Never two at once; a fast loopback may finish a download between two looks, so none seen
    // in flight is no fault.
    EXPECT_LE(mostRequestsAtOnce, 1u);
    EXPECT_EQ("config", s_Downloads[0].fileName);
    EXPECT_EQ("\"v1\"", s_Downloads[0].etag);
    EXPECT_TRUE(s_Downloads[0].modified);
    EXPECT_EQ(200u, s_Downloads[0].status);
    EXPECT_EQ("\"v1\"", s_Downloads[1].etag);
    EXPECT_FALSE(s_Downloads[1].modified);
    EXPECT_EQ(304u, s_Downloads[1].status);
    std::string text;
    ASSERT_TRUE(handler.RestoreDataFile("config", text));
    EXPECT_EQ("remote config", text);
    EXPECT_EQ("\"v1\"", server.Requests()[1].Header("If-None-Match"));
    server.Stop();
    SetWWWTransferFactory(previous);
}
