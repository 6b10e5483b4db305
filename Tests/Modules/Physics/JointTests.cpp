#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/CharacterJoint.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/FixedJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/JointUtility.h"
#include "Modules/Physics/SpringJoint.h"
#include "Platform/PhysicsKit/PxJoint.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <cmath>
#include <limits>

using namespace physx;
using JointUtility::Radians;

namespace
{
const float kPi = 3.1415927f;

PxRevoluteJoint* Revolute(const Velto::Joint& joint)
{
    PxJoint* kit = joint.GetKitJoint();
    return kit != nullptr && kit->getConcreteType() == PxJointConcreteType::eREVOLUTE
        ? static_cast<PxRevoluteJoint*>(kit)
        : nullptr;
}

PxD6Joint* D6(const Velto::Joint& joint)
{
    PxJoint* kit = joint.GetKitJoint();
    return kit != nullptr && kit->getConcreteType() == PxJointConcreteType::eD6 ? static_cast<PxD6Joint*>(kit)
                                                                                : nullptr;
}
} // namespace

// Joints on the recording kit: two bodies, the joint on the first.
class JointTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_Own = MakeNode("own");
        m_Own.transform->SetPosition(Vector3f(0.0f, 1.0f, 0.0f));
        AddSphere(m_Own);
        m_OwnBody = &AddBody(m_Own);
        m_Other = MakeNode("other");
        m_Other.transform->SetPosition(Vector3f(0.0f, 3.0f, 0.0f));
        AddSphere(m_Other);
        m_OtherBody = &AddBody(m_Other);
    }

    template<class T>
    T& AddJoint()
    {
        T& joint = Attach<T>(m_Own);
        joint.SetConnectedBody(PPtr<Rigidbody>(m_OtherBody));
        return joint;
    }

    TestSceneNode m_Own;
    TestSceneNode m_Other;
    Rigidbody* m_OwnBody = nullptr;
    Rigidbody* m_OtherBody = nullptr;
};

TEST_F(JointTest, HingeLimitsAreStoredInOrderAndReachTheKitNegated)
{
    Velto::HingeJoint& hinge = AddJoint<Velto::HingeJoint>();
    JointLimits limits;
    limits.min = 30.0f;
    limits.max = -30.0f;
    hinge.SetLimits(limits);
    EXPECT_EQ(-30.0f, hinge.GetLimits().min);
    EXPECT_EQ(30.0f, hinge.GetLimits().max);

    hinge.SetUseLimits(true);
    limits.min = -10.0f;
    limits.max = 40.0f;
    hinge.SetLimits(limits);
    ASSERT_NE(nullptr, Revolute(hinge));
    EXPECT_FLOAT_EQ(Radians(-40.0f), Revolute(hinge)->getLimit().lower);
    EXPECT_FLOAT_EQ(Radians(10.0f), Revolute(hinge)->getLimit().upper);
    EXPECT_NE(0u, Revolute(hinge)->getRevoluteJointFlags() & PxRevoluteJointFlag::eLIMIT_ENABLED);
}

TEST_F(JointTest, HingeLimitContactDistanceFollowsBouncinessAndTheUsersValue)
{
    struct Row
    {
        float bounciness;
        float contactDistance;
        float expected;
    };
    const Row rows[] = {
        { 0.5f, 0.0f, 1e-5f },
        { 0.0f, 0.0f, 0.2f },
        { 0.0f, 20.0f, Radians(20.0f) },
    };
    Velto::HingeJoint& hinge = AddJoint<Velto::HingeJoint>();
    for (const Row& row : rows)
    {
        JointLimits limits;
        limits.min = -30.0f;
        limits.max = 30.0f;
        limits.bounciness = row.bounciness;
        limits.contactDistance = row.contactDistance;
        hinge.SetLimits(limits);
        ASSERT_NE(nullptr, Revolute(hinge));
        EXPECT_FLOAT_EQ(row.expected, Revolute(hinge)->getLimit().contactDistance)
            << row.bounciness << " " << row.contactDistance;
    }
}

TEST_F(JointTest, HingeMotorVelocityReachesTheKitInNegatedRadians)
{
    Velto::HingeJoint& hinge = AddJoint<Velto::HingeJoint>();
    JointMotor motor;
    motor.targetVelocity = 90.0f;
    motor.force = 5.0f;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    ASSERT_NE(nullptr, Revolute(hinge));
    EXPECT_FLOAT_EQ(-1.5707964f, Revolute(hinge)->getDriveVelocity());
    EXPECT_EQ(5.0f, Revolute(hinge)->getDriveForceLimit());
    EXPECT_NE(0u, Revolute(hinge)->getRevoluteJointFlags() & PxRevoluteJointFlag::eDRIVE_ENABLED);
}

TEST_F(JointTest, TurningTheHingeSpringOnSwapsTheKitJointForAD6AtTheSameFrames)
{
    Velto::HingeJoint& hinge = AddJoint<Velto::HingeJoint>();
    hinge.SetBreakForce(250.0f);
    ASSERT_NE(nullptr, Revolute(hinge));
    const PxTransform frame0 = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR0);
    const PxTransform frame1 = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1);
    JointSpring spring;
    spring.spring = 40.0f;
    spring.targetPosition = 90.0f;
    hinge.SetSpring(spring);
    hinge.SetUseSpring(true);
    PxD6Joint* d6 = D6(hinge);
    ASSERT_NE(nullptr, d6);
    EXPECT_EQ(frame0, d6->getLocalPose(PxJointActorIndex::eACTOR0));
    EXPECT_EQ(frame1, d6->getLocalPose(PxJointActorIndex::eACTOR1));
    PxReal force = 0.0f, torque = 0.0f;
    d6->getBreakForce(force, torque);
    EXPECT_EQ(250.0f, force);
    EXPECT_EQ(&hinge, d6->userData);
    EXPECT_EQ(40.0f, d6->getDrive(PxD6Drive::eTWIST).stiffness);
    EXPECT_EQ(PxD6Motion::eFREE, d6->getMotion(PxD6Axis::eTWIST));
    EXPECT_EQ(PxD6Motion::eLOCKED, d6->getMotion(PxD6Axis::eSWING1));
    // The motor wins over the spring: back to a revolute joint.
    hinge.SetUseMotor(true);
    EXPECT_NE(nullptr, Revolute(hinge));
}

TEST_F(JointTest, ConnectingTheOwnBodyIsRefusedAndKeepsTheConnection)
{
    Velto::FixedJoint& joint = AddJoint<Velto::FixedJoint>();
    joint.SetConnectedBody(PPtr<Rigidbody>(m_OwnBody));
    EXPECT_TRUE(m_Console.Contains("It is illegal for a joint to connect a rigid body to itself."));
    EXPECT_EQ(m_OtherBody, static_cast<Rigidbody*>(joint.GetConnectedBody()));
    PxRigidActor *a0, *a1;
    joint.GetKitJoint()->getActors(a0, a1);
    EXPECT_EQ(m_OwnBody->GetActor(), a0);
    EXPECT_EQ(m_OtherBody->GetActor(), a1);
    // Disconnecting ties the joint to the world.
    joint.SetConnectedBody(PPtr<Rigidbody>());
    joint.GetKitJoint()->getActors(a0, a1);
    EXPECT_EQ(nullptr, a1);
}

TEST_F(JointTest, BreakValuesAndPreprocessingReachTheKit)
{
    Velto::FixedJoint& joint = AddJoint<Velto::FixedJoint>();
    PxReal force = 0.0f, torque = 0.0f;
    joint.GetKitJoint()->getBreakForce(force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(3.4028235e38f, torque);
    joint.SetBreakTorque(100.0f);
    joint.GetKitJoint()->getBreakForce(force, torque);
    EXPECT_EQ(3.4028235e38f, force);
    EXPECT_EQ(100.0f, torque);

    joint.SetEnablePreprocessing(false);
    EXPECT_NE(0u, joint.GetKitJoint()->getConstraintFlags() & 512u);
    EXPECT_FLOAT_EQ(1e-8f, joint.GetKitJoint()->getConstraint()->getMinResponseThreshold());
    joint.SetEnablePreprocessing(true);
    EXPECT_EQ(0u, joint.GetKitJoint()->getConstraintFlags() & 512u);
    EXPECT_EQ(0.0f, joint.GetKitJoint()->getConstraint()->getMinResponseThreshold());

    Vector3f current, currentTorque;
    joint.GetCurrentForces(current, currentTorque);
    EXPECT_EQ(Vector3f::zero, current);
}

TEST_F(JointTest, FramesMeetAtTheAnchorInWorldSpace)
{
    Velto::HingeJoint& hinge = AddJoint<Velto::HingeJoint>();
    hinge.SetAnchor(Vector3f(0.0f, 1.0f, 0.0f));
    // Own body at y 1, anchor 1 above it: the connected body at y 3 sees it 1 below.
    EXPECT_EQ(Vector3f(0.0f, -1.0f, 0.0f), hinge.GetConnectedAnchor());
    const PxTransform pose0 = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR0);
    const PxTransform pose1 = hinge.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1);
    EXPECT_EQ(PxVec3(0.0f, 1.0f, 0.0f), pose0.p);
    EXPECT_EQ(PxVec3(0.0f, -1.0f, 0.0f), pose1.p);
}

TEST_F(JointTest, SpringJointDefaultsAndToleranceClamp)
{
    Velto::SpringJoint& joint = AddJoint<Velto::SpringJoint>();
    EXPECT_EQ(10.0f, joint.GetSpring());
    EXPECT_EQ(0.2f, joint.GetDamper());
    EXPECT_EQ(0.025f, joint.GetTolerance());
    EXPECT_EQ(0.0f, joint.GetMinDistance());
    EXPECT_EQ(0.0f, joint.GetMaxDistance());
    joint.SetTolerance(0.0f);
    EXPECT_EQ(1e-20f, joint.GetTolerance());
    PxDistanceJoint* kit = static_cast<PxDistanceJoint*>(joint.GetKitJoint());
    EXPECT_EQ(1e-20f, kit->getTolerance());
    EXPECT_EQ(14u, kit->getDistanceJointFlags() & 14u);
}

TEST_F(JointTest, SpringJointBandNeverReachesTheKitInverted)
{
    Velto::SpringJoint& joint = AddJoint<Velto::SpringJoint>();
    PxDistanceJoint* kit = static_cast<PxDistanceJoint*>(joint.GetKitJoint());
    joint.SetMaxDistance(4.0f);
    joint.SetMinDistance(3.0f);
    ASSERT_EQ(3.0f, kit->getMinDistance());
    joint.SetMinDistance(0.0f);
    kit->setMinDistance(3.0f);
    joint.SetMaxDistance(1.0f);
    EXPECT_EQ(0.0f, kit->getMinDistance());
    EXPECT_EQ(1.0f, kit->getMaxDistance());
}

TEST_F(JointTest, CharacterJointResetAndTwistConsistency)
{
    Velto::CharacterJoint& joint = AddJoint<Velto::CharacterJoint>();
    joint.Reset();
    EXPECT_EQ(-20.0f, joint.GetLowTwistLimit().limit);
    EXPECT_EQ(70.0f, joint.GetHighTwistLimit().limit);
    EXPECT_EQ(40.0f, joint.GetSwing1Limit().limit);
    EXPECT_EQ(40.0f, joint.GetSwing2Limit().limit);
    EXPECT_EQ(0.1f, joint.GetProjectionDistance());
    EXPECT_EQ(180.0f, joint.GetProjectionAngle());
    EXPECT_FALSE(joint.GetEnableProjection());

    SoftJointLimit low;
    low.limit = 80.0f;
    SoftJointLimit high;
    high.limit = 70.0f;
    joint.SetHighTwistLimit(high);
    joint.SetLowTwistLimit(low);
    EXPECT_EQ(70.0f, joint.GetLowTwistLimit().limit);
    EXPECT_EQ(70.0f, joint.GetHighTwistLimit().limit);
    joint.Create();
    EXPECT_EQ(PxD6Motion::eLOCKED, D6(joint)->getMotion(PxD6Axis::eTWIST));
}

TEST_F(JointTest, CharacterJointZeroSwingLocksTheAxisWithAQuarterTurnCone)
{
    Velto::CharacterJoint& joint = AddJoint<Velto::CharacterJoint>();
    joint.Reset();
    joint.Create();
    SoftJointLimit swing;
    swing.limit = 0.0f;
    joint.SetSwing1Limit(swing);
    PxD6Joint* d6 = D6(joint);
    ASSERT_NE(nullptr, d6);
    EXPECT_EQ(PxD6Motion::eLOCKED, d6->getMotion(PxD6Axis::eSWING1));
    EXPECT_FLOAT_EQ(kPi / 2.0f, d6->getSwingLimit().yAngle);
    EXPECT_EQ(PxD6Motion::eLIMITED, d6->getMotion(PxD6Axis::eSWING2));
    swing.limit = 20.0f;
    swing.bounciness = 0.3f;
    joint.SetSwing2Limit(swing);
    EXPECT_FLOAT_EQ(1e-5f, d6->getSwingLimit().contactDistance);
}

TEST_F(JointTest, VersionOneLimitPairsTakeTheLargerSpring)
{
    SoftJointLimitVelto4 low, high;
    low.limit = -10.0f;
    low.spring = 50.0f;
    low.damper = 3.0f;
    high.limit = 30.0f;
    high.spring = 80.0f;
    high.damper = 1.0f;
    high.bounciness = 0.4f;
    SoftJointLimit outLow, outHigh;
    SoftJointLimitSpring spring;
    JointLimitRules::ConvertVelto4Pair(low, high, outLow, outHigh, spring);
    EXPECT_EQ(80.0f, spring.spring);
    EXPECT_EQ(3.0f, spring.damper);
    EXPECT_EQ(-10.0f, outLow.limit);
    EXPECT_EQ(0.4f, outHigh.bounciness);
    EXPECT_EQ(0.0f, outHigh.contactDistance);
}

TEST_F(JointTest, ConfigurableJointAddedByScriptIsFreeWithoutDrivesOrProjection)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    PxD6Joint* d6 = D6(joint);
    ASSERT_NE(nullptr, d6);
    for (int axis = 0; axis < 6; ++axis)
        EXPECT_EQ(PxD6Motion::eFREE, d6->getMotion(static_cast<PxD6Axis::Enum>(axis))) << axis;
    EXPECT_EQ(0u, d6->getConstraintFlags() & PxConstraintFlag::ePROJECTION);
    EXPECT_FLOAT_EQ(0.1f, d6->getProjectionLinearTolerance());
    EXPECT_FLOAT_EQ(kPi, d6->getProjectionAngularTolerance());
    EXPECT_EQ(0.0f, d6->getDrive(PxD6Drive::eX).stiffness);
    EXPECT_EQ(3.4028235e38f, d6->getDrive(PxD6Drive::eX).forceLimit);

    joint.SetProjectionMode(2);
    EXPECT_EQ(0u, d6->getConstraintFlags() & PxConstraintFlag::ePROJECTION);
    joint.SetProjectionMode(1);
    EXPECT_EQ(PxConstraintFlag::ePROJECTION, d6->getConstraintFlags() & PxConstraintFlag::ePROJECTION);
}

TEST_F(JointTest, ConfigurableRotationDriveModeOneSendsOnlyTheSlerpDrive)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    JointDrive drive;
    drive.positionSpring = 7.0f;
    joint.SetDrive(3, drive);
    joint.SetDrive(5, drive);
    PxKitClearCallLog();
    joint.SetRotationDriveMode(1);
    int twist = 0, slerp = 0;
    for (const std::string& line : PxKitCallLines())
    {
        twist += line.rfind("PxD6Joint::setDrive(4,", 0) == 0 ? 1 : 0;
        slerp += line.rfind("PxD6Joint::setDrive(5,", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(0, twist);
    EXPECT_EQ(1, slerp);
}

TEST_F(JointTest, ConfigurableLimitsLockAxesAndANaNTargetRotationIsIdentity)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    PxD6Joint* d6 = D6(joint);
    joint.SetMotion(0, 1);
    EXPECT_EQ(PxD6Motion::eLOCKED, d6->getMotion(PxD6Axis::eX)) << "limited with limit 0 locks";
    joint.SetMotion(4, 1);
    EXPECT_EQ(PxD6Motion::eLOCKED, d6->getMotion(PxD6Axis::eSWING1));
    EXPECT_FLOAT_EQ(kPi / 2.0f, d6->getSwingLimit().yAngle);
    SoftJointLimit linear;
    linear.limit = 2.0f;
    joint.SetLinearLimit(linear);
    EXPECT_FLOAT_EQ(0.2f, d6->getLinearLimit().contactDistance);
    EXPECT_EQ(PxD6Motion::eLIMITED, d6->getMotion(PxD6Axis::eX));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    joint.SetTargetRotation(Quaternionf(nan, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(Quaternionf::identity(), joint.GetTargetRotation());
}

// A motion the kit does not know, given by a script, is an error and locks the axis: it would not
// fit the kit's motion enumeration.
TEST_F(JointTest, ConfigurableMotionsOutsideTheKnownOnesLockTheAxis)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    PxD6Joint* d6 = D6(joint);
    ASSERT_NE(nullptr, d6);
    struct Case
    {
        int motion;
        int stored;
        PxD6Motion::Enum kit;
        bool error;
    };
    const Case cases[] = {
        { 2, 2, PxD6Motion::eFREE, false },
        { 0, 0, PxD6Motion::eLOCKED, false },
        { 3, 0, PxD6Motion::eLOCKED, true },
        { 256, 0, PxD6Motion::eLOCKED, true },
        { -1, 0, PxD6Motion::eLOCKED, true },
        { std::numeric_limits<int>::min(), 0, PxD6Motion::eLOCKED, true },
    };
    for (const Case& c : cases)
    {
        joint.SetMotion(3, 2);
        m_Console.Clear();
        joint.SetMotion(3, c.motion);
        EXPECT_EQ(c.stored, joint.GetMotion(3)) << c.motion;
        EXPECT_EQ(c.kit, d6->getMotion(PxD6Axis::eTWIST)) << c.motion;
        EXPECT_EQ(c.error, m_Console.Contains("ConfigurableJoint motion")) << c.motion;
    }
}

// The same for a motion read from data: the consistency check after the read locks the axis.
TEST_F(JointTest, StoredConfigurableMotionsOutsideTheKnownOnesLoadLocked)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    joint.SetMotion(0, 1);
    const dynamic_array<uint8_t> limited = WriteObjectStream(joint);
    joint.SetMotion(0, 0);
    dynamic_array<uint8_t> bytes = WriteObjectStream(joint);
    ASSERT_EQ(limited.size(), bytes.size());
    // The stored x motion is the one word that differs.
    size_t at = 0;
    while (at < bytes.size() && bytes[at] == limited[at])
        ++at;
    ASSERT_LE(at + 4, bytes.size());
    const uint8_t outOfRange[4] = { 0, 1, 0, 0 };
    std::copy(outOfRange, outOfRange + 4, bytes.begin() + at);

    m_Console.Clear();
    ASSERT_TRUE(ReadObjectStream(joint, bytes));
    joint.CheckConsistency();
    EXPECT_EQ(0, joint.GetMotion(0));
    EXPECT_TRUE(m_Console.Contains("ConfigurableJoint motion 256 is out of range")) << m_Console.Get();
}

TEST_F(JointTest, SwappedBodiesPutTheOwnBodyInTheSecondSlotOnce)
{
    Velto::ConfigurableJoint& joint = AddJoint<Velto::ConfigurableJoint>();
    joint.SetAnchor(Vector3f(0.0f, 0.5f, 0.0f));
    const PxTransform ownFrame = joint.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR0);
    joint.SetSwapBodies(true);
    PxRigidActor *a0, *a1;
    joint.GetKitJoint()->getActors(a0, a1);
    EXPECT_EQ(m_OwnBody->GetActor(), a1);
    EXPECT_EQ(m_OtherBody->GetActor(), a0);
    EXPECT_EQ(ownFrame, joint.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1));
    // Assigning the same body again must not exchange the frames back.
    joint.SetConnectedBody(PPtr<Rigidbody>(m_OtherBody));
    EXPECT_EQ(ownFrame, joint.GetKitJoint()->getLocalPose(PxJointActorIndex::eACTOR1));
}

TEST_F(JointTest, DeactivatingReleasesTheKitJointAndAJointWithoutABodyMakesNone)
{
    Velto::FixedJoint& joint = AddJoint<Velto::FixedJoint>();
    ASSERT_NE(nullptr, joint.GetKitJoint());
    joint.Deactivate(Velto::kNormalDeactivate);
    EXPECT_EQ(nullptr, joint.GetKitJoint());

    TestSceneNode bare = MakeNode("bare");
    Velto::FixedJoint& lonely = Attach<Velto::FixedJoint>(bare);
    EXPECT_EQ(nullptr, lonely.GetKitJoint());
}
