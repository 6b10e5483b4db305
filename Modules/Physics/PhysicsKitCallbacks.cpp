#include "Modules/Physics/PhysicsKitCallbacks.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
const size_t kPhysicsKitAlignment = 16;
// Kit tasks are scheduled above normal jobs.
const JobPriority kPhysicsKitJobPriority = 1;

void RunPhysicsKitTask(void* userData)
{
    physx::PxBaseTask* task = static_cast<physx::PxBaseTask*>(userData);
    task->run();
    task->release();
}
} // namespace

void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    return VELTO_MALLOC_ALIGNED(kMemPhysics, size, kPhysicsKitAlignment);
}

void NovodexAllocator::deallocate(void* ptr)
{
    VELTO_FREE(kMemPhysics, ptr);
}

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
        return;
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        DebugStringToFile(message, 0, "", 0, kLogModeLog);
    DebugStringToFile(message, 0, file, line, kLogModeError);
}

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    JobFence fence;
    ScheduleJobInternal(fence, &RunPhysicsKitTask, &task, kPhysicsKitJobPriority);
    ClearFenceWithoutSync(fence);
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    return static_cast<physx::PxU32>(GetJobQueueThreadCount());
}

void CompletionTask::Prepare(physx::PxTaskManager& manager)
{
    m_Done = false;
    setContinuation(manager, nullptr);
}
