#pragma once

#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class IPhysics;
class TimeManager;

// Particle systems on game objects of the test's own, in a playing world, with an update list of
// the test's own in place of any the process had.
class ParticleSystemTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A system on a new active game object, not yet awoken: tests set it up, then Play it.
    ParticleSystem& MakeSystem(const char* name = "system");
    TestSceneNode& NodeOf(const ParticleSystem& system);
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        return static_cast<T&>(
            AttachComponent(node, VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault)));
    }
    Velto::Component& AttachComponent(TestSceneNode& node, Velto::Component* component);

    // One frame of the player loop's particle slots with this delta time.
    void RunFrame(float deltaTime);
    void SetDeltaTime(float deltaTime);
    void SetCurrentTime(double time);

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<TestSceneNode> m_SystemNodes;
    std::vector<Velto::Component*> m_Components;
    TimeManager* m_Time = nullptr;
    float m_Delta = 0.1f;

private:
    Object* m_PreviousTime = nullptr;
    bool m_WasPlaying = false;
    bool m_HadManager = false;
    PlayerLoopCallbacks m_SavedSlots;
};

// Physics taken away (the stripped-module case) and given back after; the once-per-run gravity
// warning may show again inside.
class StrippedPhysicsScope
{
public:
    StrippedPhysicsScope();
    ~StrippedPhysicsScope();
    StrippedPhysicsScope(const StrippedPhysicsScope&) = delete;
    StrippedPhysicsScope& operator=(const StrippedPhysicsScope&) = delete;

private:
    IPhysics* m_Saved;
};

// A system that emits nothing by itself: no rate, no bursts, lifetime 1 s, speed 0.
void MakeQuiet(ParticleSystem& system);
