#pragma once

// The input and time managers the input benchmarks drive, made once per program and installed in
// the manager context; the time manager's step is one 60 Hz frame.
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"

struct BenchmarkInputManagers
{
    InputManager* input = nullptr;
    TimeManager* time = nullptr;
};

inline BenchmarkInputManagers& StartBenchmarkInputManagers()
{
    static BenchmarkInputManagers s_Managers;
    if (s_Managers.input != nullptr)
        return s_Managers;
    RegisterClass_GameManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
    Object::InitializeAllClasses();
    s_Managers.input
        = static_cast<InputManager*>(Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
    s_Managers.time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kInputManager, s_Managers.input);
    SetManagerPtrInContext(kTimeManager, s_Managers.time);
    s_Managers.time->SetDeltaTimeHack(0.016f);
    return s_Managers;
}
