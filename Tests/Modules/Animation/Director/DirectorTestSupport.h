#pragma once

#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TimeManager;

// A native node that records each prepare and process with the clock it saw, so walks and
// stages can be read back in order.
class RecordingPlayable : public Playable
{
public:
    struct Call
    {
        std::string what;
        uint32_t frameID;
        double time;
    };
    static std::vector<Call> s_Calls;
    static int s_Destroyed;

    explicit RecordingPlayable(const char* name)
        : m_Name(name)
    {
    }
    ~RecordingPlayable() override { ++s_Destroyed; }

    void PrepareFrame(const FrameData& frameData, Playable* parent) override;
    void Process(int port, const FrameData& frameData, DirectorPlayer* player, void* user) override;

    std::string m_Name;
    // Run from inside Process, after recording.
    void (*m_OnProcess)(RecordingPlayable& self) = nullptr;
};

// A player whose time mode, prepare stage and stages the test chooses, counting what the
// director tells it.
class TestDirectorPlayer : public DirectorPlayer
{
public:
    TestDirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode)
        : DirectorPlayer(label, mode)
    {
    }

    DirectorUpdateMode GetTimeUpdateMode() const override { return m_Mode; }
    void SetPrepareStage() override;
    void PostProcessTopologyChangeMultithreaded(const FrameData& frameData, Playable* root, int port) override
    {
        ++m_TopologyChanges;
        m_FlagsAtTopologyChange = frameData.m_Flags;
    }
    void OnShutdown() override { ++m_Shutdowns; }

    DirectorUpdateMode m_Mode = kDirectorUpdateModeGameTime;
    DirectorStage m_PrepareStage = kDirectorStageUpdate;
    int m_TopologyChanges = 0;
    uint32_t m_FlagsAtTopologyChange = 0;
    int m_Shutdowns = 0;
};

// A fresh director manager for each test (its slots set; one that existed before is made anew at
// the end), a time
// manager on a scripted clock, and the players and nodes the test makes, all freed afterwards.
class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestDirectorPlayer& MakePlayer();
    // Nodes are made under the director's label so the director may destroy them itself.
    RecordingPlayable& MakeNode(const char* name);
    // Lets the director destroy a node the test made; the test no longer frees it.
    void HandOver(Playable& node);

    // One frame of the player loop's director work: the clock, the per-frame advance, the fixed
    // steps with their two stages, then the stages after the scripts' Update.
    void Frame(double seconds);
    void CallSlot(int slot);

    DirectorManager& Manager() { return GetDirectorManager(); }

    TimeManager* m_Time = nullptr;
    std::vector<TestDirectorPlayer*> m_Players;
    std::vector<Playable*> m_Nodes;
    bool m_HadManager = false;
};
