#pragma once

#include "Platform/PhysicsKit/PxFoundation.h"
#include "Platform/PhysicsKit/PxTask.h"

// What the engine hands the physics kit: its allocator (the physics memory label), its error
// sink (the engine log), its task dispatcher (the engine's jobs) and the task that marks the end
// of a simulation step.
class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

class ErrorStream : public physx::PxErrorCallback
{
public:
    // Debug and performance warnings are dropped; a debug-info report is also logged as a plain
    // line first; everything else is an error with the kit's file and line.
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    // One engine job per task: it runs the task and then releases it.
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

class CompletionTask : public physx::PxLightCpuTask
{
public:
    void Prepare(physx::PxTaskManager& manager);
    bool IsDone() const { return m_Done; }
    void run() override { m_Done = true; }
    const char* getName() const override { return "Completion Task"; }

private:
    bool m_Done = false;
};

// The error level the engine gives the foundation: everything but debug and performance warnings.
const physx::PxErrorCode::Enum kPhysicsKitErrorLevel = static_cast<physx::PxErrorCode::Enum>(~0x82);
