#include "Modules/Animation/Director/DirectorManager.h"

#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Modules/Animation/Director/Playable.h"
#include "Modules/Animation/Director/PlayableController.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Core/Threads/MutexLockedStack.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

ConnectionPool DirectorManager::m_ConnectionPool;
MutexLockedStack* DirectorManager::m_PlayableControllersScheduledForAdd = nullptr;
MutexLockedStack* DirectorManager::m_PlayableControllersScheduledForRemoval = nullptr;
MutexLockedStack* DirectorManager::m_PlayablesBeingAdded = nullptr;
MutexLockedStack* DirectorManager::m_PlayablesBeingRemoved = nullptr;
std::atomic<int32_t> DirectorManager::m_NextUniqueId { 0 };
float DirectorManager::m_DeltaTime = 0.0f;
float DirectorManager::m_DspTime = 0.0f;
float DirectorManager::m_UnscaledDeltaTime = 0.0f;
float DirectorManager::m_FixedDeltaTime = 0.0f;

namespace
{
const size_t kDirectorAlignment = 16;

struct DirectorManagerHolder
{
    RuntimeStatic<DirectorManager> holder { kMemDirector, kDirectorAlignment };
    DirectorManagerHolder()
    {
        holder.Setup("Director", "DirectorManager", RuntimeStatic<DirectorManager>::kInitializeOnRuntimeInitialize, 0);
    }
};
DirectorManagerHolder s_DirectorManager;

// ---- hand-over stacks: each node carries one pointer ----

void PushHandOver(MutexLockedStack* stack, void* pointer)
{
    AtomicNode* node = static_cast<AtomicNode*>(VELTO_MALLOC_ALIGNED(kMemDirector, sizeof(AtomicNode), 16));
    node->_next = nullptr;
    node->data[0] = pointer;
    node->data[1] = nullptr;
    node->data[2] = nullptr;
    stack->Push(node);
}

// The next handed-over pointer, or null when the stack is empty; the node is freed.
void* PopHandOver(MutexLockedStack* stack)
{
    AtomicNode* node = stack != nullptr ? stack->Pop() : nullptr;
    if (node == nullptr)
        return nullptr;
    void* pointer = node->data[0];
    VELTO_FREE(kMemDirector, node);
    return pointer;
}

void DestroyHandOverStack(MutexLockedStack*& stack)
{
    if (stack == nullptr)
        return;
    while (PopHandOver(stack) != nullptr)
    {
    }
    DestroyMutexLockedStack(stack);
    stack = nullptr;
}

// The player-loop slot of each stage, in stage order; the reserved stage's slot is never called.
const PlayerLoopSlot kDirectorStageSlots[kDirectorStageCount]
    = { kPlayerLoopDirectorStage0, kPlayerLoopDirectorStage1, kPlayerLoopDirectorStage2, kPlayerLoopDirectorStage3,
          kPlayerLoopDirectorStage4, kPlayerLoopDirectorStage5, kPlayerLoopDirectorStage6Unused };

template<int Stage>
void ExecuteDirectorStageHook()
{
    GetDirectorManager().ExecuteStage(static_cast<DirectorStage>(Stage));
}

const PlayerLoopCallback kDirectorStageHooks[kDirectorStageCount] = { &ExecuteDirectorStageHook<0>,
    &ExecuteDirectorStageHook<1>, &ExecuteDirectorStageHook<2>, &ExecuteDirectorStageHook<3>,
    &ExecuteDirectorStageHook<4>, &ExecuteDirectorStageHook<5>, &ExecuteDirectorStageHook<6> };

void DirectorAdvanceTimeHook()
{
    GetDirectorManager().OnAdvanceTime();
}

void DirectorFixedAdvanceTimeHook()
{
    GetDirectorManager().OnFixedAdvanceTime();
}

void DirectorReleaseScriptResources()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->ReleaseResourcesCreatedViaScripting(false);
}

void DirectorShutdownBeforeObjectCleanup()
{
    if (DirectorManager* manager = GetDirectorManagerPtr())
        manager->OnShutdownBeforeObjectCleanup();
}
} // namespace

DirectorManager& GetDirectorManager()
{
    // Tests and tools that never ran the start-up registry still get a manager.
    return *s_DirectorManager.holder.EnsureInitialized();
}

DirectorManager* GetDirectorManagerPtr()
{
    return s_DirectorManager.holder.GetPointer();
}

void DestroyDirectorManagerForTests()
{
    RuntimeStatic<DirectorManager>::StaticDestroy(&s_DirectorManager.holder);
}

ConnectionPool& DirectorManager::GetConnectionPool()
{
    GetDirectorManager();
    return m_ConnectionPool;
}

DirectorManager::DirectorManager()
    : m_InStage(false)
{
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_PrepareJobs[stage] = dynamic_array<DirectorJob>(kMemDirector);
        m_MainThreadPrepareJobs[stage] = dynamic_array<DirectorJob>(kMemDirector);
    }
    InitializeClass();
}

DirectorManager::~DirectorManager()
{
    StopPlayableControllersScheduledForRemoval();
    ReleaseResourcesCreatedViaScripting(true);
    CleanupClass();
}

void DirectorManager::InitializeClass()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopDirectorAdvanceTime] = &DirectorAdvanceTimeHook;
    gPlayerLoopCallbacks.slots[kPlayerLoopDirectorFixedAdvanceTime] = &DirectorFixedAdvanceTimeHook;
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        gPlayerLoopCallbacks.slots[kDirectorStageSlots[stage]] = kDirectorStageHooks[stage];

    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    if (!callbacks.worldObjectsDestroyed.IsRegistered(&DirectorReleaseScriptResources))
        callbacks.worldObjectsDestroyed.Register(&DirectorReleaseScriptResources);
    if (!callbacks.beforeShutdownObjectCleanup.IsRegistered(&DirectorShutdownBeforeObjectCleanup))
        callbacks.beforeShutdownObjectCleanup.Register(&DirectorShutdownBeforeObjectCleanup);

    m_ConnectionPool.InitializePool(4, 1.0f);
    m_PlayableControllersScheduledForAdd = CreateMutexLockedStack();
    m_PlayableControllersScheduledForRemoval = CreateMutexLockedStack();
    m_PlayablesBeingAdded = CreateMutexLockedStack();
    m_PlayablesBeingRemoved = CreateMutexLockedStack();
    m_NextUniqueId = 0;
}

void DirectorManager::CleanupClass()
{
    gPlayerLoopCallbacks.slots[kPlayerLoopDirectorAdvanceTime] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopDirectorFixedAdvanceTime] = nullptr;
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        gPlayerLoopCallbacks.slots[kDirectorStageSlots[stage]] = nullptr;
    GlobalCallbacks& callbacks = GlobalCallbacks::Get();
    callbacks.worldObjectsDestroyed.Unregister(&DirectorReleaseScriptResources);
    callbacks.beforeShutdownObjectCleanup.Unregister(&DirectorShutdownBeforeObjectCleanup);

    m_ConnectionPool.Destruct();
    DestroyHandOverStack(m_PlayableControllersScheduledForAdd);
    DestroyHandOverStack(m_PlayableControllersScheduledForRemoval);
    DestroyHandOverStack(m_PlayablesBeingAdded);
    DestroyHandOverStack(m_PlayablesBeingRemoved);
}

const PlayableMethods& DirectorManager::GetScriptMethods(int index) const
{
    // A node entered after the table was emptied keeps its old index; it finds no methods.
    static const PlayableMethods kNoMethods;
    if (index < 1 || index > static_cast<int>(m_ScriptMethods.size()))
        return kNoMethods;
    return m_ScriptMethods[index - 1];
}

int DirectorManager::GenerateUniqueId()
{
    return m_NextUniqueId.fetch_add(1) + 1;
}

// ---- scheduling ----

void DirectorManager::ScheduleForAdd(PlayableController* controller)
{
    if (m_InStage)
        PushHandOver(m_PlayableControllersScheduledForAdd, controller);
    else
        AddToManager(controller);
}

void DirectorManager::ScheduleForRemoval(PlayableController* controller)
{
    PushHandOver(m_PlayableControllersScheduledForRemoval, controller);
}

void DirectorManager::ScheduleForInsertion(Playable* playable)
{
    PushHandOver(m_PlayablesBeingAdded, playable);
}

void DirectorManager::ScheduleForDestruction(Playable* playable)
{
    // Scripts lose the node at once; the node itself lives until the next stage starts.
    ClearScriptNativePointer(playable->GetScriptInstance());
    PushHandOver(m_PlayablesBeingRemoved, playable);
}

// ---- bookkeeping ----

void DirectorManager::AddToManager(PlayableController* controller)
{
    const DirectorStage prepareStage = controller->GetPrepareStage();
    if (prepareStage == kDirectorStageFixedUpdate)
        m_FixedAdvanceTimeJobs.push_back(AdvanceTimeJob { controller });
    else
        m_AdvanceTimeJobs.push_back(AdvanceTimeJob { controller });

    dynamic_array<StageDesc> stages(kMemTempAlloc);
    for (int i = 0; i < controller->GetBindingCount(); ++i)
    {
        DirectorJob job = { controller, controller->GetPlayer(i), controller->GetPort(i), controller->GetRoot(i), 0 };
        job.lastTopologyHash = controller->GetBindingHash(i);
        if (controller->GetFrameData().m_Multithreadable)
            m_PrepareJobs[prepareStage].push_back(job);
        else
            m_MainThreadPrepareJobs[prepareStage].push_back(job);

        stages.resize_uninitialized(0);
        job.player->GetStages(stages);
        for (const StageDesc& desc : stages)
        {
            std::vector<ProcessFrameJobGroup>& groups = m_ProcessGroups[desc.stage];
            auto group = std::find_if(groups.begin(), groups.end(),
                [&desc](const ProcessFrameJobGroup& candidate) { return candidate.callback == desc.callback; });
            if (group == groups.end())
            {
                groups.emplace_back();
                groups.back().callback = desc.callback;
                group = groups.end() - 1;
            }
            group->jobs.push_back(job);
        }
    }
}

void DirectorManager::RemoveControllerFromArray(
    std::vector<AdvanceTimeJob>& list, PlayableController* controller, bool& found)
{
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].controller != controller)
            continue;
        list[i] = list.back();
        list.pop_back();
        found = true;
        return;
    }
}

void DirectorManager::RemoveControllerFromArray(dynamic_array<DirectorJob>& jobs, PlayableController* controller)
{
    for (size_t i = 0; i < jobs.size();)
    {
        if (jobs[i].controller != controller)
        {
            ++i;
            continue;
        }
        // The last job moves into the hole and is examined next.
        jobs[i] = jobs.back();
        jobs.pop_back();
    }
}

void DirectorManager::RemoveFromManager(PlayableController* controller)
{
    bool found = false;
    RemoveControllerFromArray(m_AdvanceTimeJobs, controller, found);
    RemoveControllerFromArray(m_FixedAdvanceTimeJobs, controller, found);
    if (!found)
        return;
    const DirectorStage prepareStage = controller->GetPrepareStage();
    RemoveControllerFromArray(m_PrepareJobs[prepareStage], controller);
    RemoveControllerFromArray(m_MainThreadPrepareJobs[prepareStage], controller);
    for (std::vector<ProcessFrameJobGroup>& groups : m_ProcessGroups)
        for (ProcessFrameJobGroup& group : groups)
            RemoveControllerFromArray(group.jobs, controller);
}

void DirectorManager::RemoveFromManager(DirectorPlayer* player)
{
    std::vector<PlayableController*> matching;
    for (const AdvanceTimeJob& job : m_AdvanceTimeJobs)
    {
        PlayableController* controller = job.controller;
        if (controller->GetBindingCount() == 1 && controller->GetPlayer(0) == player)
            matching.push_back(controller);
    }
    for (PlayableController* controller : matching)
        RemoveFromManager(controller);
}

void DirectorManager::AddScheduledPlayableControllers()
{
    while (void* controller = PopHandOver(m_PlayableControllersScheduledForAdd))
        AddToManager(static_cast<PlayableController*>(controller));
}

void DirectorManager::StopPlayableControllersScheduledForRemoval()
{
    while (void* pointer = PopHandOver(m_PlayableControllersScheduledForRemoval))
    {
        PlayableController* controller = static_cast<PlayableController*>(pointer);
        RemoveFromManager(controller);
        if (controller->IsDestroyed())
            velto_delete(controller, kMemDirector);
    }
}

void DirectorManager::InsertAndDestroyPendingPlayables()
{
    while (void* playable = PopHandOver(m_PlayablesBeingAdded))
        m_ScriptCreatedPlayables.push_back(static_cast<Playable*>(playable));

    // A node asked to go twice before a stage is destroyed once.
    std::vector<Playable*> leaving;
    while (void* playable = PopHandOver(m_PlayablesBeingRemoved))
        leaving.push_back(static_cast<Playable*>(playable));
    std::sort(leaving.begin(), leaving.end());
    leaving.erase(std::unique(leaving.begin(), leaving.end()), leaving.end());
    for (Playable* playable : leaving)
    {
        auto entry = std::find(m_ScriptCreatedPlayables.begin(), m_ScriptCreatedPlayables.end(), playable);
        if (entry != m_ScriptCreatedPlayables.end())
        {
            *entry = m_ScriptCreatedPlayables.back();
            m_ScriptCreatedPlayables.pop_back();
        }
        playable->DeallocateResources();
        velto_delete(playable, kMemDirector);
    }
}

// ---- frame ----

void DirectorManager::AdvanceTimeFunc(void* userData, unsigned int index)
{
    PlayableController* controller = (*static_cast<std::vector<AdvanceTimeJob>*>(userData))[index].controller;
    switch (controller->GetTimeUpdateMode())
    {
    case kDirectorUpdateModeDSPClock:
        controller->Tick(m_DspTime);
        break;
    case kDirectorUpdateModeGameTime:
        controller->Tick(m_DeltaTime);
        break;
    case kDirectorUpdateModeUnscaledGameTime:
        controller->Tick(m_UnscaledDeltaTime);
        break;
    default:
        controller->Tick(0.0);
        break;
    }
}

void DirectorManager::FixedAdvanceTimeFunc(void* userData, unsigned int index)
{
    (*static_cast<std::vector<AdvanceTimeJob>*>(userData))[index].controller->Tick(m_FixedDeltaTime);
}

void DirectorManager::OnAdvanceTime()
{
    m_ConnectionPool.GrowEmptyBuckets();
    if (m_AdvanceTimeJobs.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_DeltaTime = delta;
    m_DspTime = delta;
    m_UnscaledDeltaTime = time != nullptr ? static_cast<float>(time->GetUnscaledDeltaTime()) : 0.0f;
    JobFence fence;
    ScheduleJobForEachInternal(
        fence, &AdvanceTimeFunc, &m_AdvanceTimeJobs, static_cast<unsigned int>(m_AdvanceTimeJobs.size()), nullptr);
    SyncFence(fence);
}

void DirectorManager::OnFixedAdvanceTime()
{
    if (m_FixedAdvanceTimeJobs.empty())
        return;
    TimeManager* time = GetTimeManagerPtr();
    m_FixedDeltaTime = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    JobFence fence;
    ScheduleJobForEachInternal(fence, &FixedAdvanceTimeFunc, &m_FixedAdvanceTimeJobs,
        static_cast<unsigned int>(m_FixedAdvanceTimeJobs.size()), nullptr);
    SyncFence(fence);
}

void DirectorManager::PrepareFrameFunc(void* userData, unsigned int index)
{
    DirectorJob& job = (*static_cast<dynamic_array<DirectorJob>*>(userData))[index];
    uint64_t hash = 0;
    job.controller->PrepareFrame(job.root, hash);
    if (hash == job.lastTopologyHash)
        return;
    FrameData& frameData = job.controller->GetFrameData();
    frameData.m_Flags |= FrameData::kTopologyChanged;
    job.player->PostProcessTopologyChangeMultithreaded(frameData, job.root, job.port);
    job.lastTopologyHash = hash;
}

void DirectorManager::ExecuteStage(DirectorStage stage)
{
    AddScheduledPlayableControllers();
    StopPlayableControllersScheduledForRemoval();
    InsertAndDestroyPendingPlayables();
    m_InStage = true;

    JobFence fence;
    dynamic_array<DirectorJob>& offMainThread = m_PrepareJobs[stage];
    if (!offMainThread.empty())
        ScheduleJobForEachInternal(fence, &PrepareFrameFunc, &offMainThread, offMainThread.size(), nullptr);
    dynamic_array<DirectorJob>& mainThread = m_MainThreadPrepareJobs[stage];
    for (unsigned int i = 0; i < mainThread.size(); ++i)
        PrepareFrameFunc(&mainThread, i);
    SyncFence(fence);

    std::vector<ProcessFrameJobGroup>& groups = m_ProcessGroups[stage];
    for (size_t g = 0; g < groups.size(); ++g)
        groups[g].callback(groups[g].jobs);
    m_InStage = false;
}

// ---- script resources and shut-down ----

int16_t DirectorManager::CacheScriptingMethodsForClass(MonoClass* klass)
{
    auto known = m_ScriptClassMap.find(klass);
    if (known != m_ScriptClassMap.end())
        return known->second;
    MonoClass* base = PlayableMethodsClassOf(klass);
    known = m_ScriptClassMap.find(base);
    if (known != m_ScriptClassMap.end())
        return known->second;
    PlayableMethods methods = FindPlayableMethods(base);
    if (!methods.Any())
    {
        m_ScriptClassMap[base] = -1;
        return -1;
    }
    m_ScriptMethods.push_back(methods);
    const int16_t index = static_cast<int16_t>(m_ScriptMethods.size());
    m_ScriptClassMap[base] = index;
    return index;
}

void DirectorManager::ReleaseResourcesCreatedViaScripting(bool)
{
    m_ScriptClassMap.clear();
    m_ScriptMethods.clear();
    const std::vector<Playable*> created = m_ScriptCreatedPlayables;
    for (Playable* playable : created)
        ScheduleForDestruction(playable);
    InsertAndDestroyPendingPlayables();
}

void DirectorManager::OnShutdownBeforeObjectCleanup()
{
    for (const std::vector<AdvanceTimeJob>* list : { &m_AdvanceTimeJobs, &m_FixedAdvanceTimeJobs })
        for (const AdvanceTimeJob& job : *list)
            for (int i = 0; i < job.controller->GetBindingCount(); ++i)
                job.controller->GetPlayer(i)->OnShutdown();
    ReleaseResourcesCreatedViaScripting(false);
}
