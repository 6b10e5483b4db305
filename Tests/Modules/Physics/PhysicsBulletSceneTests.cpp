#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

namespace
{
int CountOf(const std::vector<std::string>& names, const char* name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}
} // namespace

// The whole road on the simulating kit: bodies fall through the manager's fixed step, their
// poses reach their transforms and their touches reach the receivers as messages.
class PhysicsBulletSceneTest : public PhysicsSceneTest
{
protected:
    PhysicsBulletSceneTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
};

TEST_F(PhysicsBulletSceneTest, ABallFallsOntoTheGroundComesToRestAndReportsItsTouch)
{
    TestSceneNode ground = MakeNode("ground");
    ground.transform->SetPosition(Vector3f(0.0f, -10.0f, 0.0f));
    AddSphere(ground, 10.0f);
    TestSceneNode ball = MakeNode("ball");
    ball.transform->SetPosition(Vector3f(0.0f, 2.0f, 0.0f));
    PhysicsMessageReceiver& receiver = AddReceiver(ball, 0x2);
    AddSphere(ball, 0.5f);
    AddBody(ball);
    for (int step = 0; step < 150; ++step)
        Step();
    EXPECT_NEAR(0.5f, ball.transform->GetPosition().y, 0.1f);
    EXPECT_EQ(1, CountOf(receiver.Names(), "OnCollisionEnter"));
    EXPECT_EQ(0, CountOf(receiver.Names(), "OnCollisionExit"));
    EXPECT_EQ(0, CountOf(receiver.Names(), "OnCollisionStay")) << "nobody asked for stay reports";
}

TEST_F(PhysicsBulletSceneTest, ABallFallsThroughATriggerEnteringAndLeavingIt)
{
    TestSceneNode zone = MakeNode("zone");
    PhysicsMessageReceiver& zoneReceiver = AddReceiver(zone);
    AddSphere(zone, 1.0f, true);
    TestSceneNode ball = MakeNode("ball");
    ball.transform->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
    PhysicsMessageReceiver& ballReceiver = AddReceiver(ball);
    AddSphere(ball, 0.25f);
    AddBody(ball);
    for (int step = 0; step < 80; ++step)
        Step();
    EXPECT_LT(ball.transform->GetPosition().y, -3.0f) << "the trigger does not stop the ball";
    EXPECT_EQ((std::vector<std::string> { "OnTriggerEnter", "OnTriggerExit" }), zoneReceiver.Names());
    EXPECT_EQ((std::vector<std::string> { "OnTriggerEnter", "OnTriggerExit" }), ballReceiver.Names());
}

TEST_F(PhysicsBulletSceneTest, AKinematicBodyMovedByMovePositionReachesTheTargetInTheNextStep)
{
    TestSceneNode node = MakeNode("platform");
    AddSphere(node, 0.5f);
    Rigidbody& body = AddBody(node);
    body.SetIsKinematic(true);
    body.MovePosition(Vector3f(3.0f, 1.0f, 0.0f));
    Step();
    EXPECT_NEAR(3.0f, node.transform->GetPosition().x, 1e-4f);
    EXPECT_NEAR(1.0f, node.transform->GetPosition().y, 1e-4f);
}

TEST_F(PhysicsBulletSceneTest, AVelocityChangeOnAHeavyBodyChangesItsVelocityByTheGivenAmount)
{
    TestSceneNode node = MakeNode("puck");
    AddSphere(node, 0.5f);
    Rigidbody& body = AddBody(node);
    body.SetUseGravity(false);
    body.SetDrag(0.0f);
    body.SetMass(2.0f);
    body.AddForce(Vector3f(1.0f, 0.0f, 0.0f), Rigidbody::kVelocityChange);
    Step();
    EXPECT_NEAR(1.0f, body.GetVelocity().x, 1e-3f);
    EXPECT_NEAR(0.0f, body.GetVelocity().y, 1e-4f) << "no gravity";
    EXPECT_NEAR(0.02f, node.transform->GetPosition().x, 1e-3f);
}

TEST_F(PhysicsBulletSceneTest, ContinuousModesStopASmallFastBallAtAThinStaticWall)
{
    // A wall 0.1 m thick at x = 0 and, in lanes 1 m apart, balls 0.1 m across shot at it from
    // x = -1 at every speed in every mode, all in one simulation. At 15 m/s a ball moves 0.3 m a
    // step, more than ball and wall together, so discrete detection may let any of them through.
    TestSceneNode wall = MakeNode("wall");
    AddBox(wall, Vector3f(0.1f, 1.0f, 40.0f));
    const float speeds[] = { 15.0f, 30.0f, 60.0f, 120.0f, 200.0f, 300.0f };
    const int modes[] = { 0, 1, 2 };
    struct Lane
    {
        float speed;
        int mode;
        Velto::Transform* transform;
    };
    std::vector<Lane> lanes;
    for (int mode : modes)
    {
        for (float speed : speeds)
        {
            TestSceneNode ball = MakeNode("ball");
            ball.transform->SetPosition(Vector3f(-1.0f, 0.0f, -18.0f + static_cast<float>(lanes.size())));
            AddSphere(ball, 0.05f);
            Rigidbody& body = AddBody(ball);
            body.SetUseGravity(false);
            body.SetCollisionDetectionMode(mode);
            body.SetVelocity(Vector3f(speed, 0.0f, 0.0f));
            lanes.push_back(Lane { speed, mode, ball.transform });
        }
    }
    for (int step = 0; step < 20; ++step)
        Step();
    for (const Lane& lane : lanes)
    {
        const float x = lane.transform->GetPosition().x;
        if (lane.mode != 0)
        {
            // Stopped at the wall's near face (-0.05), touching it or a little way back.
            EXPECT_TRUE(x < -0.05f && x > -0.5f)
                << "mode " << lane.mode << " at " << lane.speed << " m/s ended at " << x;
        }
    }
}

namespace
{
float ImpactSpeedReportedTo(const PhysicsMessageReceiver& receiver)
{
    for (const PhysicsMessageReceiver::Received& seen : receiver.m_Received)
    {
        if (seen.message == "OnCollisionEnter")
            return Magnitude(seen.relativeVelocity);
    }
    return -1.0f;
}
} // namespace

TEST_F(PhysicsBulletSceneTest, ATouchReportsTheVelocityAtImpactNotTheOneTheSolverLeft)
{
    // Balls without gravity shot at a wall from gaps that put the first contact at every point of
    // a step: the solver meets some contacts a step early, while a gap remains, and stops the
    // ball there; the report still carries the speed the ball came in with.
    // The wall is thick enough that no ball passes it within a step.
    TestSceneNode wall = MakeNode("wall");
    AddBox(wall, Vector3f(1.0f, 1.0f, 40.0f));
    const float speeds[] = { 1.0f, 4.0f, 9.81f, 20.0f };
    struct Lane
    {
        float speed;
        float gap;
        PhysicsMessageReceiver* receiver;
    };
    std::vector<Lane> lanes;
    for (float speed : speeds)
    {
        for (int phase = 0; phase < 5; ++phase)
        {
            const float gap = 0.5f + speed * 0.02f * static_cast<float>(phase) / 5.0f;
            TestSceneNode ball = MakeNode("ball");
            ball.transform->SetPosition(Vector3f(-0.5f - 0.1f - gap, 0.0f, -18.0f + static_cast<float>(lanes.size())));
            PhysicsMessageReceiver& receiver = AddReceiver(ball, 0x2);
            AddSphere(ball, 0.1f);
            Rigidbody& body = AddBody(ball);
            body.SetUseGravity(false);
            body.SetDrag(0.0f);
            body.SetVelocity(Vector3f(speed, 0.0f, 0.0f));
            lanes.push_back(Lane { speed, gap, &receiver });
        }
    }
    for (int step = 0; step < 40; ++step)
        Step();
    for (const Lane& lane : lanes)
        EXPECT_NEAR(lane.speed, ImpactSpeedReportedTo(*lane.receiver), 1e-3f * lane.speed)
            << lane.speed << " m/s from a gap of " << lane.gap;
}

TEST_F(PhysicsBulletSceneTest, ABallFallingOntoTheGroundReportsItsFallingSpeed)
{
    // From 4.905 m a ball falls for 1 s and meets the ground at 9.81 m/s; the fixed step's
    // velocities move in steps of 9.81 * 0.02 m/s, so the speed reported lies within one of them.
    TestSceneNode ground = MakeNode("ground");
    ground.transform->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    AddBox(ground, Vector3f(20.0f, 1.0f, 20.0f));
    TestSceneNode ball = MakeNode("ball");
    ball.transform->SetPosition(Vector3f(0.0f, 0.5f + 4.905f, 0.0f));
    PhysicsMessageReceiver& receiver = AddReceiver(ball, 0x2);
    AddSphere(ball, 0.5f);
    Rigidbody& body = AddBody(ball);
    body.SetDrag(0.0f);
    for (int step = 0; step < 70; ++step)
        Step();
    EXPECT_NEAR(9.81f, ImpactSpeedReportedTo(receiver), 9.81f * 0.02f);
    EXPECT_LT(Magnitude(body.GetVelocity()), 1.0f) << "the ball was stopped by the ground";
}
