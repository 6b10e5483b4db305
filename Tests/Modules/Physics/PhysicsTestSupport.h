#pragma once

#include "Modules/Physics/PhysicsManager.h"
#include "Platform/PhysicsKit/PxKitRecording.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

// Starts the physics kit the way the class initialisation does, in the recording mode or on
// Bullet, and stops it again afterwards with the player-loop slots it found; a test that needs
// the manager asks for one.
class PhysicsKitTest : public ::testing::Test
{
protected:
    explicit PhysicsKitTest(physx::PxKitBackend backend = physx::PxKitBackend::kRecording)
        : m_Backend(backend)
    {
    }
    void SetUp() override;
    void TearDown() override;

    // A manager in context slot 9, awake; destroyed by TearDown.
    PhysicsManager& MakeManager();
    // Starts the kit again (after a test changed how it should start).
    void RestartKit();

    physx::PxKitBackend m_Backend;
    PhysicsManager* m_Manager = nullptr;
    PlayerLoopCallbacks m_SavedSlots {};
    bool m_KitWasStarted = false;
    ConsoleCapture m_Console;
};
