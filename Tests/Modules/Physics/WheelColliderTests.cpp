#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/PhysicsVehicles.h"
#include "Modules/Physics/WheelCollider.h"
#include "Platform/PhysicsKit/PxShape.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
WheelFrictionCurve DefaultCurve(int type)
{
    WheelFrictionCurve curve;
    curve.SetToDefault(type);
    return curve;
}

struct TireForces
{
    float torque, longitudinal, lateral, align;
};

TireForces EvaluateTire(const WheelFrictionCurve (&curves)[2], float longSlip, float latSlip, float load, float radius)
{
    TireForces out {};
    VehicleComputeTireForce(curves, 1.0f, longSlip, latSlip, 0.0f, 0.0f, radius, 1.0f / radius, load, 1.0f, load, 9.81f,
        1.0f / 9.81f, out.torque, out.longitudinal, out.lateral, out.align);
    return out;
}
} // namespace

TEST(WheelFrictionCurveTest, TheDefaultCurvesPassThroughTheirFixedPoints)
{
    struct Row
    {
        int type;
        float slip;
        float expected;
    };
    const Row rows[] = {
        { WheelFrictionCurve::kForward, 0.0f, 0.0f },
        { WheelFrictionCurve::kForward, 0.2f, 0.625f },
        { WheelFrictionCurve::kForward, 0.4f, 1.0f },
        { WheelFrictionCurve::kForward, 0.6f, 0.75f },
        { WheelFrictionCurve::kForward, 0.8f, 0.5f },
        { WheelFrictionCurve::kForward, 1.0f, 0.5f },
        { WheelFrictionCurve::kForward, -0.2f, -0.625f },
        { WheelFrictionCurve::kSideways, 0.2f, 1.0f },
        { WheelFrictionCurve::kSideways, 0.5f, 0.75f },
        { WheelFrictionCurve::kSideways, 7.0f, 0.75f },
        { WheelFrictionCurve::kSideways, -0.5f, -0.75f },
    };
    for (const Row& row : rows)
        EXPECT_NEAR(row.expected, DefaultCurve(row.type).hermiteEval(row.slip), 1e-6f)
            << "type " << row.type << " slip " << row.slip;
}

TEST(WheelFrictionCurveTest, AnUnknownTypeLeavesTheCurveAndAnyFieldMakesItDiffer)
{
    WheelFrictionCurve curve = DefaultCurve(WheelFrictionCurve::kSideways);
    curve.SetToDefault(2);
    EXPECT_FALSE(curve != DefaultCurve(WheelFrictionCurve::kSideways));
    float WheelFrictionCurve::*fields[] = { &WheelFrictionCurve::m_ExtremumSlip, &WheelFrictionCurve::m_ExtremumValue,
        &WheelFrictionCurve::m_AsymptoteSlip, &WheelFrictionCurve::m_AsymptoteValue, &WheelFrictionCurve::m_Stiffness };
    for (float WheelFrictionCurve::*field : fields)
    {
        WheelFrictionCurve changed = curve;
        changed.*field += 0.5f;
        EXPECT_TRUE(changed != curve);
    }
}

TEST(VehicleTireForceTest, ForcesInsideTheEllipseAreUnscaledAndTheStiffnessMultipliesThem)
{
    WheelFrictionCurve curves[2]
        = { DefaultCurve(WheelFrictionCurve::kForward), DefaultCurve(WheelFrictionCurve::kSideways) };
    curves[0].m_Stiffness = 2.0f;
    const TireForces forces = EvaluateTire(curves, 0.2f, 0.05f, 1000.0f, 0.5f);
    EXPECT_NEAR(2.0f * 0.625f * 1000.0f, forces.longitudinal, 1e-2f);
    EXPECT_NEAR(-curves[1].hermiteEval(0.05f) * 1000.0f, forces.lateral, 1e-2f);
    EXPECT_NEAR(-forces.longitudinal * 0.5f, forces.torque, 1e-2f);
    EXPECT_EQ(0.0f, forces.align);
}

TEST(VehicleTireForceTest, ACombinedValueOfFourHalvesBothForcesBeforeTheStiffness)
{
    // Both curves flat at √2 times their extremum: each normalised force is √2, so k = 4.
    const float root2 = std::sqrt(2.0f);
    WheelFrictionCurve curves[2]
        = { DefaultCurve(WheelFrictionCurve::kForward), DefaultCurve(WheelFrictionCurve::kSideways) };
    curves[0].m_AsymptoteValue = root2;
    curves[1].m_AsymptoteValue = root2;
    curves[1].m_Stiffness = 3.0f;
    const TireForces forces = EvaluateTire(curves, 5.0f, 5.0f, 100.0f, 0.4f);
    EXPECT_NEAR(root2 * 100.0f * 0.5f, forces.longitudinal, 1e-3f);
    EXPECT_NEAR(3.0f * -root2 * 100.0f * 0.5f, forces.lateral, 1e-3f);
}

TEST(VehicleSprungMassTest, SymmetricWheelsShareTheMassAndAnOutsideCentreGivesNegativeShares)
{
    const physx::PxVec3 offsets[4] = { physx::PxVec3(-1.0f, 0.0f, -1.5f), physx::PxVec3(1.0f, 0.0f, -1.5f),
        physx::PxVec3(-1.0f, 0.0f, 1.5f), physx::PxVec3(1.0f, 0.0f, 1.5f) };
    float masses[4];
    physx::PxVehicleComputeSprungMasses(4, offsets, physx::PxVec3(0.0f), 1000.0f, 1, masses);
    for (float mass : masses)
        EXPECT_NEAR(250.0f, mass, 1e-2f);
    physx::PxVehicleComputeSprungMasses(4, offsets, physx::PxVec3(0.0f, 0.0f, 1.0f), 1000.0f, 1, masses);
    EXPECT_NEAR(1000.0f, masses[0] + masses[1] + masses[2] + masses[3], 1e-2f);
    EXPECT_GT(masses[2], masses[0]);
    physx::PxVehicleComputeSprungMasses(4, offsets, physx::PxVec3(6.0f, 0.0f, 0.0f), 1000.0f, 1, masses);
    EXPECT_LT(std::min(masses[0], masses[2]), 0.0f);
}

// Wheels on bodies in the recording kit: membership, limits and the registry.
class WheelColliderTest : public PhysicsSceneTest
{
protected:
    explicit WheelColliderTest(physx::PxKitBackend backend = physx::PxKitBackend::kRecording)
        : PhysicsSceneTest(backend)
    {
    }

    // A body with a box, its wheels on child nodes at the given local positions.
    Rigidbody& MakeCar(TestSceneNode& root, const Vector3f& position, std::vector<WheelCollider*>& wheels,
        const std::vector<Vector3f>& wheelPositions)
    {
        root = MakeNode("car");
        root.transform->SetPosition(position);
        AddBox(root, Vector3f(2.0f, 0.5f, 4.0f));
        Rigidbody& body = AddBody(root);
        body.SetMass(1000.0f);
        for (const Vector3f& local : wheelPositions)
            wheels.push_back(&AddWheel(root, local));
        return body;
    }

    // Set up before it joins, as a loaded wheel is: adding it to its game object awakens it.
    WheelCollider& AddWheel(TestSceneNode& parent, const Vector3f& local)
    {
        TestSceneNode node = MakeNode("wheel", parent.transform);
        node.transform->SetLocalPosition(local);
        WheelCollider* wheel = VELTO_NEW(WheelCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(wheel);
        m_Components.push_back(wheel);
        wheel->Reset();
        wheel->SetRadius(0.4f);
        node.gameObject->AddComponentInternal(wheel);
        return *wheel;
    }

    static std::vector<Vector3f> FourCorners()
    {
        return { Vector3f(-0.9f, 0.0f, -1.5f), Vector3f(0.9f, 0.0f, -1.5f), Vector3f(-0.9f, 0.0f, 1.5f),
            Vector3f(0.9f, 0.0f, 1.5f) };
    }

    void Disable(WheelCollider& wheel) { wheel.SetEnabled(false); }
};

TEST_F(WheelColliderTest, WithoutABodyTheWheelWarnsAndAnswersNothing)
{
    TestSceneNode node = MakeNode("loose");
    WheelCollider& wheel = Attach<WheelCollider>(node);
    EXPECT_EQ(1, m_Console.Count("WheelCollider requires an attached Rigidbody to function."));
    wheel.Reset();
    wheel.SetMotorTorque(100.0f);
    WheelHit hit;
    EXPECT_FALSE(wheel.IsInitialized());
    EXPECT_EQ(0.0f, wheel.GetMotorTorque());
    EXPECT_EQ(0.0f, wheel.GetRpm());
    EXPECT_FALSE(wheel.IsGrounded());
    EXPECT_FALSE(wheel.GetGroundHit(hit));
    // Stored fields still change.
    wheel.SetMass(-3.0f);
    EXPECT_FLOAT_EQ(0.00001f, wheel.GetMass());
}

TEST_F(WheelColliderTest, ResetGivesTheDefaultsAndTheConsistencyCheckClampsTheTarget)
{
    TestSceneNode node = MakeNode("loose");
    WheelCollider& wheel = Attach<WheelCollider>(node);
    wheel.Reset();
    EXPECT_EQ(0.5f, wheel.GetRadius());
    EXPECT_EQ(0.3f, wheel.GetSuspensionDistance());
    EXPECT_EQ(20.0f, wheel.GetMass());
    EXPECT_EQ(0.25f, wheel.GetWheelDampingRate());
    EXPECT_EQ(35000.0f, wheel.GetSuspensionSpring().spring);
    EXPECT_EQ(4500.0f, wheel.GetSuspensionSpring().damper);
    EXPECT_EQ(0.5f, wheel.GetSuspensionSpring().targetPosition);
    EXPECT_FALSE(wheel.GetForwardFriction() != DefaultCurve(WheelFrictionCurve::kForward));
    EXPECT_FALSE(wheel.GetSidewaysFriction() != DefaultCurve(WheelFrictionCurve::kSideways));
    EXPECT_FALSE(wheel.SupportsMaterial());
    JointSpring spring = wheel.GetSuspensionSpring();
    spring.targetPosition = 1.5f;
    wheel.SetSuspensionSpring(spring);
    wheel.CheckConsistency();
    EXPECT_EQ(1.0f, wheel.GetSuspensionSpring().targetPosition);
}

TEST_F(WheelColliderTest, TheScaledRadiusUsesTheLossyYScaleAndNeverReachesZero)
{
    TestSceneNode node = MakeNode("scaled");
    node.transform->SetLocalScale(Vector3f(1.0f, -2.0f, 1.0f));
    WheelCollider& wheel = Attach<WheelCollider>(node);
    wheel.Reset();
    EXPECT_FLOAT_EQ(1.0f, wheel.GetGlobalRadius());
    wheel.SetRadius(0.0f);
    EXPECT_FLOAT_EQ(0.00001f, wheel.GetGlobalRadius());
}

TEST_F(WheelColliderTest, WheelsOfOneBodyShareOneVehicleUpToTwenty)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    std::vector<Vector3f> positions;
    for (int i = 0; i < 21; ++i)
        positions.push_back(Vector3f(static_cast<float>(i % 2) - 0.5f, 0.0f, static_cast<float>(i) * 0.2f));
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, positions);
    EXPECT_EQ(1, m_Console.Count("Could not create wheel collider.  Maximum number of wheels per actor is 20."));
    ASSERT_NE(nullptr, body.GetVehicle());
    EXPECT_EQ(20u, body.GetVehicle()->getNbWheels());
    EXPECT_EQ(1, PhysicsVehicles::GetVehicleCount());
    EXPECT_EQ(20u, PhysicsVehicles::GetRaycastCount());
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(wheels[i]->IsInitialized());
        EXPECT_EQ(i, wheels[i]->GetWheelIndex());
    }
    EXPECT_FALSE(wheels[20]->IsInitialized());
    EXPECT_EQ(-1, wheels[20]->GetWheelIndex());
}

TEST_F(WheelColliderTest, SteerAnglesAreClampedAndTinyOrNaNAnglesAreZero)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, { Vector3f(0.0f, 0.0f, 0.0f) });
    const float inf = std::numeric_limits<float>::infinity();
    const float rows[][2] = { { 30.0f, 30.0f }, { 400.0f, 360.0f }, { -400.0f, -360.0f }, { inf, 360.0f },
        { -inf, -360.0f }, { std::nanf(""), 0.0f }, { 0.000005f, 0.0f } };
    for (const auto& row : rows)
    {
        wheels[0]->SetSteerAngle(row[0]);
        EXPECT_NEAR(row[1], wheels[0]->GetSteerAngle(), 1e-3f) << "steer " << row[0];
    }
}

TEST_F(WheelColliderTest, AWheelJoiningAFullVehicleResetsTheOthersAndAFreedSlotIsReused)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, FourCorners());
    wheels[0]->SetMotorTorque(200.0f);
    wheels[1]->SetBrakeTorque(50.0f);
    wheels[2]->SetSteerAngle(20.0f);
    EXPECT_EQ(200.0f, wheels[0]->GetMotorTorque());

    WheelCollider& fifth = AddWheel(root, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(4, fifth.GetWheelIndex());
    EXPECT_EQ(5u, body.GetVehicle()->getNbWheels());
    EXPECT_EQ(0.0f, wheels[0]->GetMotorTorque());
    EXPECT_EQ(0.0f, wheels[1]->GetBrakeTorque());
    EXPECT_EQ(0.0f, wheels[2]->GetSteerAngle());
    EXPECT_EQ(1, PhysicsVehicles::GetVehicleCount());

    physx::PxVehicleNoDrive* vehicle = body.GetVehicle();
    Disable(*wheels[1]);
    EXPECT_TRUE(vehicle->mWheelsSimData.getIsWheelDisabled(1));
    EXPECT_EQ(0u, vehicle->mWheelsSimData.getSceneQueryFilterData(1).word1);
    WheelCollider& reused = AddWheel(root, Vector3f(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(1, reused.GetWheelIndex());
    EXPECT_EQ(vehicle, body.GetVehicle());
    EXPECT_EQ(5u, vehicle->getNbWheels());
}

TEST_F(WheelColliderTest, TheLastWheelLeavingFreesTheVehicle)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, { Vector3f(), Vector3f(1.0f, 0.0f, 0.0f) });
    Disable(*wheels[0]);
    EXPECT_NE(nullptr, body.GetVehicle());
    Disable(*wheels[1]);
    EXPECT_EQ(nullptr, body.GetVehicle());
    EXPECT_EQ(-1, body.GetVehicleIndex());
    EXPECT_EQ(0, PhysicsVehicles::GetVehicleCount());
    EXPECT_EQ(0.0f, wheels[1]->GetSprungMass());
}

TEST_F(WheelColliderTest, RemovingTheFirstOfThreeVehiclesRetagsTheThirdAtIndexZero)
{
    TestSceneNode roots[3];
    std::vector<WheelCollider*> wheels[3];
    Rigidbody* bodies[3];
    for (int i = 0; i < 3; ++i)
        bodies[i]
            = &MakeCar(roots[i], Vector3f(10.0f * i, 1.0f, 0.0f), wheels[i], { Vector3f(), Vector3f(1.0f, 0, 0) });
    Step();
    EXPECT_EQ(2, bodies[2]->GetVehicleIndex());
    for (WheelCollider* wheel : wheels[0])
        Disable(*wheel);
    EXPECT_EQ(0, bodies[2]->GetVehicleIndex());
    EXPECT_EQ(bodies[2]->GetVehicle(), PhysicsVehicles::GetVehicle(0));
    Step();
    const physx::PxU32 tag = 1u << 16;
    physx::PxShape* shape = nullptr;
    ASSERT_EQ(1u, bodies[2]->GetActor()->getShapes(&shape, 1));
    EXPECT_EQ(tag, shape->getQueryFilterData().word2 & 0xFFFF0000u);
    for (physx::PxU32 w = 0; w < 2; ++w)
        EXPECT_EQ(tag, bodies[2]->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(w).word2 & 0xFFFF0000u);
    EXPECT_EQ(2u << 16, bodies[1]->GetVehicle()->mWheelsSimData.getSceneQueryFilterData(0).word2 & 0xFFFF0000u);
}

TEST_F(WheelColliderTest, SprungMassesFollowTheBodyAndFallBackToEqualSharesWhenNegative)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, FourCorners());
    for (WheelCollider* wheel : wheels)
        EXPECT_NEAR(250.0f, wheel->GetSprungMass(), 0.5f);
    body.SetMass(2000.0f);
    for (WheelCollider* wheel : wheels)
        EXPECT_NEAR(500.0f, wheel->GetSprungMass(), 1.0f);
    body.SetCenterOfMass(Vector3f(8.0f, 0.0f, 0.0f));
    for (WheelCollider* wheel : wheels)
        EXPECT_NEAR(500.0f, wheel->GetSprungMass(), 1e-2f);
}

TEST_F(WheelColliderTest, SubstepConfigurationRefusesNonPositiveValues)
{
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 1.0f, 0.0f), wheels, { Vector3f() });
    wheels[0]->ConfigureVehicleSubsteps(10.0f, 7, 2);
    EXPECT_EQ(7u, body.GetVehicle()->mWheelsSimData.getSubStepCount(3.0f));
    EXPECT_EQ(2u, body.GetVehicle()->mWheelsSimData.getSubStepCount(30.0f));
    wheels[0]->ConfigureVehicleSubsteps(10.0f, 0, 2);
    wheels[0]->ConfigureVehicleSubsteps(-1.0f, 3, 2);
    EXPECT_EQ(2, m_Console.Count("Invalid configuration of vehicle substeps."));
    EXPECT_EQ(7u, body.GetVehicle()->mWheelsSimData.getSubStepCount(3.0f));
}

// Wheels on the simulating kit: a car on a ground box.
class WheelColliderBulletTest : public WheelColliderTest
{
protected:
    WheelColliderBulletTest()
        : WheelColliderTest(physx::PxKitBackend::kBullet)
    {
    }

    BoxCollider& MakeGround()
    {
        TestSceneNode ground = MakeNode("ground");
        ground.transform->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        return AddBox(ground, Vector3f(200.0f, 1.0f, 200.0f));
    }
};

TEST_F(WheelColliderBulletTest, ACarRestsOnItsWheelsAndDrivesForwardUnderMotorTorque)
{
    BoxCollider& ground = MakeGround();
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    Rigidbody& body = MakeCar(root, Vector3f(0.0f, 0.6f, 0.0f), wheels, FourCorners());
    for (int i = 0; i < 50; ++i)
        Step();
    WheelHit hit;
    for (WheelCollider* wheel : wheels)
    {
        EXPECT_TRUE(wheel->IsGrounded());
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(&ground, hit.collider);
        EXPECT_GT(hit.force, 0.0f);
        EXPECT_NEAR(1.0f, hit.normal.y, 1e-3f);
    }
    const Vector3f rest = root.transform->GetPosition();
    EXPECT_GT(rest.y, 0.3f);
    EXPECT_LT(std::fabs(rest.z), 0.05f);

    for (WheelCollider* wheel : wheels)
        wheel->SetMotorTorque(400.0f);
    for (int i = 0; i < 100; ++i)
        Step();
    const Vector3f moved = root.transform->GetPosition();
    EXPECT_GT(moved.z - rest.z, 1.0f);
    EXPECT_LT(std::fabs(moved.x), 0.2f);
    EXPECT_GT(body.GetVelocity().z, 0.5f);
    EXPECT_GT(wheels[0]->GetRpm(), 0.0f);
}

TEST_F(WheelColliderBulletTest, DestroyingTheGroundPutsTheWheelsInTheAir)
{
    BoxCollider& ground = MakeGround();
    TestSceneNode root;
    std::vector<WheelCollider*> wheels;
    MakeCar(root, Vector3f(0.0f, 0.6f, 0.0f), wheels, FourCorners());
    Step();
    Step();
    ASSERT_TRUE(wheels[0]->IsGrounded());
    ground.SetEnabled(false);
    WheelHit hit;
    EXPECT_FALSE(wheels[0]->IsGrounded());
    EXPECT_FALSE(wheels[0]->GetGroundHit(hit));
}
