// The constant force: world force, force in the body's frame and torque in degrees, each fixed step.
#include "Modules/Physics2D/ConstantForce2D.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_body.h"

namespace
{
class ConstantForce2DTest : public Physics2DSceneTest
{
protected:
    // A weightless unit box of mass 1 and inertia 1, without drag, turned by degrees.
    Rigidbody2D& MakeFreeBody(TestSceneNode& node, float degrees)
    {
        Rigidbody2D& body = AddBody(node);
        AddBox(node);
        body.SetGravityScale(0.0f);
        body.SetDrag(0.0f);
        body.SetAngularDrag(0.0f);
        body.SetInertia(1.0f);
        body.SetRotation(degrees);
        return body;
    }
};
} // namespace

TEST_F(ConstantForce2DTest, TorqueInDegreesIsAppliedInRadians)
{
    TestSceneNode node = MakeNode("spinner");
    Rigidbody2D& body = MakeFreeBody(node, 0.0f);
    ConstantForce2D& force = Attach<ConstantForce2D>(node);
    force.SetTorque(180.0f);
    force.FixedUpdate();
    Step();
    // One step of dt 0.02 under a torque of pi on inertia 1.
    EXPECT_NEAR(3.14159265f * 0.02f, body.GetBody()->GetAngularVelocity(), 1e-5f);
}

TEST_F(ConstantForce2DTest, RelativeForceTurnsWithTheBody)
{
    TestSceneNode node = MakeNode("turned");
    Rigidbody2D& body = MakeFreeBody(node, 90.0f);
    ConstantForce2D& force = Attach<ConstantForce2D>(node);
    force.SetRelativeForce(Vector2f(1.0f, 0.0f));
    force.FixedUpdate();
    Step();
    const b2Vec2 velocity = body.GetBody()->GetLinearVelocity();
    EXPECT_NEAR(0.0f, velocity.x, 1e-5f);
    EXPECT_GT(velocity.y, 0.0f);
}

TEST_F(ConstantForce2DTest, WithoutRigidbodyNothingHappensAndNonFiniteValuesReset)
{
    TestSceneNode node = MakeNode("alone");
    ConstantForce2D& force = Attach<ConstantForce2D>(node);
    force.SetForce(Vector2f(NAN, 1.0f));
    force.SetTorque(INFINITY);
    force.CheckConsistency();
    EXPECT_EQ(0.0f, force.GetForce().y);
    EXPECT_EQ(0.0f, force.GetTorque());
    force.FixedUpdate();
    EXPECT_TRUE(m_Console.Get().empty());
}
