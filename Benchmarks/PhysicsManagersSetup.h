#pragma once

#include "Modules/Physics/PhysicsManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/TimeManager.h"

// The time manager and an awake physics manager in the manager context, as a scene's physics
// benchmarks need them once their classes are set up; returns the physics manager.
inline PhysicsManager* MakePhysicsManagersForBenchmarks()
{
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, time);
    PhysicsManager* manager = static_cast<PhysicsManager*>(
        Object::Produce(kClassIDPhysicsManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    return manager;
}
