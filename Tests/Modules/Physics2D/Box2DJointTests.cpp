// The joints the engine needs of the vendored 2D physics library beyond its 2.4 form: the rope
// joint, frequency-and-damping springs, limit states and the mouse joint's anchor from its
// definition; and open chains that collide on both sides.
#include "box2d/b2_body.h"
#include "box2d/b2_chain_shape.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_distance_joint.h"
#include "box2d/b2_fixture.h"
#include "box2d/b2_mouse_joint.h"
#include "box2d/b2_polygon_shape.h"
#include "box2d/b2_prismatic_joint.h"
#include "box2d/b2_revolute_joint.h"
#include "box2d/b2_rope_joint.h"
#include "box2d/b2_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace
{
class Box2DJointTest : public ::testing::Test
{
protected:
    Box2DJointTest()
        : m_World(std::make_unique<b2World>(b2Vec2(0.0f, -10.0f)))
    {
        b2BodyDef def;
        m_Ground = m_World->CreateBody(&def);
    }

    b2Body* AddBall(const b2Vec2& position, float radius = 0.25f)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = position;
        b2Body* body = m_World->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = radius;
        body->CreateFixture(&circle, 1.0f);
        return body;
    }

    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_World->Step(1.0f / 60.0f, 8, 3);
        }
    }

    std::unique_ptr<b2World> m_World;
    b2Body* m_Ground;
};

TEST_F(Box2DJointTest, RopeOfLengthTwoNeverStretchesPastItYetGoesSlack)
{
    // The ball starts 1 unit below the anchor: the rope is slack, so it falls freely at first.
    b2Body* ball = AddBall(b2Vec2(0.0f, -1.0f));
    b2RopeJointDef def;
    def.bodyA = m_Ground;
    def.bodyB = ball;
    def.localAnchorA.Set(0.0f, 0.0f);
    def.localAnchorB.Set(0.0f, 0.0f);
    def.maxLength = 2.0f;
    b2RopeJoint* rope = static_cast<b2RopeJoint*>(m_World->CreateJoint(&def));
    Step(1);
    EXPECT_EQ(e_inactiveLimit, rope->GetLimitState());
    EXPECT_LT(ball->GetLinearVelocity().y, -0.1f);
    ball->ApplyLinearImpulseToCenter(b2Vec2(3.0f, 0.0f), true);
    float longest = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        Step(1);
        longest = std::max(longest, ball->GetPosition().Length());
    }
    EXPECT_LE(longest, 2.0f + 2.0f * b2_linearSlop);
    EXPECT_GT(longest, 1.9f);
    EXPECT_EQ(e_ropeJoint, rope->GetType());

    // Pushed towards the anchor, the rope is slack again.
    ball->SetTransform(b2Vec2(0.0f, -0.5f), 0.0f);
    ball->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    Step(1);
    EXPECT_EQ(e_inactiveLimit, rope->GetLimitState());
    EXPECT_FLOAT_EQ(0.0f, rope->GetReactionForce(60.0f).Length());
}

TEST_F(Box2DJointTest, HingeRestingAtItsLowerLimitHasStateOne)
{
    b2Body* arm = AddBall(b2Vec2(1.0f, 0.0f));
    b2RevoluteJointDef def;
    def.Initialize(m_Ground, arm, b2Vec2(0.0f, 0.0f));
    def.enableLimit = true;
    def.lowerAngle = -0.25f * b2_pi;
    def.upperAngle = 0.25f * b2_pi;
    b2RevoluteJoint* hinge = static_cast<b2RevoluteJoint*>(m_World->CreateJoint(&def));
    Step(1);
    EXPECT_EQ(e_inactiveLimit, hinge->GetLimitState());
    Step(120);
    EXPECT_EQ(e_atLowerLimit, hinge->GetLimitState());

    hinge->SetLimits(0.0f, 0.0f);
    Step(1);
    EXPECT_EQ(e_equalLimits, hinge->GetLimitState());
    hinge->EnableLimit(false);
    Step(1);
    EXPECT_EQ(e_inactiveLimit, hinge->GetLimitState());
}

TEST_F(Box2DJointTest, SliderAgainstItsUpperLimitHasStateTwo)
{
    b2Body* slider = AddBall(b2Vec2(0.0f, 0.0f));
    b2PrismaticJointDef def;
    def.Initialize(m_Ground, slider, b2Vec2(0.0f, 0.0f), b2Vec2(0.0f, -1.0f));
    def.enableLimit = true;
    def.lowerTranslation = -1.0f;
    def.upperTranslation = 1.0f;
    b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(m_World->CreateJoint(&def));
    Step(120);
    EXPECT_EQ(e_atUpperLimit, joint->GetLimitState());
}

TEST_F(Box2DJointTest, FrequencySpringOscillatesAndItsSettersActAtOnce)
{
    m_World->SetGravity(b2Vec2(0.0f, 0.0f));
    b2Body* ball = AddBall(b2Vec2(2.0f, 0.0f));
    b2DistanceJointDef def;
    def.Initialize(m_Ground, ball, b2Vec2(0.0f, 0.0f), b2Vec2(2.0f, 0.0f));
    def.length = 1.0f;
    def.minLength = 0.0f;
    def.maxLength = 100.0f;
    def.frequencyHz = 1.0f;
    def.dampingRatio = 0.0f;
    b2DistanceJoint* spring = static_cast<b2DistanceJoint*>(m_World->CreateJoint(&def));
    // Undamped at 1 Hz the ball overshoots the rest length within half a period.
    float shortest = 2.0f;
    for (int i = 0; i < 30; ++i)
    {
        Step(1);
        shortest = std::min(shortest, ball->GetPosition().x);
    }
    EXPECT_LT(shortest, 0.5f);

    // Critically damped at a high frequency it settles at the rest length.
    spring->SetFrequency(5.0f);
    spring->SetDampingRatio(1.0f);
    EXPECT_FLOAT_EQ(5.0f, spring->GetFrequency());
    Step(180);
    EXPECT_NEAR(1.0f, ball->GetPosition().Length(), 0.02f);
}

TEST_F(Box2DJointTest, MouseJointTakesItsBodyAnchorFromTheDefinition)
{
    b2Body* ball = AddBall(b2Vec2(0.0f, 0.0f));
    b2MouseJointDef def;
    def.bodyA = m_Ground;
    def.bodyB = ball;
    def.target.Set(5.0f, 5.0f);
    def.localAnchorB.Set(0.5f, 0.0f);
    def.maxForce = 1000.0f;
    def.frequencyHz = 5.0f;
    def.dampingRatio = 0.7f;
    b2MouseJoint* mouse = static_cast<b2MouseJoint*>(m_World->CreateJoint(&def));
    EXPECT_FLOAT_EQ(0.5f, mouse->GetAnchorB().x);
    EXPECT_FLOAT_EQ(0.0f, mouse->GetAnchorB().y);
    Step(240);
    EXPECT_NEAR(5.0f, mouse->GetAnchorB().x, 0.1f);
    EXPECT_NEAR(5.0f, mouse->GetAnchorB().y, 0.1f);
}

TEST_F(Box2DJointTest, EdgeChainFromItsPointsStopsBodiesFromEitherSide)
{
    const b2Vec2 points[] = { b2Vec2(-5.0f, 0.0f), b2Vec2(0.0f, 0.0f), b2Vec2(5.0f, 0.0f) };
    b2ChainShape chain;
    chain.CreateChain(points, 3);
    m_Ground->CreateFixture(&chain, 0.0f);
    // One falls onto the chain from above; the other is thrown up against it from below.
    b2Body* above = AddBall(b2Vec2(-2.0f, 1.0f));
    b2Body* below = AddBall(b2Vec2(2.0f, -1.0f));
    below->SetGravityScale(-1.0f);
    Step(120);
    EXPECT_GT(above->GetPosition().y, 0.2f);
    EXPECT_LT(below->GetPosition().y, -0.2f);
}
} // namespace
