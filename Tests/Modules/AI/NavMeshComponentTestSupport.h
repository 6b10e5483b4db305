#pragma once

#include "Runtime/Objects/SceneGraph/Component.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <memory>
#include <vector>

class NavMeshObstacle;
class TimeManager;

// Navigation components on game objects of the test's own, in a playing world whose frames last
// kFrame seconds, with the agent's and obstacle's message handlers in the message table.
class NavMeshComponentTest : public NavMeshManagerTest
{
protected:
    static constexpr float kFrame = 0.1f;

    void SetUp() override;
    void TearDown() override;

    // A game object active in the scene, so its behaviours join their managers when awoken.
    TestSceneNode MakeNode(const char* name);
    Velto::Component& AttachComponent(TestSceneNode& node, Velto::Component* component);
    template<class T>
    T& Attach(TestSceneNode& node)
    {
        return static_cast<T&>(
            AttachComponent(node, VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault)));
    }

    // An obstacle on a new game object at the position, awoken (so registered).
    NavMeshObstacle& MakeObstacle(const Vector3f& position, TestSceneNode* nodeOut = nullptr);
    // Moves the obstacle's transform and tells it, as the transform's message does.
    static void MoveObstacle(TestSceneNode& node, NavMeshObstacle& obstacle, const Vector3f& position);

    std::unique_ptr<SceneNodeFactory> m_Nodes;
    std::vector<Velto::Component*> m_Components;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    bool m_WasPlaying = false;
};
