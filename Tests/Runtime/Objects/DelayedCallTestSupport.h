#pragma once

#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/TimeSource.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

// Clocks a test sets by hand.
class ManualClock : public TimeSource
{
public:
    double GetFixedTime() const override { return m_Fixed; }
    double GetFrameTime() const override { return m_Frame; }
    double GetActiveTime() const override { return m_InFixedStep ? m_Fixed : m_Frame; }
    int GetFrameCount() const override { return m_FrameCount; }

    double m_Fixed = 0.0;
    double m_Frame = 0.0;
    bool m_InFixedStep = false;
    int m_FrameCount = 0;
};

// A delayed-call manager in its context slot, driven by a manual clock.
class DelayedCallFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        SetTimeSource(&m_Clock);
        m_Manager = VELTO_NEW(DelayedCallManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Manager);
        m_PreviousManager = GetManagerPtrFromContext(kDelayedCallManager);
        SetManagerPtrInContext(kDelayedCallManager, m_Manager);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Manager);
        SetManagerPtrInContext(kDelayedCallManager, m_PreviousManager);
        SetTimeSource(nullptr);
        for (int instanceID : m_Objects)
            DestroySingleObject(Object::IDToPointer(instanceID));
    }

    // A plain object for calls to belong to; destroyed at the end unless a test destroys it.
    Object* MakeTarget()
    {
        Object* object = ProduceTableObject(kClassIDMaterial);
        m_Objects.push_back(object->GetInstanceID());
        return object;
    }

    // The next frame at the given time: the per-frame drain.
    void FrameDrain(double time, int mask = DelayedCallManager::kDelayedCallFrame)
    {
        m_Clock.m_Frame = time;
        ++m_Clock.m_FrameCount;
        m_Manager->Update(mask);
    }

    // A fixed step reaching the given time: the fixed-step drain.
    void FixedDrain(double time)
    {
        m_Clock.m_Fixed = time;
        m_Clock.m_InFixedStep = true;
        m_Manager->Update(DelayedCallManager::kDelayedCallFixedStep);
        m_Clock.m_InFixedStep = false;
    }

    ManualClock m_Clock;
    DelayedCallManager* m_Manager = nullptr;
    Object* m_PreviousManager = nullptr;
    std::vector<int> m_Objects;
};
