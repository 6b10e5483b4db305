// Rigidbody2D: mass settings, the one-step moves, constraints and the colliders it carries.
#include "Modules/Physics2D/Physics2DState.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/RootMotionData.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_body.h"
#include "box2d/b2_world.h"

#include <cmath>

namespace
{
using Rigidbody2DTest = Physics2DSceneTest;

Quaternionf ZRotation(float degrees)
{
    const float half = 0.5f * degrees * 0.017453292f;
    return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
}

// Sends the animator's root movement to the game object as the animator does.
void SendRootMotion(TestSceneNode& node, RootMotionData& motion)
{
    MessageData data;
    data.SetData(&motion, MessageIdentifier::kRootMotionParameter);
    node.gameObject->SendMessageAny(kAnimatorMoveBuiltin, data);
}

TEST_F(Rigidbody2DTest, MovePositionGivesOneStepOfVelocityThenTheOldOne)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    TestSceneNode node = MakeNode("mover");
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    body.SetVelocity(Vector2f(2.0f, 0.0f));
    body.SetDrag(3.0f);
    body.MovePosition(Vector2f(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(50.0f, body.GetBody()->GetLinearVelocity().x);
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetLinearDamping());
    // While the move is pending, scripts see the velocity they had.
    EXPECT_FLOAT_EQ(2.0f, body.GetVelocity().x);
    Step();
    EXPECT_NEAR(1.0f, body.GetPosition().x, 1e-4f);
    EXPECT_FLOAT_EQ(2.0f, body.GetBody()->GetLinearVelocity().x);
    EXPECT_FLOAT_EQ(3.0f, body.GetBody()->GetLinearDamping());
}

TEST_F(Rigidbody2DTest, MoveRotationTakesTheShortestTurn)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    TestSceneNode node = MakeNode("turner");
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    body.SetRotation(10.0f);
    body.MoveRotation(350.0f);
    EXPECT_NEAR(-20.0f / 0.02f, body.GetBody()->GetAngularVelocity() * 57.29578f, 1e-2f);
    body.SetAngularVelocity(90.0f);
    Step();
    EXPECT_NEAR(-10.0f, body.GetRotation(), 1e-3f);
    EXPECT_NEAR(90.0f, body.GetAngularVelocity(), 1e-3f);
}

TEST_F(Rigidbody2DTest, MassCannotBeSetUnderAutomaticMassAndAutomaticMassFollowsTheColliders)
{
    TestSceneNode node = MakeNode("heavy");
    Rigidbody2D& body = AddBody(node);
    BoxCollider2D& box = AddBox(node, Vector2f(2.0f, 2.0f));
    body.SetMass(5.0f);
    EXPECT_FLOAT_EQ(5.0f, body.GetBody()->GetMass());
    body.SetUseAutoMass(true);
    // Density 1 over an area of 4.
    EXPECT_FLOAT_EQ(4.0f, body.GetMass());
    body.SetMass(9.0f);
    EXPECT_TRUE(m_Console.Contains("Mass cannot be set on the rigid-body when it is using auto-mass."));
    EXPECT_FLOAT_EQ(4.0f, body.GetMass());
    box.SetDensity(2.0f);
    EXPECT_FLOAT_EQ(8.0f, body.GetMass());
    EXPECT_FLOAT_EQ(8.0f, body.GetBody()->GetMass());
}

TEST_F(Rigidbody2DTest, DensityCannotBeSetWithoutAutomaticMass)
{
    TestSceneNode node = MakeNode("dense");
    AddBody(node);
    BoxCollider2D& box = AddBox(node);
    box.SetDensity(3.0f);
    EXPECT_TRUE(m_Console.Contains(
        "Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass."));
    EXPECT_FLOAT_EQ(1.0f, box.GetDensity());
}

TEST_F(Rigidbody2DTest, FreezingPositionMakesWheelJointsAndFreezingRotationNone)
{
    TestSceneNode node = MakeNode("frozen", nullptr, Vector3f(0.0f, 5.0f, 0.0f));
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    const int jointsBefore = GetPhysicsWorld2D()->GetJointCount();
    body.SetConstraints(Rigidbody2D::kFreezeRotation);
    EXPECT_EQ(jointsBefore, GetPhysicsWorld2D()->GetJointCount());
    EXPECT_TRUE(body.GetBody()->IsFixedRotation());
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetInertia());
    body.SetConstraints(Rigidbody2D::kFreezePositionX | Rigidbody2D::kFreezePositionY);
    EXPECT_EQ(jointsBefore + 2, GetPhysicsWorld2D()->GetJointCount());
    Step(20);
    EXPECT_NEAR(5.0f, body.GetPosition().y, 0.01f);
    body.SetConstraints(Rigidbody2D::kFreezePositionX);
    EXPECT_EQ(jointsBefore + 1, GetPhysicsWorld2D()->GetJointCount());
    Step(20);
    // Free along y only: it falls.
    EXPECT_LT(body.GetPosition().y, 4.9f);
    EXPECT_NEAR(0.0f, body.GetPosition().x, 0.01f);
}

TEST_F(Rigidbody2DTest, GravityScaleZeroDoesNotWakeButTwoDoes)
{
    TestSceneNode node = MakeNode("sleepy");
    Rigidbody2D& body = AddBody(node);
    body.SetSleeping(true);
    body.SetGravityScale(0.0f);
    EXPECT_TRUE(body.IsSleeping());
    body.SetGravityScale(2.0f);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Rigidbody2DTest, KinematicSwitchDuringAPendingMoveLeavesTheBodyAtRestAfterTheStep)
{
    TestSceneNode node = MakeNode("switcher");
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    body.SetVelocity(Vector2f(4.0f, 0.0f));
    body.MovePosition(Vector2f(1.0f, 0.0f));
    body.SetIsKinematic(true);
    Step();
    EXPECT_FLOAT_EQ(0.0f, body.GetBody()->GetLinearVelocity().x);
    EXPECT_EQ(b2_kinematicBody, body.GetBody()->GetType());
}

TEST_F(Rigidbody2DTest, ColliderMovesFromTheGroundToANewBodyAndBackWhenItIsRemoved)
{
    TestSceneNode node = MakeNode("carrier");
    BoxCollider2D& box = AddBox(node);
    EXPECT_EQ(GetPhysicsGroundBody2D(), box.GetAttachedBody());
    Rigidbody2D& body = AddBody(node);
    EXPECT_EQ(body.GetBody(), box.GetAttachedBody());
    EXPECT_EQ(&body, box.GetAttachedRigidbody(false));
    std::vector<Collider2D*> attached;
    EXPECT_EQ(1, body.GetAttachedColliders(attached));
    body.Deactivate(Velto::kWillDestroySingleComponentDeactivate);
    EXPECT_EQ(GetPhysicsGroundBody2D(), box.GetAttachedBody());
}

TEST_F(Rigidbody2DTest, CorruptPoseIsResetAtTheOrigin)
{
    TestSceneNode node = MakeNode("broken", nullptr, Vector3f(3.0f, 3.0f, 0.0f));
    Rigidbody2D& body = AddBody(node);
    body.CorrectBodyState();
    EXPECT_FLOAT_EQ(0.0f, body.GetPosition().x);
    EXPECT_FLOAT_EQ(0.0f, body.GetRotation());
}
TEST_F(Rigidbody2DTest, RootMotionMovesAKinematicBodyToTheTargetPoseOnce)
{
    TestSceneNode node = MakeNode("walker", nullptr, Vector3f(1.0f, 0.0f, 0.0f));
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    body.SetIsKinematic(true);
    RootMotionData motion { Vector3f(0.5f, 0.25f, 7.0f), ZRotation(90.0f), 1.0f, false };
    SendRootMotion(node, motion);
    EXPECT_TRUE(motion.didApply);
    EXPECT_NEAR(1.5f, body.GetPosition().x, 1e-5f);
    EXPECT_NEAR(0.25f, body.GetPosition().y, 1e-5f);
    EXPECT_NEAR(90.0f, body.GetRotation(), 1e-3f);
    // A record another handler already applied moves nothing.
    SendRootMotion(node, motion);
    EXPECT_NEAR(1.5f, body.GetPosition().x, 1e-5f);
}

TEST_F(Rigidbody2DTest, RootMotionGivesADynamicBodyTheAnimationsVelocityBlendedByGravityWeight)
{
    struct Case
    {
        float turnDegrees;
        Vector2f velocity;
    };
    // Movement (0.1, 0.2) over a frame of 0.02 s is (5, 10); the vertical part in the body's frame
    // keeps a quarter of its own velocity (0, -3). On a body turned 90 degrees that part is world x.
    const Case cases[] = {
        { 0.0f, Vector2f(5.0f, 0.75f * 10.0f + 0.25f * -3.0f) },
        { 90.0f, Vector2f(0.75f * 5.0f, 10.0f) },
    };
    m_Time->SetDeltaTimeHack(0.02f);
    for (const Case& expected : cases)
    {
        // Apart, so the runners never touch.
        TestSceneNode node = MakeNode("runner", nullptr, Vector3f(expected.turnDegrees, 0.0f, 0.0f));
        node.transform->SetRotation(ZRotation(expected.turnDegrees));
        Rigidbody2D& body = AddBody(node);
        AddBox(node);
        body.SetVelocity(Vector2f(0.0f, -3.0f));
        RootMotionData motion { Vector3f(0.1f, 0.2f, 0.0f), ZRotation(expected.turnDegrees + 30.0f), 0.25f, false };
        SendRootMotion(node, motion);
        EXPECT_TRUE(motion.didApply);
        EXPECT_NEAR(expected.velocity.x, body.GetVelocity().x, 1e-4f) << expected.turnDegrees;
        EXPECT_NEAR(expected.velocity.y, body.GetVelocity().y, 1e-4f) << expected.turnDegrees;
        Step();
        // Only the kept quarter of gravity acted; the body turned to the target.
        EXPECT_NEAR(expected.velocity.y - 0.25f * 9.81f * 0.02f, body.GetVelocity().y, 1e-3f) << expected.turnDegrees;
        EXPECT_NEAR(expected.turnDegrees + 30.0f, body.GetRotation(), 1e-2f) << expected.turnDegrees;
    }
}
} // namespace
