// Contacts and collision reports: one record per touching pair, the order of the receivers, the
// Enter/Stay/Exit sequence and the effect of a collider change while messages are sent.
#include "Modules/Physics2D/CollisionListener2D.h"
#include "Modules/Physics2D/Physics2DState.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include <algorithm>

namespace
{
class CollisionReports2DTest : public Physics2DSceneTest
{
protected:
    void SetUp() override
    {
        Physics2DSceneTest::SetUp();
        // The faller's fixture is made first, so it is side A of the pair.
        m_Faller = MakeNode("faller", nullptr, Vector3f(0.0f, 1.6f, 0.0f));
        m_FallerBody = &AddBody(m_Faller);
        m_FallerBox = &AddBox(m_Faller);
        m_FallerReceiver = &AddReceiver(m_Faller);
        m_Ground = MakeNode("ground", nullptr, Vector3f(0.0f, 0.0f, 0.0f));
        m_GroundBox = &AddBox(m_Ground, Vector2f(10.0f, 1.0f));
        m_GroundReceiver = &AddReceiver(m_Ground);
    }

    int Count(const Physics2DMessageReceiver& receiver, const std::string& name) const
    {
        const std::vector<std::string> names = receiver.Names();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    TestSceneNode m_Ground {};
    TestSceneNode m_Faller {};
    BoxCollider2D* m_GroundBox = nullptr;
    BoxCollider2D* m_FallerBox = nullptr;
    Rigidbody2D* m_FallerBody = nullptr;
    Physics2DMessageReceiver* m_GroundReceiver = nullptr;
    Physics2DMessageReceiver* m_FallerReceiver = nullptr;
};

TEST_F(CollisionReports2DTest, FallingBoxEntersStaysWhileAwakeAndExitsOnce)
{
    Step(60);
    ASSERT_EQ(1, Count(*m_FallerReceiver, "OnCollisionEnter2D"));
    EXPECT_EQ(1, Count(*m_GroundReceiver, "OnCollisionEnter2D"));
    EXPECT_EQ("OnCollisionEnter2D", m_FallerReceiver->m_Received.front().message);
    EXPECT_EQ(m_GroundBox, m_FallerReceiver->m_Received.front().other);
    EXPECT_EQ(m_FallerBox, m_GroundReceiver->m_Received.front().other);
    EXPECT_GT(Count(*m_FallerReceiver, "OnCollisionStay2D"), 0);
    EXPECT_TRUE(m_Manager->IsTouching(m_FallerBox, m_GroundBox));
    EXPECT_FALSE(m_Manager->IsTouching(m_FallerBox, m_FallerBox));
    EXPECT_TRUE(m_Manager->IsTouchingLayers(m_FallerBox, 1));

    // Asleep, the pair is no longer reported as staying.
    m_FallerBody->SetSleeping(true);
    const int stays = Count(*m_FallerReceiver, "OnCollisionStay2D");
    Step(5);
    EXPECT_EQ(stays, Count(*m_FallerReceiver, "OnCollisionStay2D"));

    m_FallerBody->SetPosition(Vector2f(0.0f, 10.0f));
    Step(2);
    EXPECT_EQ(1, Count(*m_FallerReceiver, "OnCollisionExit2D"));
    EXPECT_EQ(1, Count(*m_GroundReceiver, "OnCollisionExit2D"));
    EXPECT_EQ(1, Count(*m_FallerReceiver, "OnCollisionEnter2D"));
}

TEST_F(CollisionReports2DTest, ContactThatBeginsAndEndsInOneStepReportsEnterThenExit)
{
    // A trigger overlapping the ground begins touching in the step's collision pass and, thrown
    // clear by the solver, ends in the same step's trigger pass.
    m_FallerBox->SetIsTrigger(true);
    m_FallerBody->SetPosition(Vector2f(0.0f, 0.5f));
    m_FallerBody->SetVelocity(Vector2f(0.0f, 200.0f));
    Step();
    const std::vector<std::string> names = m_FallerReceiver->Names();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ("OnTriggerEnter2D", names[0]);
    EXPECT_EQ("OnTriggerExit2D", names[1]);
    EXPECT_EQ(m_GroundBox, m_FallerReceiver->m_Received[0].other);
    EXPECT_TRUE(GetCollisionListener2D()->GetCollisions().empty());
}

TEST_F(CollisionReports2DTest, ChangeStopsCallbacksEndsTheRecordsRemainingReceivers)
{
    m_Settings->SetChangeStopsCallbacks(true);
    // The faller's rigid body (side A, on the same object as its collider) is the first receiver;
    // it disables the ground's collider (side B) when the collision enters.
    bool disabled = false;
    m_FallerReceiver->m_OnMessage = [&](const std::string& message)
    {
        if (message == "OnCollisionEnter2D" && !disabled)
        {
            disabled = true;
            m_GroundBox->SetEnabled(false);
        }
    };
    Step(60);
    ASSERT_TRUE(disabled);
    EXPECT_EQ(0, Count(*m_GroundReceiver, "OnCollisionEnter2D"));
    EXPECT_TRUE(m_GroundBox->GetFixtures().empty());
}

TEST_F(CollisionReports2DTest, IgnoredPairStopsColliding)
{
    m_Manager->IgnoreCollision(m_FallerBox, m_GroundBox, true);
    EXPECT_TRUE(m_Manager->GetIgnoreCollision(m_GroundBox, m_FallerBox));
    Step(60);
    EXPECT_EQ(0, Count(*m_FallerReceiver, "OnCollisionEnter2D"));
    EXPECT_LT(m_FallerBody->GetPosition().y, 0.0f);
    m_Manager->IgnoreCollision(m_FallerBox, nullptr, true);
    m_Manager->IgnoreCollision(m_FallerBox, m_GroundBox, false);
    EXPECT_FALSE(m_Manager->GetIgnoreCollision(m_FallerBox, m_GroundBox));
}

TEST(ColliderPairHashTest, HashesIdsAsTheDistributionFunctionSays)
{
    EXPECT_EQ(0xE40F8370u, HashColliderPair(1u, 2u));
}
} // namespace
