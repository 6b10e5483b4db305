#include "Modules/Animation/Director/DirectorPlayer.h"

#include "Modules/Animation/Director/DirectorManager.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Modules/Animation/Director/RecursivePlayableTraverser.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

IMPLEMENT_OBJECT_CLASS(DirectorPlayer)
IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

void RegisterClass_DirectorPlayer()
{
    Object::RegisterInitializeClassCallback(
        kClassIDDirectorPlayer, &DirectorPlayer::RegisterClass, nullptr, nullptr, nullptr);
}

DirectorPlayer::DirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
    , m_Controller(nullptr)
{
}

DirectorPlayer::~DirectorPlayer()
{
    Stop();
}

void DirectorPlayer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Behaviour::AwakeFromLoad(mode);
}

void DirectorPlayer::MainThreadCleanup()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->RemoveFromManager(this);
    Stop();
    Super::MainThreadCleanup();
}

void DirectorPlayer::Play(Playable* root, MonoObject* userData)
{
    Stop();
    m_Controller = VELTO_NEW_ALIGNED(PlayableController, kMemDirector, 16)();
    m_Controller->SetTimeUpdateMode(GetTimeUpdateMode());
    SetPrepareStage();
    m_Controller->Bind(root, this, -1, userData);
    m_Controller->Play();
}

void DirectorPlayer::Stop()
{
    if (m_Controller == nullptr)
        return;
    PlayableController* controller = m_Controller;
    m_Controller = nullptr;
    const bool queued = controller->IsPlaying();
    // A playing controller is queued for removal and deleted by the manager at its next stage;
    // one that never played is in no list and goes at once.
    controller->Destroy();
    if (!queued)
        velto_delete(controller, kMemDirector);
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Controller != nullptr)
        m_Controller->SetTime(time);
}

double DirectorPlayer::GetTime() const
{
    return m_Controller != nullptr ? m_Controller->GetTime() : 0.0;
}

void DirectorPlayer::SetPrepareStage()
{
    m_Controller->SetPrepareStage(kDirectorStageUpdate);
}

void DirectorPlayer::GetStages(dynamic_array<StageDesc>& stages)
{
    stages.push_back(StageDesc { &DirectorPlayer::OnProcessStage, kDirectorStageUpdate });
}

void DirectorPlayer::PostProcessTopologyChangeMultithreaded(const FrameData&, Playable*, int) { }

void DirectorPlayer::OnProcessStage(const dynamic_array<DirectorJob>& jobs)
{
    for (const DirectorJob& job : jobs)
        RecursivePlayableTraverser::ProcessWalk(job.controller->GetFrameData(), job.root, job.player, job.port);
}
