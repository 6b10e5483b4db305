// The 2D world manager and its settings: the world before and after the settings load, clamped
// settings, the layer matrix, the rebuild of an empty world and the write-back of body poses.
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_body.h"
#include "box2d/b2_common.h"
#include "box2d/b2_world.h"

#include <cmath>

namespace
{
using Physics2DWorldTest = Physics2DSceneTest;

TEST_F(Physics2DWorldTest, WorldHasGravityBeforeTheSettingsLoad)
{
    CleanupPhysicsManager2D();
    InitializePhysicsManager2D();
    ASSERT_NE(nullptr, GetPhysicsWorld2D());
    EXPECT_FLOAT_EQ(0.0f, GetPhysicsWorld2D()->GetGravity().x);
    EXPECT_FLOAT_EQ(-9.81f, GetPhysicsWorld2D()->GetGravity().y);
    ASSERT_NE(nullptr, GetPhysicsGroundBody2D());
    EXPECT_EQ(b2_staticBody, GetPhysicsGroundBody2D()->GetType());
    EXPECT_EQ(m_Manager, GetPhysicsManager2D());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DFixedUpdate]);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopPhysics2DUpdate]);
}

TEST_F(Physics2DWorldTest, SettersClampAndPushTheirValuesToTheLibrary)
{
    m_Settings->SetVelocityIterations(0);
    EXPECT_EQ(1, m_Settings->GetVelocityIterations());
    m_Settings->SetPositionIterations(-3);
    EXPECT_EQ(1, m_Settings->GetPositionIterations());
    m_Settings->SetMinPenetrationForPenalty(5.0f);
    EXPECT_FLOAT_EQ(1.0f, m_Settings->GetMinPenetrationForPenalty());
    EXPECT_FLOAT_EQ(1.0f, b2_polygonRadius);
    m_Settings->SetMaxRotationSpeed(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, m_Settings->GetMaxRotationSpeed());
    EXPECT_FLOAT_EQ(0.0001f * 0.017453292f, b2_maxRotation);
    EXPECT_FLOAT_EQ(b2_maxRotation * b2_maxRotation, b2_maxRotationSquared);
    m_Settings->SetMaxTranslationSpeed(7.0f);
    EXPECT_FLOAT_EQ(49.0f, b2_maxTranslationSquared);
    m_Settings->SetAngularSleepTolerance(90.0f);
    EXPECT_NEAR(0.5f * b2_pi, b2_angularSleepTolerance, 1e-5f);
}

TEST_F(Physics2DWorldTest, LayerMatrixRefusesLayersOutOfRange)
{
    const std::vector<unsigned> before = m_Settings->GetLayerCollisionMatrix();
    m_Manager->IgnoreLayerCollision(3, 32, true);
    EXPECT_TRUE(m_Console.Contains("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31"));
    EXPECT_EQ(before, m_Settings->GetLayerCollisionMatrix());
    EXPECT_FALSE(m_Settings->GetIgnoreLayerCollision(-1, 0));
    EXPECT_TRUE(m_Console.Contains("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31"));

    m_Manager->IgnoreLayerCollision(3, 5, true);
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(3, 5));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(5, 3));
    EXPECT_EQ(~(1u << 5), m_Settings->GetLayerCollisionMatrix()[3]);
    m_Manager->IgnoreLayerCollision(5, 3, false);
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(3, 5));
}

TEST_F(Physics2DWorldTest, GravityWakesDynamicBodiesUnlessItIsZero)
{
    TestSceneNode node = MakeNode("sleeper");
    Rigidbody2D& body = AddBody(node);
    body.SetSleeping(true);
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    EXPECT_TRUE(body.IsSleeping());
    m_Settings->SetGravity(Vector2f(0.0f, -9.81f));
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(Physics2DWorldTest, EmptyWorldIsRebuiltAfterAnUnloadButAPopulatedOneIsKept)
{
    m_Settings->SetGravity(Vector2f(1.0f, 2.0f));
    b2World* first = GetPhysicsWorld2D();
    TestSceneNode node = MakeNode("survivor");
    Rigidbody2D& body = AddBody(node);
    RecreatePhysicsWorld2D();
    EXPECT_EQ(first, GetPhysicsWorld2D());
    DestroyComponent(body);
    RecreatePhysicsWorld2D();
    ASSERT_NE(nullptr, GetPhysicsWorld2D());
    EXPECT_EQ(1, GetPhysicsWorld2D()->GetBodyCount());
    EXPECT_FLOAT_EQ(2.0f, GetPhysicsWorld2D()->GetGravity().y);
}

TEST_F(Physics2DWorldTest, FallingBodyWritesItsPoseBackAndKeepsTheSpritesTilt)
{
    TestSceneNode node = MakeNode("sprite", nullptr, Vector3f(0.0f, 10.0f, 3.0f));
    // A sprite tilted 30 degrees about x.
    const float half = 0.5f * 30.0f * 0.017453292f;
    const Quaternionf tilt(std::sin(half), 0.0f, 0.0f, std::cos(half));
    node.transform->SetRotation(tilt);
    Rigidbody2D& body = AddBody(node);
    AddBox(node);
    body.SetAngularVelocity(90.0f);
    Step(10);
    const Vector3f position = node.transform->GetPosition();
    EXPECT_LT(position.y, 10.0f);
    EXPECT_FLOAT_EQ(3.0f, position.z);
    // The rotation's twist about z follows the body; its tilt about x stays.
    const Quaternionf rotation = node.transform->GetRotation();
    const Quaternionf twist = ZRotFromFullRot(rotation);
    const Quaternionf rest = Conjugate(twist) * rotation;
    EXPECT_NEAR(tilt.x, std::fabs(rest.x), 1e-4f);
    EXPECT_NEAR(body.GetRotation() * 0.017453292f, ZAngleFromRot(rotation), 1e-4f);
    EXPECT_GT(body.GetRotation(), 0.0f);
}

TEST(PhysicsMaterial2DTest, ConsistencyClampsFrictionAndBounciness)
{
    PhysicsMaterial2D material(kMemBaseObject, kCreateObjectDefault);
    material.SetFriction(-1.0f);
    material.SetBounciness(200000.0f);
    EXPECT_FLOAT_EQ(0.0f, material.GetFriction());
    EXPECT_FLOAT_EQ(100000.0f, material.GetBounciness());
}
} // namespace
