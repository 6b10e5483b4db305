#include "Modules/AI/NavMesh/Crowd.h"
#include "Modules/AI/NavMesh/NavMeshPath.h"
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/OffMeshLink.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/AI/NavMeshComponentTestSupport.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

using NavMeshFixtures::GridTile;

namespace
{
// Agents and links on game objects of the test's own, in a playing world whose frames last 0.1 s.
class NavMeshAgentTest : public NavMeshComponentTest
{
protected:
    // An agent on a new game object at the position, enabled.
    NavMeshAgent& MakeAgent(const Vector3f& position, TestSceneNode* nodeOut = nullptr)
    {
        TestSceneNode node = MakeNode("agent");
        node.transform->SetPosition(position);
        NavMeshAgent& agent = Attach<NavMeshAgent>(node);
        agent.AwakeFromLoad(kDefaultAwakeFromLoad);
        if (nodeOut)
            *nodeOut = node;
        return agent;
    }
    Velto::Transform& TransformOf(const NavMeshAgent& agent)
    {
        return *agent.GetGameObject().QueryComponentTransform();
    }
    void LoadFloor() { ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 10) }))); }
    // Two floors that never link, the second 1 m above the first.
    void LoadTwoFloors()
    {
        ASSERT_EQ(1, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 10, 0.0f) })));
        ASSERT_EQ(2, Manager().LoadData(MakeData({ GridTile(0, 0, 10.0f, 10, 1.0f) })));
    }
    const dtCrowdAgent& Record(const NavMeshAgent& agent)
    {
        return *Manager().GetCrowd()->getAgent(agent.GetCrowdHandle());
    }
    template<typename Done>
    int FramesUntil(Done done, int maxFrames = 400)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done())
                return i;
            Manager().Update();
        }
        return -1;
    }
};

float YawOf(const Velto::Transform& transform)
{
    return QuaternionToEuler(transform.GetRotation(), math::kOrderZXY).y;
}
} // namespace

TEST_F(NavMeshAgentTest, DefaultsAndScaleMakeTheCrowdParameters)
{
    TestSceneNode node = MakeNode("agent");
    NavMeshAgent& agent = Attach<NavMeshAgent>(node);
    EXPECT_FLOAT_EQ(0.5f, agent.GetRadius());
    EXPECT_FLOAT_EQ(3.5f, agent.GetSpeed());
    EXPECT_FLOAT_EQ(8.0f, agent.GetAcceleration());
    EXPECT_FLOAT_EQ(120.0f, agent.GetAngularSpeed());
    EXPECT_FLOAT_EQ(2.0f, agent.GetHeight());
    EXPECT_EQ(50, agent.GetAvoidancePriority());
    EXPECT_EQ(4, agent.GetObstacleAvoidanceType());
    EXPECT_TRUE(agent.GetUpdatePosition() && agent.GetUpdateRotation());

    node.transform->SetLocalScale(Vector3f(2, 1, 3));
    dtCrowdAgentParams params;
    agent.FillAgentParams(params);
    EXPECT_FLOAT_EQ(1.5f, params.radius);
    EXPECT_FLOAT_EQ(2.0f, params.height);
    EXPECT_EQ(49, params.priority);
    EXPECT_EQ(4, params.obstacleAvoidanceType);
    EXPECT_EQ(kCrowdObstacleAvoidance | kCrowdAutoTraverseOffMeshLink | kCrowdAutoBraking | kCrowdAutoRepath,
        params.updateFlags);
    agent.SetObstacleAvoidanceType(0);
    agent.SetAutoBraking(false);
    agent.FillAgentParams(params);
    EXPECT_EQ(kCrowdAutoTraverseOffMeshLink | kCrowdAutoRepath, params.updateFlags);
}

TEST_F(NavMeshAgentTest, SettersKeepValuesInTheirRanges)
{
    TestSceneNode node = MakeNode("agent");
    NavMeshAgent& agent = Attach<NavMeshAgent>(node);
    struct Case
    {
        void (NavMeshAgent::*set)(float);
        float (NavMeshAgent::*get)() const;
        float given, expected;
    };
    const Case cases[] = {
        { &NavMeshAgent::SetSpeed, &NavMeshAgent::GetSpeed, -1.0f, 0.0f },
        { &NavMeshAgent::SetSpeed, &NavMeshAgent::GetSpeed, 2e15f, 1e15f },
        { &NavMeshAgent::SetRadius, &NavMeshAgent::GetRadius, 0.0f, 1e-5f },
        { &NavMeshAgent::SetHeight, &NavMeshAgent::GetHeight, -3.0f, 1e-5f },
        { &NavMeshAgent::SetAcceleration, &NavMeshAgent::GetAcceleration, -2.0f, 0.0f },
        { &NavMeshAgent::SetStoppingDistance, &NavMeshAgent::GetStoppingDistance, 0.25f, 0.25f },
    };
    for (const Case& c : cases)
    {
        (agent.*c.set)(c.given);
        EXPECT_FLOAT_EQ(c.expected, (agent.*c.get)()) << c.given;
    }
    agent.SetAvoidancePriority(120);
    EXPECT_EQ(99, agent.GetAvoidancePriority());
}

TEST_F(NavMeshAgentTest, AnUnplacedAgentRefusesWhatNeedsTheCrowdAndAnswersFromItsTransform)
{
    {
        ConsoleCapture console;
        MakeAgent(Vector3f(5, 0, 5));
        EXPECT_TRUE(console.Logged("Failed to create agent because there is no valid NavMesh"));
    }
    LoadFloor();
    ConsoleCapture console;
    NavMeshAgent& far = MakeAgent(Vector3f(50, 0, 50));
    EXPECT_TRUE(console.Logged("Failed to create agent because it is not close enough to the NavMesh"));
    EXPECT_FALSE(far.IsPlaced());

    EXPECT_FALSE(far.SetDestination(Vector3f(5, 0, 5)));
    EXPECT_TRUE(
        console.Logged("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(std::isinf(far.GetRemainingDistance()));
    // Without a crowd record the end of the path is where the agent stands.
    EXPECT_EQ(Vector3f(50, 0, 50), far.GetEndPositionOfCurrentPath());
    EXPECT_EQ(Vector3f(50, 0, 50), far.GetSteeringTarget());
    EXPECT_EQ(2, far.GetPathStatus());

    // Placed again once it is warped onto the mesh.
    EXPECT_TRUE(far.Warp(Vector3f(5, 0, 5)));
    EXPECT_TRUE(far.IsPlaced());
}

TEST_F(NavMeshAgentTest, APlacedAgentChecksPathsSamplesAndAreaCosts)
{
    LoadFloor();
    NavMeshAgent& agent = MakeAgent(Vector3f(2.5f, 0, 2.5f));
    ASSERT_TRUE(agent.IsPlaced());
    ASSERT_TRUE(agent.SetDestination(Vector3f(8.5f, 0, 8.5f)));
    Manager().Update();
    ASSERT_TRUE(agent.HasPath());

    NavMeshHit hit;
    EXPECT_FALSE(agent.SamplePathPosition(-1, 0.0f, &hit));
    EXPECT_FALSE(hit.hit);
    EXPECT_FLOAT_EQ(0.0f, hit.distance);
    EXPECT_EQ(Vector3f(Record(agent).npos[0], Record(agent).npos[1], Record(agent).npos[2]), hit.position);
    // Along an open path a sample 1 m on reports no wall, at the distance asked.
    EXPECT_FALSE(agent.SamplePathPosition(-1, 1.0f, &hit));
    EXPECT_FLOAT_EQ(1.0f, hit.distance);

    NavMeshPath empty;
    EXPECT_FALSE(agent.SetPath(&empty));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(kCrowdAgentStateIdle, Record(agent).state);

    NavMeshPath path;
    ASSERT_GT(Manager().CalculatePolygonPath(&path, Vector3f(2.5f, 0, 2.5f), Vector3f(7.5f, 0, 2.5f),
                  *Manager().GetCrowd()->getAgentFilter(agent.GetCrowdHandle())),
        0);
    EXPECT_TRUE(agent.SetPath(&path));
    EXPECT_EQ(0, agent.GetPathStatus());

    ConsoleCapture console;
    agent.SetAreaCost(32, 1.0f);
    EXPECT_TRUE(console.Logged("Area index out of bounds"));
    agent.SetAreaCost(3, 4.0f);
    EXPECT_FLOAT_EQ(4.0f, agent.GetAreaCost(3));
}

TEST_F(NavMeshAgentTest, AnAgentWalksToItsDestinationMovingAndTurningItsTransformEveryFrame)
{
    LoadFloor();
    TestSceneNode node;
    NavMeshAgent& agent = MakeAgent(Vector3f(1.5f, 0.5f, 1.5f), &node);
    agent.SetBaseOffset(0.5f);
    ASSERT_TRUE(agent.IsPlaced());
    ASSERT_TRUE(agent.SetDestination(Vector3f(8.5f, 0, 8.5f)));

    float yaw = YawOf(*node.transform);
    const float maxTurn = 120.0f / 360.0f * 6.2831853f * kFrame;
    int frames = 0;
    for (; frames < 300; ++frames)
    {
        Manager().Update();
        const dtCrowdAgent& record = Record(agent);
        const Vector3f position = node.transform->GetPosition();
        ASSERT_NEAR(record.npos[0], position.x, 1e-4f);
        ASSERT_NEAR(record.npos[1] + 0.5f, position.y, 1e-4f);
        ASSERT_NEAR(record.npos[2], position.z, 1e-4f);
        const float newYaw = YawOf(*node.transform);
        float turned = std::fabs(newYaw - yaw);
        turned = std::min(turned, 6.2831853f - turned);
        ASSERT_LE(turned, maxTurn + 1e-4f);
        yaw = newYaw;
        // The agent never hears of its own move: it would forget the remaining distance.
        ASSERT_NE(-1.0f, record.remainingDistance);
        if (std::fabs(position.x - 8.5f) < 1e-3f && std::fabs(position.z - 8.5f) < 1e-3f
            && Magnitude(agent.GetVelocity()) < 1e-3f)
            break;
    }
    EXPECT_LT(frames, 300);
    // Facing the way it walked: north-east.
    EXPECT_NEAR(0.785398f, yaw, 0.05f);

    // Moving the transform from outside moves the agent with it: the message reaches agents.
    node.transform->SetPosition(Vector3f(5.5f, 0.5f, 5.5f));
    EXPECT_NEAR(5.5f, Record(agent).npos[0], 1e-4f);
    EXPECT_FLOAT_EQ(-1.0f, Record(agent).remainingDistance);
}

TEST_F(NavMeshAgentTest, AgentTransformsAreWrittenByOneJobPerTenAgentsUpToSixteen)
{
    const int counts[][2] = { { 1, 1 }, { 9, 1 }, { 10, 2 }, { 25, 3 }, { 150, 16 }, { 1000, 16 } };
    for (const auto& c : counts)
        EXPECT_EQ(c[1], NavMeshManager::CalculateAgentTransformJobCount(c[0])) << c[0];

    LoadFloor();
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 25; ++i)
        agents.push_back(&MakeAgent(Vector3f(0.5f + (i % 5) * 2.0f, 0, 0.5f + (i / 5) * 2.0f)));
    for (NavMeshAgent* agent : agents)
        agent->SetDestination(Vector3f(5, 0, 9.5f));
    Manager().Update();
    EXPECT_EQ(3, Manager().GetLastAgentTransformJobCount());
    for (NavMeshAgent* agent : agents)
        EXPECT_NEAR(Record(*agent).npos[0], TransformOf(*agent).GetPosition().x, 1e-4f);
}

TEST_F(NavMeshAgentTest, LinksConnectOnlyWithBothEndsOutsideTheNotWalkableArea)
{
    LoadFloor();
    TestSceneNode owner = MakeNode("link");
    TestSceneNode start = MakeNode("start"), end = MakeNode("end");
    start.transform->SetPosition(Vector3f(1.5f, 0, 1.5f));
    end.transform->SetPosition(Vector3f(8.5f, 0, 1.5f));

    OffMeshLink& unset = Attach<OffMeshLink>(owner);
    unset.AwakeFromLoad(kDefaultAwakeFromLoad);
    Manager().Update();
    EXPECT_EQ(0u, unset.GetConnectionRef());
    EXPECT_FALSE(unset.GetOccupied());

    OffMeshLink& notWalkable = Attach<OffMeshLink>(owner);
    notWalkable.SetStartTransform(start.transform);
    notWalkable.SetEndTransform(end.transform);
    notWalkable.SetArea(1);
    notWalkable.AwakeFromLoad(kDefaultAwakeFromLoad);
    Manager().Update();
    EXPECT_EQ(0u, notWalkable.GetConnectionRef());

    OffMeshLink& link = Attach<OffMeshLink>(owner);
    link.SetStartTransform(start.transform);
    link.SetEndTransform(end.transform);
    link.AwakeFromLoad(kDefaultAwakeFromLoad);
    Manager().Update();
    const dtRef ref = link.GetConnectionRef();
    ASSERT_NE(0u, ref);
    EXPECT_EQ(1u, Manager().GetInternalNavMesh()->getOffMeshConnection(ref)->direction & 1u);

    // A new direction waits for the rebuild; moving an end without auto-updating keeps the link.
    link.SetBiDirectional(false);
    end.transform->SetPosition(Vector3f(8.5f, 0, 3.5f));
    Manager().Update();
    EXPECT_EQ(ref, link.GetConnectionRef());
    EXPECT_EQ(1u, Manager().GetInternalNavMesh()->getOffMeshConnection(ref)->direction & 1u);
    link.SetArea(1);
    link.SetArea(0);
    ASSERT_NE(0u, link.GetConnectionRef());
    EXPECT_EQ(0u, Manager().GetInternalNavMesh()->getOffMeshConnection(link.GetConnectionRef())->direction & 1u);

    // Unloading the mesh drops the connection.
    Manager().Cleanup();
    EXPECT_EQ(0u, link.GetConnectionRef());
}

TEST_F(NavMeshAgentTest, AnAgentOnALinkKeepsCrossingWhenTheLinkMovesAndIsRebuilt)
{
    LoadTwoFloors();
    TestSceneNode owner = MakeNode("link");
    TestSceneNode start = MakeNode("start"), end = MakeNode("end");
    start.transform->SetPosition(Vector3f(3.0f, 0, 5.0f));
    end.transform->SetPosition(Vector3f(8.0f, 1.0f, 5.0f));
    OffMeshLink& link = Attach<OffMeshLink>(owner);
    link.SetStartTransform(start.transform);
    link.SetEndTransform(end.transform);
    link.SetAutoUpdatePositions(true);
    link.AwakeFromLoad(kDefaultAwakeFromLoad);
    Manager().Update();
    ASSERT_NE(0u, link.GetConnectionRef());

    NavMeshAgent& agent = MakeAgent(Vector3f(1.0f, 0, 5.0f));
    agent.SetSpeed(1.0f);
    ASSERT_TRUE(agent.SetDestination(Vector3f(9.0f, 1.0f, 5.0f)));
    ASSERT_GE(FramesUntil([&] { return agent.IsOnOffMeshLink(); }), 0);
    EXPECT_TRUE(link.GetOccupied());
    OffMeshLinkData data;
    ASSERT_TRUE(agent.GetCurrentOffMeshLinkData(&data));
    EXPECT_EQ(link.GetInstanceID(), data.instanceID);

    const dtRef before = link.GetConnectionRef();
    end.transform->SetPosition(Vector3f(8.0f, 1.0f, 6.0f));
    Manager().Update();
    ASSERT_NE(0u, link.GetConnectionRef());
    EXPECT_NE(before, link.GetConnectionRef());
    EXPECT_TRUE(agent.IsOnOffMeshLink());
    EXPECT_EQ(link.GetConnectionRef(), agent.GetInternalAnimationPolyRef());
    EXPECT_TRUE(link.GetOccupied());

    ASSERT_GE(FramesUntil([&] { return !agent.IsOnOffMeshLink(); }), 0);
    EXPECT_NEAR(1.0f, TransformOf(agent).GetPosition().y, 1e-3f);
    EXPECT_FALSE(link.GetOccupied());
    ASSERT_GE(
        FramesUntil([&] { return Magnitude(TransformOf(agent).GetPosition() - Vector3f(9.0f, 1.0f, 5.0f)) < 0.05f; }),
        0);
}

// A new agent stands its cylinder on the renderer's bounds, bottom to top, whatever the model's
// pivot; without a renderer it takes the default size.
TEST(NavMeshAgentFitTest, ANewAgentSpansItsRenderersBoundsFromTheirBottom)
{
    struct Case
    {
        const char* what;
        bool hasRenderer;
        Vector3f centre, extent;
        float radius, height, baseOffset;
    };
    const Case cases[] = {
        { "a capsule centred on its pivot", true, Vector3f(0, 0, 0), Vector3f(0.5f, 1, 0.5f), 0.5f, 2, 1 },
        { "a model with its pivot at its feet", true, Vector3f(0, 1, 0), Vector3f(0.3f, 1, 0.7f), 0.7f, 2, 0 },
        { "a model hanging below its pivot", true, Vector3f(0, -0.5f, 0), Vector3f(0.2f, 0.5f, 0.2f), 0.2f, 1, 1 },
        { "a model off its axis", true, Vector3f(-1, 0.5f, 0.25f), Vector3f(0.5f, 0.5f, 0.5f), 1.5f, 1, 0 },
        { "no renderer", false, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5f, 2, 0 },
    };
    for (const Case& c : cases)
    {
        RendererTestScene scene;
        Velto::GameObject* gameObject = &scene.MakeGameObject("plain");
        if (c.hasRenderer)
        {
            Mesh& mesh = scene.MakeMesh();
            mesh.SetBounds(AABB(c.centre, c.extent));
            gameObject = &scene.MakeMeshRenderer("fitted", &mesh).GetGameObject();
        }
        NavMeshAgent& agent = scene.Attach<NavMeshAgent>(*gameObject);
        agent.SetBaseOffset(7);
        agent.SmartReset();
        EXPECT_NEAR(c.radius, agent.GetRadius(), 1e-6f) << c.what;
        EXPECT_NEAR(c.height, agent.GetHeight(), 1e-6f) << c.what;
        EXPECT_NEAR(c.baseOffset, agent.GetBaseOffset(), 1e-6f) << c.what;
    }
}
