#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/ConstantForce.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>

// The behaviour managers exist for the length of each test.
class ConstantForceTest : public PhysicsSceneTest
{
protected:
    explicit ConstantForceTest(physx::PxKitBackend backend = physx::PxKitBackend::kRecording)
        : PhysicsSceneTest(backend)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        Behaviour::InitializeClass();
    }
    void TearDown() override
    {
        PhysicsSceneTest::TearDown();
        Behaviour::CleanupClass();
    }
};

class ConstantForceBulletTest : public ConstantForceTest
{
protected:
    ConstantForceBulletTest()
        : ConstantForceTest(physx::PxKitBackend::kBullet)
    {
    }
};

TEST_F(ConstantForceTest, WithoutABodyEveryFixedStepLogsTheMessage)
{
    TestSceneNode node = MakeNode("pusher");
    ConstantForce& force = Attach<ConstantForce>(node);
    force.FixedUpdate();
    force.FixedUpdate();
    EXPECT_EQ(2, m_Console.Count("ConstantForce requires a Rigidbody component, but non is present."));
}

TEST_F(ConstantForceTest, TheWorldForceReachesTheBodyInEveryFixedStep)
{
    TestSceneNode node = MakeNode("pusher");
    AddSphere(node);
    AddBody(node);
    ConstantForce& force = Attach<ConstantForce>(node);
    force.Reset();
    force.m_Force = Vector3f(0.0f, 5.0f, 0.0f);
    physx::PxKitClearCallLog();
    force.FixedUpdate();
    force.FixedUpdate();
    int pushes = 0;
    for (const std::string& line : physx::PxKitCallLines())
        pushes += line.rfind("PxRigidDynamic::addForce((0, 5, 0)", 0) == 0 ? 1 : 0;
    EXPECT_EQ(2, pushes);
    EXPECT_FALSE(m_Console.Contains("requires a Rigidbody"));
}

TEST_F(ConstantForceBulletTest, ARelativeForceOnATurnedBodyPushesAlongItsOwnAxis)
{
    TestSceneNode node = MakeNode("pusher");
    node.transform->SetRotation(AxisAngleToQuaternionSafe(Vector3f(0.0f, 1.0f, 0.0f), 3.1415927f / 2.0f));
    AddSphere(node);
    Rigidbody& body = AddBody(node);
    body.SetUseGravity(false);
    ConstantForce& force = Attach<ConstantForce>(node);
    force.m_RelativeForce = Vector3f(0.0f, 0.0f, 10.0f);
    for (int step = 0; step < 5; ++step)
    {
        force.FixedUpdate();
        Step();
    }
    const Vector3f velocity = body.GetVelocity();
    EXPECT_GT(velocity.x, 0.1f);
    EXPECT_LT(std::fabs(velocity.z), 1e-3f);
    EXPECT_LT(std::fabs(velocity.y), 1e-3f);
}
