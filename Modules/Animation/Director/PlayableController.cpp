#include "Modules/Animation/Director/PlayableController.h"

#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/RecursivePlayableTraverser.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Player/TimeManager.h"

PlayableController::PlayableController()
    : m_UpdateMode(kDirectorUpdateModeDSPClock)
    , m_Players(kMemDirector)
    , m_Roots(kMemDirector)
    , m_TopologyHashes(kMemDynamicArray)
    , m_Ports(kMemDirector)
    , m_PrepareStage(kDirectorStageUpdate)
    , m_Playing(false)
    , m_Destroyed(false)
    , m_UserDataHandle(0)
{
}

PlayableController::~PlayableController()
{
    if (m_UserDataHandle != 0)
        scripting_gchandle_free(m_UserDataHandle);
}

void PlayableController::Bind(Playable* root, DirectorPlayer* player, int port, MonoObject* userData)
{
    if (root == nullptr)
    {
        ErrorString("The playable you are trying to bind is null.");
        return;
    }
    if (player == nullptr)
    {
        ErrorString("The player you are trying to bind is null.");
        return;
    }
    // A root whose output feeds a node is still bound; the connection rule logs the conflict.
    Playable::Connect(root, kPlayerOutputMarker, -1, -1);
    m_Players.push_back(player);
    m_Ports.push_back(port < 0 ? root->GetOutputCount() - 1 : port);
    m_Roots.push_back(root);
    m_FrameData.m_FrameID = 0;
    if (m_UserDataHandle != 0)
        scripting_gchandle_free(m_UserDataHandle);
    m_UserDataHandle = userData != nullptr ? scripting_gchandle_new(userData) : 0;

    // The binding walk already lets every reachable script prepare the frame.
    RecursivePlayableTraverser walk;
    walk.m_Visitor = &Playable::PrepareFrameVisitor;
    walk.m_DescendIntoPlayingUnweightedInputs = true;
    walk.Traverse(m_FrameData, root, nullptr, nullptr, 0, nullptr, 1.0f);
    m_FrameData.m_Multithreadable = walk.m_AllMultithreadable ? 1 : 0;
    m_TopologyHashes.push_back(walk.m_TopologyHash);
}

void PlayableController::Play()
{
    if (m_Playing)
        return;
    m_FrameData.m_UserData = m_UserDataHandle != 0 ? scripting_gchandle_get_target(m_UserDataHandle) : nullptr;
    if (m_UpdateMode != kDirectorUpdateModeManual)
        GetDirectorManager().ScheduleForAdd(this);
    m_Playing = true;
}

void PlayableController::Stop()
{
    if (!m_Playing)
        return;
    GetDirectorManager().ScheduleForRemoval(this);
    m_Playing = false;
}

void PlayableController::Destroy()
{
    m_Destroyed = true;
    if (m_UserDataHandle != 0)
        scripting_gchandle_free(m_UserDataHandle);
    m_UserDataHandle = 0;
    Stop();
}

void PlayableController::Tick(double delta)
{
    m_FrameData.m_Flags = 0;
    TimeManager* time = GetTimeManagerPtr();
    if (time != nullptr)
        m_FrameData.m_TimeScale = time->GetTimeScale();
    const PlayableTime step = { delta, 0, 0 };
    m_FrameData.Tick(m_FrameData.m_CurrentTime, step);
}

void PlayableController::PrepareFrame(Playable* root, uint64_t& hashOut)
{
    hashOut = RecursivePlayableTraverser::PrepareFrameWalk(m_FrameData, root);
}

void PlayableController::SetTime(double time)
{
    m_FrameData.m_CurrentTime.time = time;
    m_FrameData.m_CurrentTime.ticks = 0;
}

void PlayableController::SetPrepareStage(DirectorStage stage)
{
    if (!m_Playing)
        m_PrepareStage = stage;
}

void PlayableController::SetTimeUpdateMode(DirectorUpdateMode mode)
{
    if (mode == kDirectorUpdateModeManual)
        GetDirectorManager().RemoveFromManager(this);
    m_UpdateMode = mode;
}

void PlayableController::GetBindingInfo(
    dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& roots, dynamic_array<int>& ports) const
{
    players = m_Players;
    roots = m_Roots;
    ports = m_Ports;
}
