#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"

namespace
{
typedef RecordingPlayable::Call Call;

std::vector<std::string> CallNames()
{
    std::vector<std::string> names;
    for (const Call& call : RecordingPlayable::s_Calls)
        names.push_back(call.what);
    return names;
}

TEST_F(DirectorTest, APlayedGraphPreparesAtPlayThenPreparesAndProcessesInStageTwoEachFrame)
{
    TestDirectorPlayer& player = MakePlayer();
    RecordingPlayable& root = MakeNode("root");
    m_Time->SetTimeScale(0.5f);

    player.Play(&root, nullptr);
    ASSERT_EQ(1u, RecordingPlayable::s_Calls.size());
    EXPECT_EQ("Prepare root", RecordingPlayable::s_Calls[0].what);
    EXPECT_EQ(0u, RecordingPlayable::s_Calls[0].frameID);
    // Played outside a stage, it joins the manager at once and is staged with frame id 0 before
    // its first tick.
    EXPECT_EQ(1u, Manager().GetAdvanceList().size());

    RecordingPlayable::s_Calls.clear();
    Frame(0.1);
    Frame(0.1);
    ASSERT_EQ(
        (std::vector<std::string> { "Prepare root", "Process root", "Prepare root", "Process root" }), CallNames());
    const std::vector<Call>& calls = RecordingPlayable::s_Calls;
    EXPECT_EQ(1u, calls[1].frameID);
    EXPECT_NEAR(0.05, calls[1].time, 1e-6);
    EXPECT_EQ(2u, calls[3].frameID);
    EXPECT_NEAR(0.10, calls[3].time, 1e-6);
    EXPECT_NEAR(0.10, player.GetTime(), 1e-6);
    EXPECT_EQ(0.5f, player.GetController()->GetFrameData().m_TimeScale);
}

TEST_F(DirectorTest, OnlyTheUnscaledModeAdvancesWhileTimeStandsStill)
{
    struct Row
    {
        DirectorUpdateMode mode;
        double expected;
    };
    const Row rows[] = { { kDirectorUpdateModeDSPClock, 0.0 }, { kDirectorUpdateModeGameTime, 0.0 },
        { kDirectorUpdateModeUnscaledGameTime, 0.1 } };
    std::vector<TestDirectorPlayer*> players;
    for (const Row& row : rows)
    {
        TestDirectorPlayer& player = MakePlayer();
        player.m_Mode = row.mode;
        player.Play(&MakeNode("root"), nullptr);
        players.push_back(&player);
    }
    m_Time->SetTimeScale(0.0f);
    Frame(0.1);
    for (size_t i = 0; i < players.size(); ++i)
        EXPECT_NEAR(rows[i].expected, players[i]->GetTime(), 1e-6) << "mode " << rows[i].mode;
}

TEST_F(DirectorTest, AManualControllerIsNeverTickedNorStaged)
{
    TestDirectorPlayer& player = MakePlayer();
    player.m_Mode = kDirectorUpdateModeManual;
    player.Play(&MakeNode("root"), nullptr);
    RecordingPlayable::s_Calls.clear();
    Frame(0.1);
    EXPECT_TRUE(RecordingPlayable::s_Calls.empty());
    EXPECT_EQ(0.0, player.GetTime());
    EXPECT_TRUE(Manager().GetAdvanceList().empty());
}

TEST_F(DirectorTest, AFixedStageControllerTicksOncePerFixedStepAndNotPerFrame)
{
    TestDirectorPlayer& player = MakePlayer();
    player.m_PrepareStage = kDirectorStageFixedUpdate;
    player.Play(&MakeNode("root"), nullptr);
    ASSERT_EQ(1u, Manager().GetFixedAdvanceList().size());
    EXPECT_TRUE(Manager().GetAdvanceList().empty());
    ASSERT_EQ(1u, Manager().GetPrepareJobs(kDirectorStageFixedUpdate, false).size());

    const uint32_t framesBefore = player.GetController()->GetFrameData().m_FrameID;
    // 0.07 s of frame time hold three 0.02 s fixed steps.
    Frame(0.07);
    const int steps = static_cast<int>(player.GetController()->GetFrameData().m_FrameID - framesBefore);
    EXPECT_GE(steps, 3);
    EXPECT_NEAR(steps * m_Time->GetFixedDeltaTime(), player.GetTime(), 1e-6);
    // The per-frame advance leaves it where it was.
    const double before = player.GetTime();
    CallSlot(kPlayerLoopDirectorAdvanceTime);
    EXPECT_EQ(before, player.GetTime());
}

TEST_F(DirectorTest, ANewInputInARunningGraphReportsOneTopologyChange)
{
    TestDirectorPlayer& player = MakePlayer();
    RecordingPlayable& mixer = MakeNode("mixer");
    ASSERT_TRUE(Playable::Connect(&MakeNode("a"), &mixer, -1, -1));
    player.Play(&mixer, nullptr);
    Frame(0.02);
    EXPECT_EQ(0, player.m_TopologyChanges);

    ASSERT_TRUE(Playable::Connect(&MakeNode("b"), &mixer, -1, -1));
    Frame(0.02);
    EXPECT_EQ(1, player.m_TopologyChanges);
    EXPECT_EQ(static_cast<uint32_t>(FrameData::kTopologyChanged), player.m_FlagsAtTopologyChange);
    Frame(0.02);
    EXPECT_EQ(1, player.m_TopologyChanges);
    // The next tick clears the flag again.
    EXPECT_EQ(0u, player.GetController()->GetFrameData().m_Flags);
}

TEST_F(DirectorTest, PlayingAgainLeavesOneControllerAfterTheNextStage)
{
    TestDirectorPlayer& player = MakePlayer();
    RecordingPlayable& root = MakeNode("root");
    player.Play(&root, nullptr);
    PlayableController* first = player.GetController();
    player.Play(&root, nullptr);
    EXPECT_NE(first, player.GetController());
    Frame(0.02);
    ASSERT_EQ(1u, Manager().GetAdvanceList().size());
    EXPECT_EQ(player.GetController(), Manager().GetAdvanceList()[0].controller);
    ASSERT_EQ(1u, Manager().GetProcessGroups(kDirectorStageUpdate).size());
    EXPECT_EQ(1u, Manager().GetProcessGroups(kDirectorStageUpdate)[0].jobs.size());
}

TEST_F(DirectorTest, PlayersWithTheSameCallbackShareOneGroupAndStoppingRemovesTheirJobs)
{
    TestDirectorPlayer& one = MakePlayer();
    TestDirectorPlayer& two = MakePlayer();
    one.Play(&MakeNode("one"), nullptr);
    two.Play(&MakeNode("two"), nullptr);
    ASSERT_EQ(1u, Manager().GetProcessGroups(kDirectorStageUpdate).size());
    EXPECT_EQ(2u, Manager().GetProcessGroups(kDirectorStageUpdate)[0].jobs.size());
    EXPECT_EQ(2u, Manager().GetPrepareJobs(kDirectorStageUpdate, false).size());

    one.Stop();
    EXPECT_EQ(0.0, one.GetTime());
    RecordingPlayable::s_Calls.clear();
    Frame(0.02);
    EXPECT_EQ((std::vector<std::string> { "Prepare two", "Process two" }), CallNames());
    EXPECT_EQ(1u, Manager().GetProcessGroups(kDirectorStageUpdate)[0].jobs.size());
    EXPECT_EQ(1u, Manager().GetAdvanceList().size());
}

TEST_F(DirectorTest, ANodeDestroyedWhileProcessingDiesAtTheNextStage)
{
    TestDirectorPlayer& player = MakePlayer();
    RecordingPlayable& root = MakeNode("root");
    RecordingPlayable& leaf = MakeNode("leaf");
    ASSERT_TRUE(Playable::Connect(&leaf, &root, -1, -1));
    HandOver(leaf);
    leaf.m_OnProcess = [](RecordingPlayable& self)
    {
        Playable::Disconnect(self.GetOutput(0).playable, 0);
        self.ScheduleForDestruction();
        // Asking twice before the stage destroys it once.
        self.ScheduleForDestruction();
    };
    player.Play(&root, nullptr);

    // Stage 2 processes the leaf, which asks to go; stage 3 starts by destroying it.
    Frame(0.02);
    EXPECT_EQ(1, RecordingPlayable::s_Destroyed);
    Frame(0.02);
    EXPECT_EQ(1, RecordingPlayable::s_Destroyed);
}

TEST_F(DirectorTest, BindingNullsLogsAndPlaysWithoutJobs)
{
    TestDirectorPlayer& player = MakePlayer();
    ConsoleCapture console;
    player.Play(nullptr, nullptr);
    EXPECT_TRUE(console.Contains("The playable you are trying to bind is null."));
    EXPECT_TRUE(player.GetController()->IsPlaying());
    EXPECT_EQ(0, player.GetController()->GetBindingCount());

    PlayableController controller;
    controller.Bind(&MakeNode("root"), nullptr, -1, nullptr);
    EXPECT_TRUE(console.Contains("The player you are trying to bind is null."));
    EXPECT_EQ(0, controller.GetBindingCount());
}

TEST_F(DirectorTest, ARootAlreadyFeedingANodeIsStillBound)
{
    TestDirectorPlayer& player = MakePlayer();
    RecordingPlayable& root = MakeNode("root");
    RecordingPlayable& consumer = MakeNode("consumer");
    ASSERT_TRUE(Playable::Connect(&root, &consumer, -1, -1));
    ConsoleCapture console;
    player.Play(&root, nullptr);
    EXPECT_TRUE(console.Contains("Cannot connect output 0"));
    EXPECT_EQ(&consumer, root.GetOutput(0).playable);
    EXPECT_EQ(1, player.GetController()->GetBindingCount());
    EXPECT_EQ(0, player.GetController()->GetPort(0));
}

TEST_F(DirectorTest, ShutdownTellsEveryBoundPlayerOnce)
{
    TestDirectorPlayer& frame = MakePlayer();
    TestDirectorPlayer& fixed = MakePlayer();
    fixed.m_PrepareStage = kDirectorStageFixedUpdate;
    frame.Play(&MakeNode("frame"), nullptr);
    fixed.Play(&MakeNode("fixed"), nullptr);
    Manager().OnShutdownBeforeObjectCleanup();
    EXPECT_EQ(1, frame.m_Shutdowns);
    EXPECT_EQ(1, fixed.m_Shutdowns);
}

TEST_F(DirectorTest, CleaningUpAPlayerTakesItsGraphOutAtOnce)
{
    TestDirectorPlayer& player = MakePlayer();
    player.Play(&MakeNode("root"), nullptr);
    player.MainThreadCleanup();
    EXPECT_TRUE(Manager().GetAdvanceList().empty());
    EXPECT_TRUE(Manager().GetProcessGroups(kDirectorStageUpdate)[0].jobs.empty());
    EXPECT_EQ(nullptr, player.GetController());
}

TEST_F(DirectorTest, SetTimeMovesTheClockButNotThePreviousTime)
{
    TestDirectorPlayer& player = MakePlayer();
    player.Play(&MakeNode("root"), nullptr);
    Frame(0.02);
    const double previous = player.GetController()->GetFrameData().m_LastTime.time;
    player.SetTime(4.0);
    EXPECT_EQ(4.0, player.GetTime());
    EXPECT_EQ(previous, player.GetController()->GetFrameData().m_LastTime.time);
}

TEST(DirectorManagerLife, SlotsAreSetWhileTheManagerLivesAndIdsCountFromOne)
{
    const bool hadManager = GetDirectorManagerPtr() != nullptr;
    DestroyDirectorManagerForTests();
    GetDirectorManager();
    const int slots[] = { kPlayerLoopDirectorStage2, kPlayerLoopDirectorStage5, kPlayerLoopDirectorStage0,
        kPlayerLoopDirectorStage3, kPlayerLoopDirectorStage4, kPlayerLoopDirectorStage1,
        kPlayerLoopDirectorStage6Unused, kPlayerLoopDirectorAdvanceTime, kPlayerLoopDirectorFixedAdvanceTime };
    for (int slot : slots)
        EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[slot]) << "slot " << slot;
    EXPECT_EQ(1, DirectorManager::GenerateUniqueId());
    EXPECT_EQ(2, DirectorManager::GenerateUniqueId());
    EXPECT_EQ(3, DirectorManager::GenerateUniqueId());
    DestroyDirectorManagerForTests();
    for (int slot : slots)
        EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[slot]) << "slot " << slot;
    if (hadManager)
        GetDirectorManager();
}
} // namespace
