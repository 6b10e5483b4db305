#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace physx;

namespace
{
// What a version-1 file stored: rotation freezing as one flag.
struct RigidbodyVersion1Data
{
    DECLARE_SERIALIZE(Rigidbody)
    float m_Mass = 3.0f;
    bool m_FreezeRotation = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Mass, "m_Mass");
        transfer.Transfer(m_FreezeRotation, "m_FreezeRotation");
        transfer.Align();
    }
};

bool LogHas(const std::string& line)
{
    const std::vector<std::string> lines = PxKitCallLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
} // namespace

using RigidbodyTest = PhysicsSceneTest;

TEST_F(RigidbodyTest, ABodyTakesTheCollidersOfItsObjectAndOfItsChildren)
{
    TestSceneNode parent = MakeNode("body");
    SphereCollider& own = AddSphere(parent);
    Rigidbody& body = AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    child.transform->SetLocalPosition(Vector3f(0.0f, 2.0f, 0.0f));
    SphereCollider& below = AddSphere(child);
    ASSERT_NE(nullptr, body.GetActor());
    EXPECT_TRUE(body.IsInScene());
    EXPECT_EQ(&body, own.GetRigidbody());
    EXPECT_EQ(&body, below.GetRigidbody());
    EXPECT_EQ(2u, body.GetActor()->getNbShapes());
    EXPECT_EQ(PxVec3(0.0f, 2.0f, 0.0f), below.GetShape()->getLocalPose().p);
    EXPECT_EQ(&body, body.GetActor()->userData);
    // Only the body's actor remains in the scene: the static actor the collider had is gone.
    EXPECT_EQ(0u, GetDynamicsScene()->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC));
}

TEST_F(RigidbodyTest, WordTwoCarriesTheActorKindTheContinuousBitsAndTheCollisionSwitch)
{
    TestSceneNode node = MakeNode("body");
    SphereCollider& sphere = AddSphere(node);
    Rigidbody& body = AddBody(node);
    const struct
    {
        int mode;
        bool detect;
        PxU32 word2;
        bool ccd;
    } cases[] = { { 0, true, 0x2, false }, { 1, true, 0x6, true }, { 2, true, 0xE, true }, { 2, false, 0x1E, true },
        { 0, false, 0x12, false } };
    for (const auto& c : cases)
    {
        body.SetCollisionDetectionMode(c.mode);
        body.SetDetectCollisions(c.detect);
        ASSERT_NE(nullptr, sphere.GetShape());
        EXPECT_EQ(c.word2, sphere.GetShape()->getSimulationFilterData().word2) << c.mode << c.detect;
        EXPECT_EQ(c.ccd, (body.GetActor()->getRigidBodyFlags() & PxRigidBodyFlag::eENABLE_CCD) != 0);
    }
}

TEST_F(RigidbodyTest, ForcesFollowTheEngineModes)
{
    TestSceneNode node = MakeNode("body");
    AddSphere(node);
    Rigidbody& body = AddBody(node);
    body.SetMass(2.0f);
    const Vector3f v(1.0f, 0.0f, 3.0f);
    const struct
    {
        int mode;
        const char* line;
    } cases[] = {
        { Rigidbody::kForce, "PxRigidDynamic::addForce((1, 0, 3), 0, true)" },
        { Rigidbody::kImpulse, "PxRigidDynamic::addForce((1, 0, 3), 1, true)" },
        { Rigidbody::kVelocityChange, "PxRigidDynamic::addForce((2, 0, 6), 1, true)" },
        { Rigidbody::kAcceleration, "PxRigidDynamic::addForce((2, 0, 6), 0, true)" },
        { 7, "PxRigidDynamic::addForce((1, 0, 3), 0, true)" },
    };
    for (const auto& c : cases)
    {
        PxKitClearCallLog();
        body.AddForce(v, c.mode);
        EXPECT_EQ(std::vector<std::string> { c.line }, PxKitCallLines()) << c.mode;
    }
    PxKitClearCallLog();
    body.AddTorque(v, Rigidbody::kVelocityChange);
    body.AddTorque(v, Rigidbody::kAcceleration);
    EXPECT_EQ((std::vector<std::string> {
                  "PxRigidDynamic::addTorque((1, 0, 3), 2, true)", "PxRigidDynamic::addTorque((1, 0, 3), 3, true)" }),
        PxKitCallLines());

    // Zero vectors and kinematic bodies take no force.
    PxKitClearCallLog();
    body.AddForce(Vector3f::zero, Rigidbody::kForce);
    body.SetIsKinematic(true);
    body.AddForce(v, Rigidbody::kForce);
    body.AddTorque(v, Rigidbody::kForce);
    EXPECT_EQ(0, PxKitCountCalls("PxRigidDynamic::addForce"));
    EXPECT_EQ(0, PxKitCountCalls("PxRigidDynamic::addTorque"));
}

TEST_F(RigidbodyTest, MassAndInertiaAreKeptInTheirRanges)
{
    TestSceneNode node = MakeNode("body");
    AddSphere(node);
    Rigidbody& body = AddBody(node);
    const struct
    {
        float given, stored;
    } masses[] = { { 0.0f, 1e-7f }, { -4.0f, 1e-7f }, { 5.0f, 5.0f }, { 1e12f, 1e9f } };
    for (const auto& m : masses)
    {
        body.SetMass(m.given);
        EXPECT_EQ(m.stored, body.GetMass()) << m.given;
    }
    for (const Vector3f& bad : { Vector3f(0.0f, 1.0f, 1.0f), Vector3f(1.0f, -1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1e-8f) })
    {
        m_Console.Clear();
        const Vector3f before = body.GetInertiaTensor();
        body.SetInertiaTensor(bad);
        EXPECT_TRUE(m_Console.Contains("Inertia tensor must be larger then zero in all coordinates."));
        EXPECT_EQ(before, body.GetInertiaTensor());
    }
    body.SetInertiaTensor(Vector3f(2.0f, 3.0f, 4.0f));
    EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), body.GetInertiaTensor());
    // An explicit inertia survives a mass change.
    body.SetMass(8.0f);
    EXPECT_EQ(Vector3f(2.0f, 3.0f, 4.0f), body.GetInertiaTensor());
}

TEST_F(RigidbodyTest, ABodyWithOnlyTriggersHasUnitInertiaAtTheOrigin)
{
    TestSceneNode node = MakeNode("body");
    AddSphere(node, 2.0f, true);
    Rigidbody& body = AddBody(node);
    body.SetMass(4.0f);
    EXPECT_EQ(Vector3f(1.0f, 1.0f, 1.0f), body.GetInertiaTensor());
    EXPECT_EQ(Vector3f::zero, body.GetCenterOfMass());
    EXPECT_EQ(4.0f, body.GetMass());
}

TEST_F(RigidbodyTest, VelocitiesLoseTheirFrozenComponentsAndClearingAFreezeBitWakes)
{
    TestSceneNode node = MakeNode("body");
    AddSphere(node);
    Rigidbody& body = AddBody(node);
    body.SetConstraints(Rigidbody::kFreezePositionY | Rigidbody::kFreezeRotationX);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetAngularVelocity(Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(Vector3f(1.0f, 0.0f, 3.0f), body.GetVelocity());
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 6.0f), body.GetAngularVelocity());

    PxKitClearCallLog();
    body.SetConstraints(Rigidbody::kFreezePositionY | Rigidbody::kFreezeRotationX | Rigidbody::kFreezePositionZ);
    EXPECT_EQ(0, PxKitCountCalls("PxRigidDynamic::wakeUp"));
    body.SetConstraints(Rigidbody::kFreezePositionZ);
    EXPECT_EQ(1, PxKitCountCalls("PxRigidDynamic::wakeUp"));
    body.SetFreezeRotation(true);
    EXPECT_EQ(Rigidbody::kFreezePositionZ | Rigidbody::kFreezeRotation, body.GetConstraints());
    EXPECT_TRUE(body.GetFreezeRotation());
}

TEST_F(RigidbodyTest, VersionOneDataTurnsFreezeRotationIntoTheRotationConstraints)
{
    TestSceneNode node = MakeNode("body");
    Rigidbody& body = AddBody(node);
    RigidbodyVersion1Data stored;
    ReadThroughTypeTree(stored, body);
    EXPECT_EQ(112, body.GetConstraints());
    stored.m_FreezeRotation = false;
    ReadThroughTypeTree(stored, body);
    EXPECT_EQ(0, body.GetConstraints());
}

TEST_F(RigidbodyTest, RotationsMustBeUnitQuaternions)
{
    TestSceneNode node = MakeNode("body");
    Rigidbody& body = AddBody(node);
    for (int kinematic = 0; kinematic < 2; ++kinematic)
    {
        body.SetIsKinematic(kinematic != 0);
        m_Console.Clear();
        PxKitClearCallLog();
        body.SetRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
        body.MoveRotation(Quaternionf(0.0f, std::nanf(""), 0.0f, 1.0f));
        EXPECT_TRUE(m_Console.Contains("Rotation quaternions must be unit length."));
        EXPECT_EQ(0, PxKitCountCalls("PxRigidActor::setGlobalPose"));
        EXPECT_EQ(0, PxKitCountCalls("PxRigidDynamic::setKinematicTarget"));
    }
}

TEST_F(RigidbodyTest, KinematicBodiesMoveThroughTargets)
{
    TestSceneNode node = MakeNode("mover");
    Rigidbody& body = AddBody(node);
    body.SetIsKinematic(true);
    PxKitClearCallLog();
    body.MovePosition(Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(LogHas("PxRigidDynamic::setKinematicTarget((1, 2, 3) (0, 0, 0, 1))"));
    EXPECT_EQ(0, PxKitCountCalls("PxRigidActor::setGlobalPose"));
    EXPECT_EQ(0, body.GetPoseFlags() & Rigidbody::kPoseFollowsTransform);

    // Moving its transform makes the body follow the transform again.
    node.transform->SetPosition(Vector3f(4.0f, 0.0f, 0.0f));
    EXPECT_TRUE(LogHas("PxRigidDynamic::setKinematicTarget((4, 0, 0) (0, 0, 0, 1))"));
    EXPECT_EQ(Rigidbody::kPoseFollowsTransform, body.GetPoseFlags() & Rigidbody::kPoseFollowsTransform);
}

TEST_F(RigidbodyTest, AHierarchyDeeperThanSixtyTwoLevelsSharesTheLastList)
{
    std::vector<TestSceneNode> chain;
    chain.push_back(MakeNode("level0"));
    for (int depth = 1; depth <= 63; ++depth)
        chain.push_back(MakeNode("level", chain.back().transform));
    m_Console.Clear();
    Rigidbody& deep = AddBody(chain[63]);
    EXPECT_TRUE(
        m_Console.Contains("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    EXPECT_TRUE(deep.GetSortedNode().IsInList());
    m_Console.Clear();
    AddBody(chain[62]);
    EXPECT_FALSE(m_Console.Contains("Too deep hierarchy"));
}

TEST_F(RigidbodyTest, ReparentingMovesAChildColliderToItsNewBody)
{
    TestSceneNode first = MakeNode("first");
    Rigidbody& firstBody = AddBody(first);
    TestSceneNode second = MakeNode("second");
    Rigidbody& secondBody = AddBody(second);
    TestSceneNode child = MakeNode("child", first.transform);
    SphereCollider& sphere = AddSphere(child);
    EXPECT_EQ(&firstBody, sphere.GetRigidbody());
    child.transform->SetParent(second.transform);
    EXPECT_EQ(&secondBody, sphere.GetRigidbody());
    EXPECT_EQ(0u, firstBody.GetActor()->getNbShapes());
    child.transform->SetParent(nullptr);
    EXPECT_EQ(nullptr, sphere.GetRigidbody());
    ASSERT_NE(nullptr, sphere.GetShape());
    EXPECT_EQ(PxConcreteType::eRIGID_STATIC, sphere.GetShape()->getActor()->getConcreteType());
}

TEST_F(RigidbodyTest, ReportFlagsOfTheBodysObjectReachEveryShapeOnIt)
{
    TestSceneNode parent = MakeNode("body");
    Rigidbody& body = AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    child.gameObject->SetLayer(4);
    SphereCollider& sphere = AddSphere(child);
    EXPECT_EQ(4u, sphere.GetShape()->getSimulationFilterData().word0);
    AddReceiver(parent, 0x1);
    EXPECT_EQ(0x21C04u, sphere.GetShape()->getSimulationFilterData().word0);
    (void)body;
}

TEST_F(RigidbodyTest, ANewGravityWakesEveryBodyInTheSceneAndTheSameOneWakesNobody)
{
    TestSceneNode first = MakeNode("first"), second = MakeNode("second");
    AddBody(first).Sleep();
    AddBody(second).Sleep();
    PxKitClearCallLog();
    m_PhysicsManager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(2, PxKitCountCalls("PxRigidDynamic::wakeUp"));
    PxKitClearCallLog();
    m_PhysicsManager->SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(0, PxKitCountCalls("PxRigidDynamic::wakeUp"));
}

TEST_F(RigidbodyTest, NonFiniteValuesAreRefusedWithAnErrorAndTheBodyKeepsItsOwn)
{
    TestSceneNode node = MakeNode("body");
    AddSphere(node);
    Rigidbody& body = AddBody(node);
    body.SetMass(2.0f);
    body.SetDrag(0.5f);
    body.SetVelocity(Vector3f(1.0f, 2.0f, 3.0f));
    body.SetPosition(Vector3f(4.0f, 5.0f, 6.0f));

    using Reading = std::vector<float>;
    const auto three = [](const Vector3f& v) { return Reading { v.x, v.y, v.z }; };
    const auto four = [](const Quaternionf& q) { return Reading { q.x, q.y, q.z, q.w }; };
    struct Setter
    {
        const char* property;
        std::function<void(Rigidbody&, float)> set;
        // What the setter would change, read back.
        std::function<Reading(const Rigidbody&)> read;
    };
    const Setter setters[] = {
        { "mass", [](Rigidbody& b, float x) { b.SetMass(x); },
            [](const Rigidbody& b) { return Reading { b.GetMass() }; } },
        { "density", [](Rigidbody& b, float x) { b.SetDensity(x); },
            [&](const Rigidbody& b) { return three(b.GetInertiaTensor()); } },
        { "drag", [](Rigidbody& b, float x) { b.SetDrag(x); },
            [](const Rigidbody& b) { return Reading { b.GetDrag() }; } },
        { "angularDrag", [](Rigidbody& b, float x) { b.SetAngularDrag(x); },
            [](const Rigidbody& b) { return Reading { b.GetAngularDrag() }; } },
        { "maxAngularVelocity", [](Rigidbody& b, float x) { b.SetMaxAngularVelocity(x); },
            [](const Rigidbody& b) { return Reading { b.GetMaxAngularVelocity() }; } },
        { "maxDepenetrationVelocity", [](Rigidbody& b, float x) { b.SetMaxDepenetrationVelocity(x); },
            [](const Rigidbody& b) { return Reading { b.GetMaxDepenetrationVelocity() }; } },
        { "sleepThreshold", [](Rigidbody& b, float x) { b.SetSleepThreshold(x); },
            [](const Rigidbody& b) { return Reading { b.GetSleepThreshold() }; } },
        { "centerOfMass", [](Rigidbody& b, float x) { b.SetCenterOfMass(Vector3f(x, 0.0f, 0.0f)); },
            [&](const Rigidbody& b) { return three(b.GetCenterOfMass()); } },
        { "inertiaTensor", [](Rigidbody& b, float x) { b.SetInertiaTensor(Vector3f(1.0f, x, 1.0f)); },
            [&](const Rigidbody& b)
            {
                Reading r = three(b.GetInertiaTensor());
                r.push_back(b.GetImplicitInertia() ? 1.0f : 0.0f);
                return r;
            } },
        { "inertiaTensorRotation", [](Rigidbody& b, float x) { b.SetInertiaTensorRotation(Quaternionf(0, 0, x, 1)); },
            [&](const Rigidbody& b)
            {
                Reading r = four(b.GetInertiaTensorRotation());
                r.push_back(b.GetImplicitInertia() ? 1.0f : 0.0f);
                return r;
            } },
        { "velocity", [](Rigidbody& b, float x) { b.SetVelocity(Vector3f(0.0f, x, 0.0f)); },
            [&](const Rigidbody& b) { return three(b.GetVelocity()); } },
        { "angularVelocity", [](Rigidbody& b, float x) { b.SetAngularVelocity(Vector3f(0.0f, 0.0f, x)); },
            [&](const Rigidbody& b) { return three(b.GetAngularVelocity()); } },
        { "position", [](Rigidbody& b, float x) { b.SetPosition(Vector3f(x, 0.0f, 0.0f)); },
            [&](const Rigidbody& b) { return three(b.GetPosition()); } },
        { "position", [](Rigidbody& b, float x) { b.MovePosition(Vector3f(0.0f, x, 0.0f)); },
            [&](const Rigidbody& b) { return three(b.GetPosition()); } },
        { "position", [](Rigidbody& b, float x) { b.Move(Vector3f(0.0f, 0.0f, x), Quaternionf::identity()); },
            [&](const Rigidbody& b) { return three(b.GetPosition()); } },
        { "rotation", [](Rigidbody& b, float x) { b.Move(b.GetPosition(), Quaternionf(x, 0, 0, 1)); },
            [&](const Rigidbody& b) { return four(b.GetRotation()); } },
    };
    const float infinity = std::numeric_limits<float>::infinity();
    for (const Setter& setter : setters)
    {
        for (float bad : { std::nanf(""), infinity, -infinity })
        {
            m_Console.Clear();
            const Reading before = setter.read(body);
            setter.set(body, bad);
            EXPECT_TRUE(m_Console.Contains(std::string("Rigidbody.") + setter.property + " must be a finite value"))
                << setter.property << " = " << bad;
            EXPECT_EQ(before, setter.read(body)) << setter.property << " = " << bad;
        }
    }
    // The mass kept still scales the forces that depend on it.
    PxKitClearCallLog();
    body.AddForce(Vector3f(1.0f, 0.0f, 3.0f), Rigidbody::kVelocityChange);
    body.AddForce(Vector3f(1.0f, 0.0f, 3.0f), Rigidbody::kAcceleration);
    EXPECT_EQ((std::vector<std::string> {
                  "PxRigidDynamic::addForce((2, 0, 6), 1, true)", "PxRigidDynamic::addForce((2, 0, 6), 0, true)" }),
        PxKitCallLines());
}
