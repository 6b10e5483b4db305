#pragma once

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/MeshCollider.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/PhysicsKit/PxKitRecording.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <functional>
#include <string>
#include <vector>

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

// Records the physics messages that reach its game object, and claims the supported-messages
// bits a test gives it. It uses the id of a table class no test produces.
class PhysicsMessageReceiver : public Velto::Component
{
public:
    enum
    {
        kReceiverClassID = kClassIDAudioBehaviour
    };
    PhysicsMessageReceiver(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kReceiverClassID; }
    int CalculateSupportedMessages() override { return m_Mask; }

    struct Received
    {
        std::string message;
        Object* payload;
        // For collisions: the record as the message arrived.
        int status;
        int reversed;
        size_t contacts;
        Vector3f impulse;
        Vector3f relativeVelocity;
    };
    std::vector<Received> m_Received;
    std::vector<std::string> Names() const;
    int m_Mask = 0;
    // "OnTransformChanged" is recorded only when a test asks for it.
    bool m_RecordTransformChanges = false;
    // Called after each recorded message, as a script's handler would run.
    std::function<void(const std::string&)> m_OnMessage;
};

// A kit (recording or Bullet), a manager, a time manager, the physics message handlers, and game
// objects with colliders, bodies and receivers that are destroyed in reverse order at the end.
class PhysicsSceneTest : public PhysicsKitTest
{
protected:
    explicit PhysicsSceneTest(physx::PxKitBackend backend = physx::PxKitBackend::kRecording)
        : PhysicsKitTest(backend)
    {
    }
    void SetUp() override;
    void TearDown() override;

    TestSceneNode MakeNode(const char* name, Velto::Transform* parent = nullptr);
    SphereCollider& AddSphere(TestSceneNode& node, float radius = 0.5f, bool trigger = false);
    BoxCollider& AddBox(TestSceneNode& node, const Vector3f& size = Vector3f(1.0f, 1.0f, 1.0f));
    CapsuleCollider& AddCapsule(TestSceneNode& node, float radius = 0.5f, float height = 1.0f, int direction = 1);
    Rigidbody& AddBody(TestSceneNode& node);
    MeshCollider& AddMeshCollider(TestSceneNode& node, Mesh* mesh, bool convex = false);
    // Any component class, made directly and destroyed with the others.
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        node.gameObject->AddComponentInternal(component);
        return *component;
    }
    PhysicsMessageReceiver& AddReceiver(TestSceneNode& node, int mask = 0);
    // Steps once through the manager's fixed update.
    void Step();

    PhysicsManager* m_PhysicsManager = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    std::vector<Velto::Component*> m_Components;
    SceneNodeFactory* m_Nodes = nullptr;
};
