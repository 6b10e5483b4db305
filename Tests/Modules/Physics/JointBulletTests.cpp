#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/SpringJoint.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

// Joints on the simulating kit: a body hanging from the world or from a second body.
class JointBulletTest : public PhysicsSceneTest
{
protected:
    JointBulletTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }

    Rigidbody& AddHangingBody(TestSceneNode& node, const Vector3f& position)
    {
        node = MakeNode("hanging");
        node.transform->SetPosition(position);
        AddSphere(node, 0.25f);
        return AddBody(node);
    }

    // A component the manager destroyed is no longer the fixture's to free.
    void Forget(Velto::Component* component)
    {
        m_Components.erase(std::remove(m_Components.begin(), m_Components.end(), component), m_Components.end());
    }
};

TEST_F(JointBulletTest, AFixedJointToTheWorldHoldsItsBodyAgainstGravity)
{
    TestSceneNode node;
    AddHangingBody(node, Vector3f(0.0f, 5.0f, 0.0f));
    Attach<Velto::FixedJoint>(node);
    for (int step = 0; step < 60; ++step)
        Step();
    EXPECT_NEAR(5.0f, node.transform->GetPosition().y, 0.05f);
}

TEST_F(JointBulletTest, ABrokenJointSendsOnJointBreakAndIsDestroyed)
{
    TestSceneNode node;
    AddHangingBody(node, Vector3f(0.0f, 5.0f, 0.0f));
    PhysicsMessageReceiver& receiver = AddReceiver(node);
    Velto::FixedJoint& joint = Attach<Velto::FixedJoint>(node);
    joint.SetBreakForce(1.0f);
    const int id = joint.GetInstanceID();
    Step();
    Forget(&joint);
    EXPECT_EQ(nullptr, InstanceIDToObject(id));
    const std::vector<std::string> names = receiver.Names();
    EXPECT_EQ(1, static_cast<int>(std::count(names.begin(), names.end(), "OnJointBreak")));
    for (int step = 0; step < 30; ++step)
        Step();
    EXPECT_LT(node.transform->GetPosition().y, 4.0f) << "the body falls once the joint is gone";
}

TEST_F(JointBulletTest, AStrongJointDoesNotBreak)
{
    TestSceneNode node;
    AddHangingBody(node, Vector3f(0.0f, 5.0f, 0.0f));
    PhysicsMessageReceiver& receiver = AddReceiver(node);
    Velto::FixedJoint& joint = Attach<Velto::FixedJoint>(node);
    joint.SetBreakForce(1000.0f);
    for (int step = 0; step < 20; ++step)
        Step();
    EXPECT_TRUE(receiver.Names().empty());
    Vector3f force, torque;
    joint.GetCurrentForces(force, torque);
    EXPECT_NEAR(9.81f, Magnitude(force), 1.0f) << "the joint carries the body's weight";
}

TEST_F(JointBulletTest, ASpringJointKeepsItsBodyWithinTheBand)
{
    TestSceneNode node;
    AddHangingBody(node, Vector3f(0.0f, 5.0f, 0.0f));
    Velto::SpringJoint& spring = Attach<Velto::SpringJoint>(node);
    spring.SetSpring(1000.0f);
    spring.SetDamper(50.0f);
    spring.SetMaxDistance(1.0f);
    for (int step = 0; step < 200; ++step)
        Step();
    const float y = node.transform->GetPosition().y;
    EXPECT_GT(y, 3.5f);
    EXPECT_LT(y, 5.0f);
}

TEST_F(JointBulletTest, AHingeKeepsItsAnchorWhileTheBodySwings)
{
    TestSceneNode node;
    AddHangingBody(node, Vector3f(1.0f, 5.0f, 0.0f));
    Velto::HingeJoint& hinge = Attach<Velto::HingeJoint>(node);
    hinge.SetAxis(Vector3f(0.0f, 0.0f, 1.0f));
    hinge.SetAnchor(Vector3f(-1.0f, 0.0f, 0.0f));
    for (int step = 0; step < 40; ++step)
        Step();
    const Vector3f position = node.transform->GetPosition();
    EXPECT_NEAR(1.0f, Magnitude(position - Vector3f(0.0f, 5.0f, 0.0f)), 0.05f);
    EXPECT_LT(position.y, 4.9f) << "the body swings down about the hinge";
    EXPECT_NEAR(0.0f, position.z, 0.01f);
}

namespace
{
struct HingeSenseCase
{
    const char* what;
    bool motor;
    // The motor's target velocity or the spring's target angle, degrees.
    float value;
    bool limited;
    int steps;
    // The hinge's reading then; the velocity only for a motor without limits.
    float angle;
    float velocity;
};
} // namespace

TEST_F(JointBulletTest, AHingeMotorTurnsItsBodyTheWayItsVelocityReadsAndLimitsAndSpringsKeepTheirSense)
{
    // A door hinged to the world about up, from rest. A motor of 1000 reaches its speed in the
    // first step; limits hold within their contact and a step's travel.
    const HingeSenseCase cases[] = {
        { "motor +90 for 0.5 s", true, 90.0f, false, 25, 45.0f, 90.0f },
        { "motor -90 for 0.5 s", true, -90.0f, false, 25, -45.0f, -90.0f },
        { "motor +90 stops at max 30", true, 90.0f, true, 100, 30.0f, 0.0f },
        { "motor -90 stops at min -20", true, -90.0f, true, 100, -20.0f, 0.0f },
        { "spring pulls to 40", false, 40.0f, false, 100, 40.0f, 0.0f },
        { "spring to -60 stops at min -20", false, -60.0f, true, 100, -20.0f, 0.0f },
    };
    for (const HingeSenseCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSceneNode node = MakeNode("door");
        node.transform->SetPosition(Vector3f(static_cast<float>(&c - cases) * 3.0f, 0.0f, 0.0f));
        AddBox(node, Vector3f(1.0f, 2.0f, 0.2f));
        Rigidbody& body = AddBody(node);
        body.SetUseGravity(false);
        body.SetAngularDrag(0.0f);
        Velto::HingeJoint& hinge = Attach<Velto::HingeJoint>(node);
        hinge.SetAxis(Vector3f(0.0f, 1.0f, 0.0f));
        if (c.motor)
        {
            JointMotor motor;
            motor.targetVelocity = c.value;
            motor.force = 1000.0f;
            hinge.SetMotor(motor);
            hinge.SetUseMotor(true);
        }
        else
        {
            JointSpring spring;
            spring.spring = 50.0f;
            spring.damper = 5.0f;
            spring.targetPosition = c.value;
            hinge.SetSpring(spring);
            hinge.SetUseSpring(true);
        }
        JointLimits limits;
        limits.min = -20.0f;
        limits.max = 30.0f;
        hinge.SetLimits(limits);
        hinge.SetUseLimits(c.limited);
        for (int step = 0; step < c.steps; ++step)
            Step();
        EXPECT_NEAR(c.angle, hinge.GetAngle(), 3.0f);
        if (c.motor && !c.limited)
        {
            EXPECT_NEAR(c.velocity, hinge.GetVelocity(), 2.0f);
        }
        // The body turns the way the hinge reads: about up, by the hinge's angle.
        const Quaternionf q = node.transform->GetRotation();
        EXPECT_NEAR(hinge.GetAngle(), 2.0f * std::atan2(q.y, q.w) * 180.0f / 3.1415927f, 1.0f);
    }
}
