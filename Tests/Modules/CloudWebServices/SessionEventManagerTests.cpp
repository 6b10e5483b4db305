#include "Modules/CloudWebServices/CloudEventInfo.h"
#include "Modules/CloudWebServices/CloudJobScheduler.h"
#include "Modules/CloudWebServices/CloudServiceClock.h"
#include "Modules/CloudWebServices/SessionEventManager.h"
#include "Runtime/Files/FileHelpers.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace VeltoEngine::CloudWebService;

namespace
{
double s_FakeSinceStartup = 0.0;
double FakeSinceStartup()
{
    return s_FakeSinceStartup;
}
uint64_t FakeWallClockForEvents()
{
    return 1700000000 + static_cast<uint64_t>(s_FakeSinceStartup);
}

// Records what the manager tells it; holds the containers it is offered when asked to.
class RecordingListener : public ISessionContainerArchiveListener
{
public:
    void OnSessionContainerArchived(SessionContainer& container) override
    {
        log.push_back("archived " + std::to_string(container.GetEventCount()));
    }
    void OnSessionContainerArchivedAndReady(SessionContainer& container) override
    {
        log.push_back(
            "ready " + std::to_string(container.GetSlotIndex()) + " " + std::to_string(container.GetEventCount()));
        if (hold)
            container.SetHeld(true);
    }
    std::vector<std::string> log;
    bool hold = false;
};

class SessionEventManagerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        s_FakeSinceStartup = 100.0;
        SetCloudServiceClocks(&FakeWallClockForEvents, &FakeSinceStartup);
        m_Scheduler.Initialize();
        ASSERT_TRUE(m_Manager.Initialize(Folder(), m_Scheduler));
        m_Manager.SetArchiveListener(&m_Listener);
    }
    void TearDown() override
    {
        m_Manager.Close();
        SetCloudServiceClocks(nullptr, nullptr);
    }

    bool Queue(const std::string& data, CloudEventFlags flags = 0)
    {
        CloudEventInfo* event = CloudEventInfo::Create(data, std::string(), flags);
        const bool queued = m_Manager.QueueEvent(*event);
        event->Release();
        return queued;
    }
    size_t Folders() const
    {
        std::set<std::string> entries;
        GetFolderContentsAtPath(Folder(), kEnumerateAll, entries);
        return entries.size();
    }

    CloudJobScheduler m_Scheduler;
    SessionEventManager m_Manager;
    RecordingListener m_Listener;
};
} // namespace

TEST_F(SessionEventManagerTest, EventsAreRefusedUntilStartedAndTheMaximumClosesTheContainer)
{
    EXPECT_FALSE(Queue("{}"));
    ASSERT_TRUE(m_Manager.Start("{\"s\":1}", 3, 1000));
    for (int n = 0; n < 3; ++n)
        EXPECT_TRUE(Queue("{\"n\":" + std::to_string(n) + "}"));
    EXPECT_EQ(std::vector<std::string>({ "ready 0 3" }), m_Listener.log);
    EXPECT_EQ(1u, Folders());
    // Not held: the container is free again and takes the fourth event.
    EXPECT_TRUE(Queue("{\"n\":3}"));
    EXPECT_EQ(0, m_Manager.GetActiveIndex());
    EXPECT_EQ(1u, m_Manager.GetContainer(0).GetEventCount());
}

TEST_F(SessionEventManagerTest, AMaximumOfZeroOrLessClosesTheContainerAfterEveryEvent)
{
    for (int maximum : { 0, -1, -2147483647 - 1 })
    {
        SCOPED_TRACE(maximum);
        m_Listener.log.clear();
        ASSERT_TRUE(m_Manager.Start("{}", maximum, 1000));
        EXPECT_TRUE(Queue("{\"n\":0}"));
        EXPECT_TRUE(Queue("{\"n\":1}"));
        EXPECT_EQ(std::vector<std::string>({ "ready 0 1", "ready 0 1" }), m_Listener.log);
        const int noActiveContainer = SessionEventManager::kContainerCount;
        EXPECT_EQ(noActiveContainer, m_Manager.GetActiveIndex());
        ASSERT_TRUE(m_Manager.Stop());
    }
}

TEST_F(SessionEventManagerTest, FlaggedEventsCloseOrWriteTheirContainer)
{
    ASSERT_TRUE(m_Manager.Start("{}", 10, 1000));
    EXPECT_TRUE(Queue("{\"close\":1}", 1));
    EXPECT_EQ(std::vector<std::string>({ "ready 0 1" }), m_Listener.log);
    m_Listener.log.clear();
    EXPECT_TRUE(Queue("{\"write\":1}", 2));
    EXPECT_TRUE(Queue("{\"write\":2}", 2));
    // Written twice, but only the first write tells the listener.
    EXPECT_EQ(std::vector<std::string>({ "archived 1" }), m_Listener.log);
    EXPECT_FALSE(m_Manager.GetContainer(0).IsDirty());
}

TEST_F(SessionEventManagerTest, WithEveryContainerHeldAnEventIsDroppedAndSaysSo)
{
    m_Listener.hold = true;
    ASSERT_TRUE(m_Manager.Start("{}", 1, 1000));
    for (int n = 0; n < SessionEventManager::kContainerCount; ++n)
        EXPECT_TRUE(Queue("{}")) << n;
    EXPECT_FALSE(Queue("{\"dropped\":1}"));
    EXPECT_EQ(4u, m_Listener.log.size());
    for (int index = 0; index < SessionEventManager::kContainerCount; ++index)
    {
        m_Manager.GetContainer(index).SetHeld(false);
        m_Manager.GetContainer(index).ResetData();
    }
}

TEST_F(SessionEventManagerTest, TheExpiryClosesTheContainerInTheFirstFrameFiveWholeSecondsOn)
{
    ASSERT_TRUE(m_Manager.Start("{}", 10, 5));
    EXPECT_TRUE(Queue("{}"));
    m_Manager.PlayerLoopHandler();
    // A later event does not restart the timer.
    s_FakeSinceStartup += 2.0;
    EXPECT_TRUE(Queue("{}"));
    for (double step : { 1.0, 1.0, 0.5 })
    {
        s_FakeSinceStartup += step;
        m_Manager.PlayerLoopHandler();
        EXPECT_TRUE(m_Listener.log.empty()) << s_FakeSinceStartup;
    }
    s_FakeSinceStartup += 0.5;
    m_Manager.PlayerLoopHandler();
    EXPECT_EQ(std::vector<std::string>({ "ready 0 2" }), m_Listener.log);
}

TEST_F(SessionEventManagerTest, PausingFlushesOnlyWhenAskedAndStopsTheTimer)
{
    ASSERT_TRUE(m_Manager.Start("{}", 10, 1));
    EXPECT_TRUE(Queue("{}"));
    m_Manager.PlayerLoopHandler();
    ASSERT_TRUE(m_Manager.Pause(false));
    s_FakeSinceStartup += 10.0;
    m_Manager.PlayerLoopHandler();
    EXPECT_TRUE(m_Listener.log.empty());
    // Paused, events still arrive.
    EXPECT_TRUE(Queue("{}"));
    ASSERT_TRUE(m_Manager.Start("{}", 10, 1));
    ASSERT_TRUE(m_Manager.Pause(true));
    EXPECT_EQ(std::vector<std::string>({ "ready 0 2" }), m_Listener.log);
    // No container is active: the index is one past the last.
    const int noActiveContainer = SessionEventManager::kContainerCount;
    EXPECT_EQ(noActiveContainer, m_Manager.GetActiveIndex());
}

TEST_F(SessionEventManagerTest, StoppingWritesTheActiveContainerAndRefusesLaterEvents)
{
    ASSERT_TRUE(m_Manager.Start("{}", 10, 1000));
    EXPECT_TRUE(Queue("{}"));
    ASSERT_TRUE(m_Manager.Stop());
    EXPECT_FALSE(m_Manager.Stop());
    // Stopped: written to disk, not offered for sending.
    EXPECT_TRUE(m_Listener.log.empty());
    EXPECT_EQ(1u, Folders());
    EXPECT_FALSE(Queue("{}"));
    EXPECT_TRUE(m_Manager.Close());
    EXPECT_FALSE(m_Manager.Start("{}", 10, 1000));
}
