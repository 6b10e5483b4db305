#pragma once

#include "Modules/Animation/Director/ConnectionPool.h"
#include "Modules/Animation/Director/DirectorTypes.h"
#include "Modules/Animation/Director/PlayableScriptCalls.h"

#include <atomic>
#include <map>
#include <vector>

class MutexLockedStack;
typedef struct _MonoClass MonoClass;

// Runs every playing graph from the director stages of the player loop: ticks the controllers'
// clocks per frame or per fixed step, and at each stage prepares the bound graphs and hands the
// jobs to their players' stage callbacks. Changes that would disturb a running stage (controllers
// coming and going, script playables entering and leaving) wait for the start of the next stage.
class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();

    DirectorManager(const DirectorManager&) = delete;
    DirectorManager& operator=(const DirectorManager&) = delete;

    void ScheduleForAdd(PlayableController* controller);
    void ScheduleForRemoval(PlayableController* controller);
    void ScheduleForInsertion(Playable* playable);
    void ScheduleForDestruction(Playable* playable);

    void OnAdvanceTime();
    void OnFixedAdvanceTime();
    void ExecuteStage(DirectorStage stage);

    void AddToManager(PlayableController* controller);
    void RemoveFromManager(PlayableController* controller);
    void RemoveFromManager(DirectorPlayer* player);
    void AddScheduledPlayableControllers();
    void StopPlayableControllersScheduledForRemoval();
    void InsertAndDestroyPendingPlayables();

    void ReleaseResourcesCreatedViaScripting(bool unused);
    void OnShutdownBeforeObjectCleanup();

    static int GenerateUniqueId();
    int16_t CacheScriptingMethodsForClass(MonoClass* klass);
    const PlayableMethods& GetScriptMethods(int index) const;

    static ConnectionPool& GetConnectionPool();

    // What tests and the stages look at.
    const std::vector<AdvanceTimeJob>& GetAdvanceList() const { return m_AdvanceTimeJobs; }
    const std::vector<AdvanceTimeJob>& GetFixedAdvanceList() const { return m_FixedAdvanceTimeJobs; }
    const dynamic_array<DirectorJob>& GetPrepareJobs(DirectorStage stage, bool mainThread) const
    {
        return mainThread ? m_MainThreadPrepareJobs[stage] : m_PrepareJobs[stage];
    }
    const std::vector<ProcessFrameJobGroup>& GetProcessGroups(DirectorStage stage) const
    {
        return m_ProcessGroups[stage];
    }
    const std::vector<Playable*>& GetScriptCreatedPlayables() const { return m_ScriptCreatedPlayables; }
    bool IsInStage() const { return m_InStage; }

    // The deltas of the current advance, written before its batch and read by its jobs.
    static float m_DeltaTime;
    static float m_DspTime;
    static float m_UnscaledDeltaTime;
    static float m_FixedDeltaTime;

private:
    static void InitializeClass();
    static void CleanupClass();
    static void AdvanceTimeFunc(void* userData, unsigned int index);
    static void FixedAdvanceTimeFunc(void* userData, unsigned int index);
    static void PrepareFrameFunc(void* userData, unsigned int index);
    static void RemoveControllerFromArray(
        std::vector<AdvanceTimeJob>& list, PlayableController* controller, bool& found);
    static void RemoveControllerFromArray(dynamic_array<DirectorJob>& jobs, PlayableController* controller);

    dynamic_array<DirectorJob> m_PrepareJobs[kDirectorStageCount];
    dynamic_array<DirectorJob> m_MainThreadPrepareJobs[kDirectorStageCount];
    std::vector<ProcessFrameJobGroup> m_ProcessGroups[kDirectorStageCount];
    std::vector<AdvanceTimeJob> m_AdvanceTimeJobs;
    std::vector<AdvanceTimeJob> m_FixedAdvanceTimeJobs;
    std::map<MonoClass*, int16_t> m_ScriptClassMap;
    std::vector<PlayableMethods> m_ScriptMethods;
    bool m_InStage;
    std::vector<Playable*> m_ScriptCreatedPlayables;

    static ConnectionPool m_ConnectionPool;
    static MutexLockedStack* m_PlayableControllersScheduledForAdd;
    static MutexLockedStack* m_PlayableControllersScheduledForRemoval;
    static MutexLockedStack* m_PlayablesBeingAdded;
    static MutexLockedStack* m_PlayablesBeingRemoved;
    static std::atomic<int32_t> m_NextUniqueId;
};

// The manager, built on first use when the start-up registry has not built it yet.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
// Destroys the manager, clearing its player-loop slots: for tests that built it themselves.
void DestroyDirectorManagerForTests();
