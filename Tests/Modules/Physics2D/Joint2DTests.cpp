// The 2D joints: the base's connection, break list and breaking, automatic anchors, and what each
// joint type hands the library.
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/RelativeJoint2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Physics2D/TargetJoint2D.h"
#include "Modules/Physics2D/WheelJoint2D.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include "box2d/b2_body.h"
#include "box2d/b2_joint.h"
#include "box2d/b2_mouse_joint.h"
#include "box2d/b2_revolute_joint.h"

#include <limits>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();

class Joint2DTest : public Physics2DSceneTest
{
protected:
    // A dynamic unit box at position.
    Rigidbody2D& MakeBody(TestSceneNode& node)
    {
        Rigidbody2D& body = AddBody(node);
        AddBox(node);
        return body;
    }
    template<class T>
    T& AddJoint(TestSceneNode& node, Rigidbody2D* connected = nullptr)
    {
        T& joint = Attach<T>(node);
        if (connected != nullptr)
            joint.SetConnectedBody(PPtr<Rigidbody2D>(connected));
        joint.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return joint;
    }
};
} // namespace

TEST_F(Joint2DTest, JointConnectedToItsOwnBodyWarnsAndMakesNoLibraryJoint)
{
    TestSceneNode node = MakeNode("self");
    Rigidbody2D& body = MakeBody(node);
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(node, &body);
    EXPECT_EQ(nullptr, hinge.GetJoint());
    EXPECT_TRUE(m_Console.Contains("Cannot create 2D joint on 'self' as it connects to itself.\n"));
}

TEST_F(Joint2DTest, OnlyAFiniteBreakLimitPutsTheJointInTheBreakList)
{
    TestSceneNode node = MakeNode("breakable");
    MakeBody(node);
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(node);
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_FALSE(hinge.GetBreakNode().IsInList());
    hinge.SetBreakTorque(5.0f);
    EXPECT_TRUE(hinge.GetBreakNode().IsInList());
    hinge.SetBreakTorque(kInfinity);
    EXPECT_FALSE(hinge.GetBreakNode().IsInList());
    hinge.SetBreakForce(-3.0f);
    EXPECT_EQ(0.0f, hinge.GetBreakForce());
    EXPECT_TRUE(hinge.GetBreakNode().IsInList());
}

TEST(Joint2DBreakRule, ForceLengthOrSignedTorqueAboveTheLimitBreaks)
{
    struct Case
    {
        float breakForce;
        float breakTorque;
        Vector2f force;
        float torque;
        bool breaks;
    } cases[] = {
        { kInfinity, 5.0f, Vector2f(100.0f, 0.0f), -8.0f, false },
        { kInfinity, 5.0f, Vector2f(0.0f, 0.0f), 8.0f, true },
        { 5.0f, kInfinity, Vector2f(3.0f, 4.0f), 0.0f, false },
        { 5.0f, kInfinity, Vector2f(3.0f, 4.1f), 0.0f, true },
        { kInfinity, kInfinity, Vector2f(1e30f, 0.0f), 1e30f, false },
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.breaks, Joint2D::BreaksUnder(test.breakForce, test.breakTorque, test.force, test.torque))
            << test.breakForce << " " << test.breakTorque << " " << test.torque;
}

TEST_F(Joint2DTest, BrokenJointTellsItsGameObjectAndIsDestroyed)
{
    // Each hinge alone holds a body of mass 1 against gravity: a reaction of about 9.81.
    TestSceneNode hanging = MakeNode("hanging");
    TestSceneNode held = MakeNode("held", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    MakeBody(hanging);
    MakeBody(held);
    Physics2DMessageReceiver& receiver = AddReceiver(hanging);
    Physics2DMessageReceiver& heldReceiver = AddReceiver(held);
    HingeJoint2D& weak = AddJoint<HingeJoint2D>(hanging);
    weak.SetBreakForce(2.0f);
    HingeJoint2D& strong = AddJoint<HingeJoint2D>(held);
    strong.SetBreakForce(50.0f);
    const int weakID = weak.GetInstanceID();
    Step();
    ASSERT_EQ(1u, receiver.m_Received.size());
    EXPECT_EQ("OnJointBreak2D", receiver.m_Received[0].message);
    EXPECT_EQ(static_cast<Object*>(&weak), receiver.m_Received[0].other);
    EXPECT_EQ(nullptr, Object::IDToPointer(weakID));
    Forget(&weak);
    EXPECT_TRUE(heldReceiver.m_Received.empty());
    EXPECT_NE(nullptr, strong.GetJoint());
}

// A script answering the break may destroy the joint that would be checked next, or take another
// out of the break list: the walk skips both.
TEST_F(Joint2DTest, JointsLeavingTheBreakListDuringABreakMessageAreNotVisited)
{
    TestSceneNode first = MakeNode("first");
    TestSceneNode second = MakeNode("second", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    TestSceneNode third = MakeNode("third", nullptr, Vector3f(10.0f, 0.0f, 0.0f));
    MakeBody(first);
    MakeBody(second);
    MakeBody(third);
    Physics2DMessageReceiver& firstReceiver = AddReceiver(first);
    Physics2DMessageReceiver& secondReceiver = AddReceiver(second);
    Physics2DMessageReceiver& thirdReceiver = AddReceiver(third);
    HingeJoint2D& firstJoint = AddJoint<HingeJoint2D>(first);
    HingeJoint2D& secondJoint = AddJoint<HingeJoint2D>(second);
    HingeJoint2D& thirdJoint = AddJoint<HingeJoint2D>(third);
    firstJoint.SetBreakForce(1.0f);
    secondJoint.SetBreakForce(1.0f);
    thirdJoint.SetBreakForce(1.0f);
    firstReceiver.m_OnMessage = [&](const std::string&)
    {
        DestroyComponent(secondJoint);
        thirdJoint.SetBreakForce(kInfinity);
    };
    const int firstID = firstJoint.GetInstanceID();
    Step();
    EXPECT_EQ(1u, firstReceiver.m_Received.size());
    EXPECT_TRUE(secondReceiver.m_Received.empty());
    EXPECT_TRUE(thirdReceiver.m_Received.empty());
    EXPECT_EQ(nullptr, Object::IDToPointer(firstID));
    Forget(&firstJoint);
    EXPECT_NE(nullptr, thirdJoint.GetJoint());
}

TEST_F(Joint2DTest, AutomaticConnectedAnchorWithoutBodyIsTheOwnAnchorInTheWorld)
{
    TestSceneNode node = MakeNode("pinned", nullptr, Vector3f(3.0f, 4.0f, 0.0f));
    MakeBody(node);
    HingeJoint2D& hinge = Attach<HingeJoint2D>(node);
    hinge.SetAnchor(Vector2f(1.0f, 0.0f));
    hinge.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    ASSERT_NE(nullptr, hinge.GetJoint());
    EXPECT_FLOAT_EQ(4.0f, hinge.GetConnectedAnchor().x);
    EXPECT_FLOAT_EQ(4.0f, hinge.GetConnectedAnchor().y);
}

TEST_F(Joint2DTest, HingeLimitsReachTheLibraryInOrderAndInRadians)
{
    TestSceneNode node = MakeNode("hinge");
    MakeBody(node);
    HingeJoint2D& hinge = AddJoint<HingeJoint2D>(node);
    JointAngleLimits2D limits;
    limits.m_LowerAngle = 30.0f;
    limits.m_UpperAngle = -10.0f;
    hinge.SetLimits(limits);
    hinge.ReCreate(false);
    const b2RevoluteJoint* joint = static_cast<const b2RevoluteJoint*>(hinge.GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_TRUE(joint->IsLimitEnabled());
    EXPECT_NEAR(-10.0f * 0.017453292f, joint->GetLowerLimit(), 1e-6f);
    EXPECT_NEAR(30.0f * 0.017453292f, joint->GetUpperLimit(), 1e-6f);
    EXPECT_FLOAT_EQ(30.0f, hinge.GetLimits().m_LowerAngle);
}

TEST_F(Joint2DTest, SliderTakesItsAngleFromTheAnchors)
{
    TestSceneNode own = MakeNode("slider");
    TestSceneNode other = MakeNode("rail", nullptr, Vector3f(1.0f, 1.0f, 0.0f));
    MakeBody(own);
    Rigidbody2D& rail = MakeBody(other);
    SliderJoint2D& slider = AddJoint<SliderJoint2D>(own, &rail);
    ASSERT_NE(nullptr, slider.GetJoint());
    EXPECT_NEAR(45.0f, slider.GetAngle(), 1e-4f);
}

namespace
{
// The slider fields an older file holds, under the class version it was written with.
struct StoredSliderJoint2D
{
    DECLARE_SERIALIZE(SliderJoint2D)
    int version = 4;
    bool m_AutoConfigureAngle = true;
    float m_Angle = 0.0f;
    JointMotor2D m_Motor;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(m_AutoConfigureAngle, "m_AutoConfigureAngle");
        transfer.Align();
        transfer.Transfer(m_Angle, "m_Angle");
        transfer.Transfer(m_Motor, "m_Motor");
    }
};
} // namespace

TEST_F(Joint2DTest, OlderSliderDataConvertsItsAxisAngleAndMotorSpeed)
{
    struct Case
    {
        int version;
        float angle;
        bool autoConfigureAngle;
        float motorSpeed;
    };
    // Version 1 measured the axis from the vertical; versions 2 and 3 stored the speed in degrees
    // and set the angle by hand.
    const Case cases[] = {
        { 1, 30.0f, true, 180.0f },
        { 2, 120.0f, false, 3.14159265f },
        { 3, 120.0f, false, 3.14159265f },
        { 4, 120.0f, true, 180.0f },
    };
    TestSceneNode node = MakeNode("old slider");
    for (const Case& expected : cases)
    {
        SliderJoint2D& slider = Attach<SliderJoint2D>(node);
        StoredSliderJoint2D stored;
        stored.version = expected.version;
        stored.m_Angle = 120.0f;
        stored.m_Motor.m_MotorSpeed = 180.0f;
        ReadThroughTypeTree(stored, slider);
        slider.CheckConsistency();
        EXPECT_NEAR(expected.angle, slider.GetAngle(), 1e-4f) << "version " << expected.version;
        EXPECT_EQ(expected.autoConfigureAngle, slider.GetAutoConfigureAngle()) << "version " << expected.version;
        EXPECT_NEAR(expected.motorSpeed, slider.GetMotor().m_MotorSpeed, 1e-5f) << "version " << expected.version;
    }
}

TEST_F(Joint2DTest, WheelWithoutConnectedBodyMakesNoLibraryJoint)
{
    TestSceneNode own = MakeNode("wheel");
    TestSceneNode car = MakeNode("car", nullptr, Vector3f(0.0f, 2.0f, 0.0f));
    MakeBody(own);
    Rigidbody2D& body = MakeBody(car);
    WheelJoint2D& alone = AddJoint<WheelJoint2D>(own);
    EXPECT_EQ(nullptr, alone.GetJoint());
    WheelJoint2D& mounted = AddJoint<WheelJoint2D>(own, &body);
    EXPECT_NE(nullptr, mounted.GetJoint());
}

TEST_F(Joint2DTest, DistanceIsMeasuredAndTheRopeReplacesTheRod)
{
    TestSceneNode own = MakeNode("end");
    TestSceneNode other = MakeNode("other end", nullptr, Vector3f(3.0f, 0.0f, 0.0f));
    MakeBody(own);
    Rigidbody2D& body = MakeBody(other);
    DistanceJoint2D& distance = AddJoint<DistanceJoint2D>(own, &body);
    ASSERT_NE(nullptr, distance.GetJoint());
    EXPECT_NEAR(3.0f, distance.GetDistance(), 1e-5f);
    EXPECT_EQ(e_distanceJoint, distance.GetJoint()->GetType());
    distance.SetMaxDistanceOnly(true);
    ASSERT_NE(nullptr, distance.GetJoint());
    EXPECT_EQ(e_ropeJoint, distance.GetJoint()->GetType());
}

TEST_F(Joint2DTest, RelativeJointStoresTheBodiesOffsetWhenMade)
{
    TestSceneNode own = MakeNode("leader");
    TestSceneNode other = MakeNode("follower", nullptr, Vector3f(2.0f, 0.0f, 0.0f));
    MakeBody(own);
    Rigidbody2D& follower = MakeBody(other);
    follower.SetRotation(90.0f);
    RelativeJoint2D& relative = AddJoint<RelativeJoint2D>(own, &follower);
    ASSERT_NE(nullptr, relative.GetJoint());
    EXPECT_NEAR(2.0f, relative.GetStoredLinearOffset().x, 1e-5f);
    EXPECT_NEAR(0.0f, relative.GetStoredLinearOffset().y, 1e-5f);
    EXPECT_NEAR(1.5708f, relative.GetStoredAngularOffset(), 1e-4f);
    relative.SetAngularOffset(90.0f);
    EXPECT_FLOAT_EQ(90.0f, relative.GetStoredAngularOffset());
    EXPECT_NEAR(90.0f, relative.GetAngularOffset(), 1e-4f);
}

TEST_F(Joint2DTest, TargetJointPullsItsScaledAnchorAndRefusesAConnectedBody)
{
    TestSceneNode node = MakeNode("dragged");
    node.transform->SetLocalScale(Vector3f(2.0f, 2.0f, 1.0f));
    MakeBody(node);
    TargetJoint2D& target = Attach<TargetJoint2D>(node);
    target.SetAnchor(Vector2f(1.0f, 0.0f));
    target.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    b2MouseJoint* joint = static_cast<b2MouseJoint*>(target.GetJoint());
    ASSERT_NE(nullptr, joint);
    EXPECT_NEAR(2.0f, joint->GetAnchorB().x, 1e-5f);
    EXPECT_NEAR(0.0f, joint->GetAnchorB().y, 1e-5f);
    EXPECT_EQ(GetPhysicsGroundBody2D(), joint->GetBodyA());
    target.SetConnectedBody(PPtr<Rigidbody2D>());
    EXPECT_TRUE(m_Console.Contains("The connected body for the 'TargetJoint2D' type cannot be set."));
}
