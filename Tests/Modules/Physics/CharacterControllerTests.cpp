#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/CharacterController.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>

// A capsule character over a strip of ground one unit wide along x, on the recording kit (its
// sweeps are the kit's own geometry queries either way).
class CharacterControllerTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_Time->SetDeltaTimeHack(kDelta);
        TestSceneNode ground = MakeNode("ground");
        ground.transform->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        AddBox(ground, Vector3f(1.0f, 1.0f, 20.0f));
        m_Node = MakeNode("character");
        m_Node.transform->SetPosition(Vector3f(0.0f, 1.1f, 0.0f));
        m_Controller = &Attach<CharacterController>(m_Node);
    }

    void Land()
    {
        for (int i = 0; i < 30 && !m_Controller->IsGrounded(); ++i)
            m_Controller->SimpleMove(Vector3f::zero);
        ASSERT_TRUE(m_Controller->IsGrounded());
    }

    static constexpr float kDelta = 0.02f;
    TestSceneNode m_Node;
    CharacterController* m_Controller = nullptr;
};

TEST_F(CharacterControllerTest, SimpleMoveWalksAlongTheGroundAndKeepsItsSpeedOffALedge)
{
    ASSERT_NE(nullptr, m_Controller->GetController());
    Land();
    const Vector3f before = m_Node.transform->GetPosition();
    EXPECT_TRUE(m_Controller->SimpleMove(Vector3f(3.0f, 5.0f, 0.0f)));
    const Vector3f after = m_Node.transform->GetPosition();
    EXPECT_NEAR(3.0f * kDelta, after.x - before.x, 1e-4f);
    EXPECT_NEAR(before.y, after.y, 1e-3f) << "the speed's y is never used";

    for (int i = 0; i < 40 && m_Controller->IsGrounded(); ++i)
        m_Controller->SimpleMove(Vector3f(3.0f, 0.0f, 0.0f));
    ASSERT_FALSE(m_Controller->IsGrounded()) << "the character walked off the strip";
    const Vector3f falling = m_Node.transform->GetPosition();
    m_Controller->SimpleMove(Vector3f(-8.0f, 0.0f, 0.0f));
    const Vector3f later = m_Node.transform->GetPosition();
    EXPECT_NEAR(3.0f * kDelta, later.x - falling.x, 1e-4f) << "in the air the last grounded speed holds";
    EXPECT_LT(later.y, falling.y);
}

TEST_F(CharacterControllerTest, SettersClampAndReachTheKit)
{
    m_Controller->SetSlopeLimit(100.0f);
    ASSERT_NE(nullptr, m_Controller->GetController());
    EXPECT_EQ(0.0f, m_Controller->GetController()->getSlopeLimit());

    m_Controller->SetStepOffset(5.0f);
    EXPECT_TRUE(m_Console.Contains("Step offset can't be greater than the height of the character controller"));
    EXPECT_EQ(2.0f, m_Controller->GetStepOffset());
    EXPECT_EQ(2.0f, m_Controller->GetController()->getStepOffset());
    m_Controller->SetStepOffset(-1.0f);
    EXPECT_TRUE(m_Console.Contains("Step offset can't be negative"));
    EXPECT_EQ(0.0f, m_Controller->GetStepOffset());
    m_Controller->SetSkinWidth(-1.0f);
    EXPECT_EQ(0.0f, m_Controller->GetSkinWidth());

    m_Controller->SetIsTrigger(true);
    EXPECT_TRUE(m_Console.Contains("A Character Controller cannot be a trigger."));
    EXPECT_FALSE(m_Controller->GetIsTrigger());
}

TEST_F(CharacterControllerTest, ScaleShapesTheKitCapsule)
{
    m_Node.transform->SetLocalScale(Vector3f(2.0f, 3.0f, 0.5f));
    float radius = 0.0f, height = 0.0f;
    m_Controller->GetGlobalExtents(radius, height);
    EXPECT_FLOAT_EQ(2.0f * 0.3f, radius);
    EXPECT_FLOAT_EQ(3.0f * 2.0f - 4.0f * 0.3f, height);
    m_Node.transform->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    m_Controller->GetGlobalExtents(radius, height);
    EXPECT_FLOAT_EQ(0.00001f, radius);
    EXPECT_FLOAT_EQ(0.00001f, height);
}

TEST_F(CharacterControllerTest, AHandlerThatDisablesTheControllerEndsTheMovesReports)
{
    Land();
    TestSceneNode wall = MakeNode("wall");
    wall.transform->SetPosition(Vector3f(0.0f, 1.0f, 0.45f));
    AddBox(wall, Vector3f(1.0f, 2.0f, 0.1f));
    PhysicsMessageReceiver& receiver = AddReceiver(m_Node);
    int hits = 0;
    receiver.m_OnMessage = [&](const std::string& message)
    {
        if (message == "OnControllerColliderHit" && ++hits == 1)
            m_Controller->SetEnabled(false);
    };
    const Vector3f before = m_Node.transform->GetPosition();
    m_Controller->Move(Vector3f(0.0f, -0.05f, 0.2f));
    EXPECT_EQ(1, hits) << "the wall and the ground were both touched, the second is not reported";
    EXPECT_EQ(before, m_Node.transform->GetPosition());
    EXPECT_EQ(nullptr, m_Controller->GetController());
    EXPECT_EQ(0, m_Controller->Move(Vector3f(0.0f, 0.0f, 1.0f)));
}

TEST_F(CharacterControllerTest, MovingTheTransformTeleportsTheKitController)
{
    m_Node.transform->SetPosition(Vector3f(4.0f, 7.0f, 0.0f));
    const physx::PxExtendedVec3 position = m_Controller->GetController()->getPosition();
    EXPECT_NEAR(4.0, position.x, 1e-5);
    EXPECT_NEAR(7.0, position.y, 1e-5);
}

TEST_F(CharacterControllerTest, ACharacterWalksUpOnlyTheSlopesItsSlopeLimitAllows)
{
    struct Case
    {
        float slope;
        float limit;
        bool climbs;
    };
    // A limit of 90 degrees or more is none.
    const Case cases[] = {
        { 30.0f, 45.0f, true },
        { 60.0f, 45.0f, false },
        { 50.0f, 45.0f, false },
        { 60.0f, 70.0f, true },
        { 60.0f, 90.0f, true },
    };
    const float pi = 3.1415927f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "slope " << c.slope << ", limit " << c.limit);
        // Each case walks a lane of its own, 3 to the side of the last: a strip of ground and a
        // ramp 1 wide rising along z from the ground's top at z 2, its top face leaning back
        // towards the character.
        const float x = 3.0f * static_cast<float>(1 + (&c - cases));
        TestSceneNode lane = MakeNode("lane");
        lane.transform->SetPosition(Vector3f(x, -0.5f, 0.0f));
        AddBox(lane, Vector3f(1.0f, 1.0f, 20.0f));
        const float angle = c.slope / 180.0f * pi;
        TestSceneNode ramp = MakeNode("ramp");
        const Vector3f along(0.0f, std::sin(angle), std::cos(angle));
        const Vector3f normal(0.0f, std::cos(angle), -std::sin(angle));
        ramp.transform->SetPosition(Vector3f(x, 0.0f, 2.0f) + along * 4.0f - normal * 1.0f);
        ramp.transform->SetRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), -angle));
        AddBox(ramp, Vector3f(1.0f, 2.0f, 8.0f));
        m_Node.transform->SetPosition(Vector3f(x, 1.1f, 0.0f));
        m_Controller->SetSlopeLimit(c.limit);
        Land();
        const float start = m_Node.transform->GetPosition().y;
        // Walking along z at 5 a second under a steady fall, for 1.2 s.
        for (int step = 0; step < 60; ++step)
            m_Controller->Move(Vector3f(0.0f, -0.05f, 0.1f));
        const float risen = m_Node.transform->GetPosition().y - start;
        EXPECT_EQ(c.climbs, risen > 1.0f) << "risen " << risen;
    }
}
