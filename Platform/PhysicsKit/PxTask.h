#pragma once

#include "Platform/PhysicsKit/PxMath.h"

// The kit's tasks and the dispatcher that runs them.
namespace physx
{
class PxTaskManager;

class PxBaseTask
{
public:
    virtual ~PxBaseTask() { }
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called by the dispatcher after run().
    virtual void release() = 0;
    virtual void addReference() { }
    virtual void removeReference() { }
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() { }
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher)
        : m_Dispatcher(dispatcher)
    {
    }
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }

private:
    PxCpuDispatcher* m_Dispatcher;
};

// A task that is submitted to its manager's dispatcher when its last reference goes; it then
// releases its continuation.
class PxLightCpuTask : public PxBaseTask
{
public:
    void setContinuation(PxTaskManager& manager, PxBaseTask* continuation);
    void addReference() override { ++m_RefCount; }
    void removeReference() override;
    PxI32 getReference() const { return m_RefCount; }
    PxBaseTask* getContinuation() const { return m_Continuation; }
    void release() override;

protected:
    PxTaskManager* m_TaskManager = nullptr;
    PxBaseTask* m_Continuation = nullptr;
    PxI32 m_RefCount = 0;
};
} // namespace physx
