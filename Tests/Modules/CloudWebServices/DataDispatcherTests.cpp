// The dispatcher against a loopback server on a fake clock: blocks, retries, waits, expiry.
#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"
#include "Modules/CloudWebServices/DataDispatcher.h"
#include "Modules/CloudWebServices/SessionEventManager.h"
#include "Modules/Networking/WWWCurl.h"
#include "Runtime/Files/FileHelpers.h"
#include "Tests/Helpers/HangLimit.h"
#include "Tests/Helpers/LoopbackServer.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace VeltoEngine::CloudWebService;

namespace
{
double s_DispatchClock = 0.0;
uint64_t s_DispatchWallClock = 0;
double DispatchClock()
{
    return s_DispatchClock;
}
uint64_t DispatchWallClock()
{
    return s_DispatchWallClock;
}

// An event manager feeding a dispatcher, as a service wires them, posting to the test's server.
class DataDispatcherTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        s_DispatchClock = 10.0;
        s_DispatchWallClock = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                .count());
        SetCloudServiceClocks(&DispatchWallClock, &DispatchClock);
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Server.Start());
        m_Scheduler.Initialize();
        ASSERT_TRUE(m_Events.Initialize(Folder(), m_Scheduler));
        ASSERT_TRUE(m_Dispatcher.Initialize(Folder(), m_Buffer, sizeof(m_Buffer), m_Scheduler));
        m_Events.SetArchiveListener(&m_Dispatcher);
        m_Config.eventsEndPoint = m_Server.URL("/events");
        m_Config.networkFailureTimeoutInSec = { 1, 2, 2, 300, 600, 900 };
    }
    void TearDown() override
    {
        m_Dispatcher.Close();
        m_Events.Close();
        m_Server.Stop();
        SetWWWTransferFactory(m_PreviousFactory);
        SetCloudServiceClocks(nullptr, nullptr);
    }

    void Answer(int status)
    {
        LoopbackServer::Response response;
        response.status = status;
        response.reason = status == 200 ? "OK" : "Internal Server Error";
        response.body = "{}";
        m_Server.Route("/events", response);
    }
    bool Queue(const std::string& data, CloudEventFlags flags = 0)
    {
        CloudEventInfo* event = CloudEventInfo::Create(data, std::string(), flags);
        const bool queued = m_Events.QueueEvent(*event);
        event->Release();
        return queued;
    }
    // Frames (real time passing for the transfer threads) until the server saw count requests
    // and the dispatcher heard the last answer; false once a hang is plain.
    bool FramesUntilRequests(size_t count)
    {
        const auto until = std::chrono::steady_clock::now() + kHangLimit;
        while (std::chrono::steady_clock::now() < until)
        {
            m_Dispatcher.PlayerLoopHandler();
            if (m_Server.Requests().size() >= count && !m_Dispatcher.GetRestClient().HasRequest())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    size_t ArchivedFolders() const
    {
        std::set<std::string> entries;
        GetFolderContentsAtPath(Folder(), kSkipFiles, entries);
        return entries.size();
    }

    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
    CloudJobScheduler m_Scheduler;
    SessionEventManager m_Events;
    DataDispatcher m_Dispatcher;
    CloudServiceConfig m_Config;
    char m_Buffer[2048];
};
} // namespace

TEST_F(DataDispatcherTest, ThreeEventsGoAsThreeBlocksOfOneAndTheFolderGoesAfterTheLast)
{
    Answer(200);
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    ASSERT_TRUE(m_Events.Start(R"({"appid":"p"})", 3, 1000));
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(Queue("{\"n\":" + std::to_string(n) + "}"));
    // The closed container's folder stays until its last event is accepted.
    EXPECT_EQ(1u, ArchivedFolders());
    ASSERT_TRUE(FramesUntilRequests(3));
    const std::vector<LoopbackServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(3u, requests.size());
    for (size_t index = 0; index < requests.size(); ++index)
    {
        const LoopbackServer::Request& request = requests[index];
        SCOPED_TRACE(index);
        EXPECT_EQ("POST", request.method);
        EXPECT_EQ("/events", request.target);
        EXPECT_EQ("1", request.Header("event_count"));
        EXPECT_EQ("1", request.Header("data_retry_count"));
        EXPECT_EQ("*/*", request.Header("Accept"));
        EXPECT_EQ("application/json", request.Header("Content-Type"));
        EXPECT_EQ("0", request.Header("expired_session_dropped"));
        const std::string id = request.Header("data_block_id");
        EXPECT_EQ(32u, id.size());
        EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef"));
        EXPECT_EQ(R"({"header":{"appid":"p"},"events":[{"n":)" + std::to_string(index) + "}]}", request.body);
    }
    EXPECT_EQ(0u, ArchivedFolders());
}

TEST_F(DataDispatcherTest, FailuresWaitTheTimeOutsInTurnAndTheLastRepeats)
{
    Answer(500);
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    ASSERT_TRUE(m_Events.Start("{}", 1, 1000));
    ASSERT_TRUE(Queue("{}"));
    ASSERT_TRUE(FramesUntilRequests(1));
    // Waits out the pending wait: the same block goes again and fails again.
    auto resend = [&]
    {
        const size_t seen = m_Server.Requests().size();
        const int32_t wait = m_Dispatcher.GetWaitSeconds();
        s_DispatchClock += wait - 1;
        m_Dispatcher.PlayerLoopHandler();
        EXPECT_FALSE(m_Dispatcher.GetRestClient().HasRequest()) << "one second early";
        s_DispatchClock += 1;
        m_Dispatcher.PlayerLoopHandler();
        return FramesUntilRequests(seen + 1);
    };
    struct Case
    {
        std::vector<int32_t> timeouts;
        std::vector<int32_t> waits;
    };
    const Case cases[] = {
        { { 1, 2, 2, 300, 600, 900 }, { 2, 2, 300, 600, 900, 900 } },
        { {}, { 60, 60 } },
    };
    for (const Case& row : cases)
    {
        m_Config.networkFailureTimeoutInSec = row.timeouts;
        if (&row != cases)
        {
            ASSERT_TRUE(resend());
        }
        std::vector<int32_t> waits;
        for (size_t attempt = 0; attempt < row.waits.size(); ++attempt)
        {
            waits.push_back(m_Dispatcher.GetWaitSeconds());
            ASSERT_TRUE(resend());
        }
        EXPECT_EQ(row.waits, waits);
    }
    const std::vector<LoopbackServer::Request> requests = m_Server.Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ("1", requests[0].Header("data_retry_count"));
    EXPECT_EQ("2", requests[1].Header("data_retry_count"));
    EXPECT_EQ(requests[0].Header("data_block_id"), requests[1].Header("data_block_id"));
    EXPECT_EQ(requests[0].body, requests[2].body);
}

TEST_F(DataDispatcherTest, TheTwentyFirstBlockInARowWaitsTheContinuousPause)
{
    Answer(200);
    m_Config.maxContinuousRequest = 2;
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    ASSERT_TRUE(m_Events.Start("{}", 5, 1000));
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(Queue("{}"));
    ASSERT_TRUE(FramesUntilRequests(2));
    EXPECT_EQ(60, m_Dispatcher.GetWaitSeconds());
    EXPECT_EQ("2", m_Server.Requests()[1].Header("continuous_request"));
    s_DispatchClock += 60;
    ASSERT_TRUE(FramesUntilRequests(3));
    EXPECT_EQ("1", m_Server.Requests()[2].Header("continuous_request"));
}

TEST_F(DataDispatcherTest, AFolderPastTheExpiryIsDroppedUnsentAndCountedInTheNextBlock)
{
    SessionContainer old;
    old.SetArchivePath(Folder());
    CloudEventInfo* event = CloudEventInfo::Create("{\"old\":1}", std::string(), 0);
    old.AddEvent(*event);
    event->Release();
    ASSERT_TRUE(old.Archive());
    old.ResetData();
    // 31 days later.
    s_DispatchWallClock += 31u * 24u * 3600u;
    Answer(200);
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    EXPECT_EQ(0u, ArchivedFolders());
    ASSERT_TRUE(m_Events.Start("{}", 1, 1000));
    ASSERT_TRUE(Queue("{\"new\":1}"));
    ASSERT_TRUE(FramesUntilRequests(1));
    const std::vector<LoopbackServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("1", requests[0].Header("expired_session_dropped"));
    EXPECT_EQ(R"({"header":{},"events":[{"new":1}]})", requests[0].body);
}

TEST_F(DataDispatcherTest, AnArchivedFolderIsSentAfterARestartAndARedirectedAcceptedPostOnce)
{
    SessionContainer earlier;
    earlier.SetArchivePath(Folder());
    earlier.GetSessionHeader().SetText("{\"s\":0}");
    CloudEventInfo* event = CloudEventInfo::Create("{\"kept\":1}", std::string(), 0);
    earlier.AddEvent(*event);
    event->Release();
    ASSERT_TRUE(earlier.Archive());
    earlier.ResetData();

    LoopbackServer::Response final;
    final.body = "{}";
    m_Server.Route("/final", final);
    m_Server.Redirect("/events", "/final", 302);
    ASSERT_TRUE(m_Dispatcher.Start(m_Config));
    ASSERT_TRUE(FramesUntilRequests(2));
    // Give a wrongly failed block the time it would need to be sent again.
    s_DispatchClock += 1000;
    for (int frame = 0; frame < 20; ++frame)
    {
        m_Dispatcher.PlayerLoopHandler();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::vector<LoopbackServer::Request> requests = m_Server.Requests();
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("/events", requests[0].target);
    EXPECT_EQ(R"({"header":{"s":0},"events":[{"kept":1}]})", requests[0].body);
    EXPECT_EQ("/final", requests[1].target);
    EXPECT_EQ(0, m_Dispatcher.GetWaitSeconds());
    EXPECT_EQ(0u, ArchivedFolders());
}
