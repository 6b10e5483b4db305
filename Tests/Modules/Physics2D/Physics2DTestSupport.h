#pragma once

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// Records the 2D collision and trigger messages that reach its game object. It claims the id of a
// table class no test produces.
class Physics2DMessageReceiver : public Velto::Component
{
public:
    enum
    {
        kReceiverClassID = kClassIDLensFlare
    };
    Physics2DMessageReceiver(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kReceiverClassID; }

    struct Received
    {
        std::string message;
        // The other side's collider (triggers: the argument; collisions: the record's other side).
        Object* other;
        // Collisions: the record's flipped flag and its normal as delivered.
        bool flipped;
    };
    std::vector<Received> m_Received;
    std::vector<std::string> Names() const;
    // Runs inside the message delivery, after recording.
    std::function<void(const std::string&)> m_OnMessage;
};

// The world as the module makes it: a manager published as IPhysics2D, the 2D state, settings in
// context slot 16, a time manager with fixed steps of 0.02 s, the 2D message handlers, and game
// objects with bodies and colliders that are destroyed in reverse order at the end.
class Physics2DSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestSceneNode MakeNode(
        const char* name, Velto::Transform* parent = nullptr, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& AddBody(TestSceneNode& node);
    BoxCollider2D& AddBox(TestSceneNode& node, const Vector2f& size = Vector2f(1.0f, 1.0f), bool trigger = false);
    CircleCollider2D& AddCircle(TestSceneNode& node, float radius = 0.5f);
    EdgeCollider2D& AddEdge(TestSceneNode& node);
    // A fresh component of class T on the node, reset and owned by the test; not yet awake.
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        component->Reset();
        m_Components.push_back(component);
        node.gameObject->AddComponentInternal(component);
        return *component;
    }
    Physics2DMessageReceiver& AddReceiver(TestSceneNode& node);
    // Destroys one component made here now (its cleanup and removal from its game object).
    void DestroyComponent(Velto::Component& component);
    // Stops owning a component that the code under test destroyed itself.
    void Forget(Velto::Component* component);
    void Step(int count = 1);

    Physics2DManager* m_Manager = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    Object* m_PreviousSettings = nullptr;
    IPhysics2D* m_PreviousInterface = nullptr;
    PlayerLoopCallbacks m_SavedSlots {};
    std::vector<Velto::Component*> m_Components;
    SceneNodeFactory* m_Nodes = nullptr;
    ConsoleCapture m_Console;
};
