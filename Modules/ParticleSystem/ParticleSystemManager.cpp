// The list of systems to update, the two player-loop slots and the points where results sync.
#include "Modules/ParticleSystem/ParticleSystem.h"

#include "Modules/ParticleSystem/ParticleSystemGeometryJob.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cstring>

namespace
{
const unsigned kMaxSortedJobs = 64;
const std::uint32_t kMaxReservedParticles = 50000;
const std::size_t kStackScratchLimit = 2000;

struct ParticleSystemManager
{
    dynamic_array<ParticleSystem*> systems;
    JobFence collisionFence;
    JobFence otherFence;
    unsigned geometryFence = 0;
    bool updatePending = false;
};

ParticleSystemManager* s_Manager = nullptr;

float CurrentDeltaTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Scratch of count elements: on the stack below 2000 bytes, else in temporary memory, freed on exit.
template<class T>
class ScratchArray
{
public:
    explicit ScratchArray(std::size_t count)
        : m_Heap(nullptr)
    {
        const std::size_t bytes = sizeof(T) * count + 15;
        if (bytes < kStackScratchLimit)
            m_Data = reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(m_Stack) + 15) & ~std::uintptr_t(15));
        else
            m_Data = m_Heap = static_cast<T*>(VELTO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(T) * count, 16));
    }
    ~ScratchArray()
    {
        if (m_Heap != nullptr)
            VELTO_FREE(kMemTempAlloc, m_Heap);
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T& operator[](std::size_t i) { return m_Data[i]; }
    T* data() { return m_Data; }

private:
    alignas(16) unsigned char m_Stack[kStackScratchLimit];
    T* m_Data;
    T* m_Heap;
};

void OnParticleSystemTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<ParticleSystem*>(static_cast<Velto::Component*>(receiver))->TransformChanged(data.GetData<int>());
}

// The shape module's mesh sources come with that module; the messages are already routed to it.
// The shape module's source mesh tells its users of changes and of its end.
void OnParticleSystemDidModifyMesh(void* receiver, int, MessageData&)
{
    static_cast<ParticleSystem*>(receiver)->GetShapeModule().DidModifyMeshData();
}

void OnParticleSystemDidDeleteMesh(void* receiver, int, MessageData&)
{
    ParticleSystem* system = static_cast<ParticleSystem*>(receiver);
    system->GetShapeModule().DidDeleteMesh(system);
}

void ParticleSystemCleanupAfterLoad()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

bool CompareJobs(const Job& a, const Job& b)
{
    return static_cast<const ParticleSystem*>(a.userData)->GetParticleCount()
        > static_cast<const ParticleSystem*>(b.userData)->GetParticleCount();
}

void SortAndSchedule(JobFence& fence, Job* jobs, unsigned count, JobPriority priority)
{
    if (count == 0)
        return;
    // Fullest systems first, while the sort stays cheap.
    if (count <= kMaxSortedJobs)
        std::sort(jobs, jobs + count, &CompareJobs);
    ScheduleDifferentJobsConcurrent(fence, jobs, count, priority);
}
} // namespace

void ParticleSystem::InitializeClass()
{
    s_Manager = VELTO_NEW(ParticleSystemManager, kMemParticles)();
    s_Manager->systems.reserve(32);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Register(
        &ParticleSystem::RendererCullingOutputReady);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDParticleSystem, kTransformChanged, &OnParticleSystemTransformChanged, MessageIdentifier::kIntParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDParticleSystem, kDidDeleteMesh, &OnParticleSystemDidDeleteMesh, MessageIdentifier::kNoParameter);
    Velto::GameObject::RegisterMessageHandler(
        kClassIDParticleSystem, kDidModifyMesh, &OnParticleSystemDidModifyMesh, MessageIdentifier::kNoParameter);
    gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemBeginUpdateAll] = &ParticleSystem::BeginUpdateAll;
    gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemEndUpdateAll] = &ParticleSystem::EndUpdateAll;
    GlobalCallbacks::Get().afterLoadCleanup.Register(&ParticleSystemCleanupAfterLoad);
    RenderManager::FrameHooks hooks = RenderManager::GetFrameHooks();
    hooks.syncParticleJobs = &ParticleSystem::SyncJobs;
    RenderManager::SetFrameHooks(hooks);
}

void ParticleSystem::CleanupClass()
{
    RenderManager::FrameHooks hooks = RenderManager::GetFrameHooks();
    if (hooks.syncParticleJobs == &ParticleSystem::SyncJobs)
    {
        hooks.syncParticleJobs = nullptr;
        RenderManager::SetFrameHooks(hooks);
    }
    gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemBeginUpdateAll] = nullptr;
    gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemEndUpdateAll] = nullptr;
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&ParticleSystemCleanupAfterLoad);
    GlobalCallbacks::Get().rendererCullingOutputReady[kRendererParticleSystem].Unregister(
        &ParticleSystem::RendererCullingOutputReady);
    VELTO_DELETE(s_Manager, kMemParticles);
    s_Manager = nullptr;
}

bool ParticleSystem::HasManager()
{
    return s_Manager != nullptr;
}

void ParticleSystem::AddToManager()
{
    if (s_Manager == nullptr || m_ManagerIndex >= 0)
        return;
    m_ManagerIndex = static_cast<int>(s_Manager->systems.size());
    s_Manager->systems.push_back(this);
    const std::uint32_t estimate = std::min(CalculateMaxActiveParticles(), kMaxReservedParticles);
    m_Particles->array_reserve(LimitParticleCount(estimate));
}

void ParticleSystem::RemoveFromManager()
{
    if (s_Manager == nullptr || m_ManagerIndex < 0)
        return;
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    ParticleSystem* last = systems.back();
    systems[m_ManagerIndex] = last;
    last->m_ManagerIndex = m_ManagerIndex;
    systems.pop_back();
    m_ManagerIndex = -1;
}

void ParticleSystem::KeepUpdating()
{
    if (!IsActive())
        return;
    // A playing system goes on as it was, emitting at its rate; only one that was not playing is
    // woken just to move its added particles and let them die.
    if (!m_State.playing)
    {
        m_State.playing = true;
        m_State.stopEmitting = true;
    }
    AddToManager();
}

unsigned ParticleSystem::GetListedSystemCount()
{
    return s_Manager != nullptr ? static_cast<unsigned>(s_Manager->systems.size()) : 0u;
}

ParticleSystem* ParticleSystem::GetListedSystem(unsigned index)
{
    return s_Manager->systems[index];
}

void ParticleSystem::UpdateFunction(void* userData)
{
    ParticleSystem& system = *static_cast<ParticleSystem*>(userData);
    Update1(system, *system.m_Particles, system.m_FrameDelta, false, false, system.m_RayBudget);
}

bool ParticleSystem::SystemWannaRayCast(const ParticleSystem& system)
{
    const CollisionModule& collision = system.m_CollisionModule;
    return collision.GetEnabled() && collision.type == kCollisionWorld && system.m_RayCountdown == 0
        && system.IsActive();
}

bool ParticleSystem::SystemWillRayCast(const ParticleSystem& system)
{
    const CollisionModule& collision = system.m_CollisionModule;
    return system.IsActive() && collision.GetEnabled() && collision.type == kCollisionWorld && system.m_RayBudget > 0;
}

void ParticleSystem::AssignRayBudgets()
{
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    ScratchArray<ParticleSystem*> sharing(systems.size());
    std::size_t sharingCount = 0;
    for (ParticleSystem* system : systems)
    {
        const int quality = system->m_CollisionModule.quality;
        if (quality != system->m_CachedCollisionQuality)
        {
            system->m_RayInterval = quality == 2 ? 4 : 0;
            system->m_CachedCollisionQuality = quality;
            system->m_RayCountdown = system->m_RayInterval;
        }
        system->m_RayBudget = 0;
        if (SystemWannaRayCast(*system))
        {
            if (quality <= 0)
                system->m_RayBudget = static_cast<int>(system->GetParticleCount());
            else
                sharing[sharingCount++] = system;
        }
        if (system->m_RayCountdown == 0)
            system->m_RayCountdown = system->m_RayInterval;
        else
            --system->m_RayCountdown;
    }
    if (sharingCount == 0)
        return;
    QualitySettings* quality = GetQualitySettingsPtr();
    int budget = quality != nullptr ? quality->GetCurrent().particleRaycastBudget : 0;
    const int fairShare = std::max(budget / static_cast<int>(sharingCount), 0);
    for (std::size_t i = 0; i < sharingCount; ++i)
    {
        ParticleSystem& system = *sharing[i];
        system.m_RayBudget = std::min(static_cast<int>(system.GetParticleCount()), fairShare);
        budget = std::max(budget - system.m_RayBudget, 0);
    }
    for (std::size_t i = 0; i < sharingCount; ++i)
    {
        ParticleSystem& system = *sharing[i];
        const int extra = std::min(static_cast<int>(system.GetParticleCount()) - system.m_RayBudget, budget);
        system.m_RayBudget += extra;
        budget -= extra;
    }
}

void ParticleSystem::BeginUpdateAll()
{
    if (s_Manager == nullptr)
        return;
    const float deltaTime = CurrentDeltaTime();
    if (deltaTime == 0.0f)
        return;
    SyncRenderJobs();
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    for (std::size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (!system.IsActive())
        {
            // The last system moves into this slot and is visited next.
            system.RemoveFromManager();
            continue;
        }
        system.m_State.inJobUpdate = true;
        Update0(system, deltaTime, false);
        ++i;
    }
    s_Manager->updatePending = true;
    AssignRayBudgets();

    const std::size_t count = systems.size();
    ScratchArray<Job> collisionJobs(count);
    ScratchArray<Job> otherJobs(count);
    unsigned collisionCount = 0;
    unsigned otherCount = 0;
    for (ParticleSystem* system : systems)
    {
        system->m_FrameDelta = deltaTime;
        const Job job = { &ParticleSystem::UpdateFunction, system };
        if (system->m_CollisionModule.GetEnabled())
            collisionJobs[collisionCount++] = job;
        else
            otherJobs[otherCount++] = job;
    }
    SortAndSchedule(s_Manager->collisionFence, collisionJobs.data(), collisionCount, 1);
    SortAndSchedule(s_Manager->otherFence, otherJobs.data(), otherCount, 0);
    // Collision jobs read physics state that scripts may change later in the frame.
    SyncFence(s_Manager->collisionFence);
}

void ParticleSystem::SyncJobs()
{
    if (s_Manager == nullptr)
        return;
    if (s_Manager->updatePending)
    {
        SyncFence(s_Manager->otherFence);
        if (CurrentDeltaTime() == 0.0f)
            return;
        dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
        for (std::size_t i = 0; i < systems.size(); ++i)
            Update2(*systems[i], false);
        s_Manager->updatePending = false;
    }
    SyncRenderJobs();
}

void ParticleSystem::SyncRenderJobs()
{
    if (s_Manager == nullptr || s_Manager->geometryFence == 0)
        return;
    if (IsGfxDevice())
        GetGfxDevice().WaitOnCPUFence(s_Manager->geometryFence);
    s_Manager->geometryFence = 0;
}

void ParticleSystem::OnGeometryJobsScheduled(unsigned fence)
{
    if (s_Manager != nullptr)
        s_Manager->geometryFence = fence;
}

void ParticleSystem::RendererCullingOutputReady(BaseRenderer** renderers, unsigned count, const Camera* camera)
{
    SyncJobs();
    ParticleSystemGeometryJob::ScheduleJobs(renderers, count, camera);
}

void ParticleSystem::EndUpdateAll()
{
    if (s_Manager == nullptr)
        return;
    SyncJobs();
    dynamic_array<ParticleSystem*>& systems = s_Manager->systems;
    for (std::size_t i = 0; i < systems.size(); ++i)
    {
        ParticleSystem& system = *systems[i];
        if (system.m_CollisionModule.GetEnabled() && system.m_CollisionModule.collisionMessages && system.IsActive())
        {
            CollisionEvents& events = system.m_Particles->collisionEvents;
            events.SwapCollisionEventArrays();
            events.SendCollisionEvents(system);
        }
    }
    for (std::size_t i = 0; i < systems.size();)
    {
        ParticleSystem& system = *systems[i];
        if (system.GetParticleCount() == 0 && system.m_State.playing && system.m_State.stopEmitting)
        {
            system.m_State.playing = false;
            system.RemoveFromManager();
            continue;
        }
        ++i;
    }
}
