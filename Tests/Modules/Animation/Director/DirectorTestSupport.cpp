#include "Tests/Modules/Animation/Director/DirectorTestSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Player/ScriptedClock.h"

#include <algorithm>

std::vector<RecordingPlayable::Call> RecordingPlayable::s_Calls;
int RecordingPlayable::s_Destroyed = 0;

void RecordingPlayable::PrepareFrame(const FrameData& frameData, Playable* parent)
{
    s_Calls.push_back({ "Prepare " + m_Name, frameData.m_FrameID, frameData.m_CurrentTime.time });
    Playable::PrepareFrame(frameData, parent);
}

void RecordingPlayable::Process(int port, const FrameData& frameData, DirectorPlayer* player, void* user)
{
    s_Calls.push_back({ "Process " + m_Name, frameData.m_FrameID, frameData.m_CurrentTime.time });
    if (m_OnProcess != nullptr)
        m_OnProcess(*this);
}

void TestDirectorPlayer::SetPrepareStage()
{
    GetController()->SetPrepareStage(m_PrepareStage);
}

void DirectorTest::SetUp()
{
    PrepareManagerContextForTests();
    // Every test starts from a manager of its own with its slots set: one left by an earlier test
    // (through the start-up registry, say) may have had its slots cleared since.
    m_HadManager = GetDirectorManagerPtr() != nullptr;
    DestroyDirectorManagerForTests();
    GetDirectorManager();
    g_ScriptedNow = 10.0;
    SetTimeManagerClock(&kScriptedClock);
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, m_Time);
    SetManagerPtrInContext(kTimeManager, m_Time);
    m_Time->ResetTime(true);
    // Past the frame that stands still after a reset and the fixed first step after it.
    for (int i = 0; i < 2; ++i)
    {
        g_ScriptedNow += 0.01;
        m_Time->Update();
        while (m_Time->StepFixedTime())
        {
        }
    }
    RecordingPlayable::s_Calls.clear();
    RecordingPlayable::s_Destroyed = 0;
}

void DirectorTest::TearDown()
{
    for (TestDirectorPlayer* player : m_Players)
    {
        player->MainThreadCleanup();
        velto_delete(player, kMemBaseObject);
    }
    m_Players.clear();
    // Whatever the director still holds goes before the nodes it may point at.
    Manager().StopPlayableControllersScheduledForRemoval();
    Manager().InsertAndDestroyPendingPlayables();
    for (Playable* node : m_Nodes)
        velto_delete(node, kMemDirector);
    m_Nodes.clear();
    DestroyDirectorManagerForTests();
    if (m_HadManager)
        GetDirectorManager();
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(m_Time);
    SetTimeManagerClock(nullptr);
    RecordingPlayable::s_Calls.clear();
}

TestDirectorPlayer& DirectorTest::MakePlayer()
{
    TestDirectorPlayer* player = VELTO_NEW(TestDirectorPlayer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    m_Players.push_back(player);
    return *player;
}

RecordingPlayable& DirectorTest::MakeNode(const char* name)
{
    RecordingPlayable* node = VELTO_NEW(RecordingPlayable, kMemDirector)(name);
    m_Nodes.push_back(node);
    return *node;
}

void DirectorTest::HandOver(Playable& node)
{
    m_Nodes.erase(std::remove(m_Nodes.begin(), m_Nodes.end(), &node), m_Nodes.end());
}

void DirectorTest::CallSlot(int slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

void DirectorTest::Frame(double seconds)
{
    g_ScriptedNow += seconds;
    m_Time->Update();
    CallSlot(kPlayerLoopDirectorAdvanceTime);
    while (m_Time->StepFixedTime())
    {
        CallSlot(kPlayerLoopDirectorFixedAdvanceTime);
        CallSlot(kPlayerLoopDirectorStage0);
        CallSlot(kPlayerLoopDirectorStage1);
    }
    CallSlot(kPlayerLoopDirectorStage2);
    CallSlot(kPlayerLoopDirectorStage3);
    CallSlot(kPlayerLoopDirectorStage4);
    CallSlot(kPlayerLoopDirectorStage5);
}
