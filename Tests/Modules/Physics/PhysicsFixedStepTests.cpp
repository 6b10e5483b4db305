#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <algorithm>

using namespace physx;

namespace
{
// A pose the simulation "reached": the recording kit moves nothing, so tests place the actor.
void MoveActor(Rigidbody& body, const Vector3f& position)
{
    body.GetActor()->setGlobalPose(PxTransform(PxVec3(position.x, position.y, position.z)), true);
}

bool NearlyEqual(const Vector3f& a, const Vector3f& b)
{
    return CompareApproximately(a, b, 1e-5f);
}
} // namespace

using PhysicsFixedStepTest = PhysicsSceneTest;

TEST_F(PhysicsFixedStepTest, AStepLogsSetUpErrorsOnceSimulatesFetchesAndWritesPosesParentFirst)
{
    TestSceneNode parent = MakeNode("parent");
    AddSphere(parent);
    Rigidbody& parentBody = AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    AddSphere(child);
    Rigidbody& childBody = AddBody(child);
    m_PhysicsManager->AddSetupError("Could not make the collider.", &childBody);

    MoveActor(parentBody, Vector3f(10.0f, 0.0f, 0.0f));
    MoveActor(childBody, Vector3f(0.0f, 5.0f, 0.0f));
    m_Console.Clear();
    PxKitClearCallLog();
    Step();
    EXPECT_EQ(1, m_Console.Count("Could not make the collider. Scene hierarchy path \"parent/child\""));
    const std::vector<std::string> expected
        = { "PxScene::simulate(0.02, task, 0, true)", "PxScene::fetchResults(true)" };
    EXPECT_EQ(expected, PxKitCallLines()) << "write-back reaches no actor";
    // Were the child written first, its parent's move would have carried it along.
    EXPECT_TRUE(NearlyEqual(Vector3f(10.0f, 0.0f, 0.0f), parent.transform->GetPosition()));
    EXPECT_TRUE(NearlyEqual(Vector3f(0.0f, 5.0f, 0.0f), child.transform->GetPosition()));

    m_Console.Clear();
    Step();
    EXPECT_FALSE(m_Console.Contains("Could not make the collider."));
}

TEST_F(PhysicsFixedStepTest, ASleepingChildFollowsItsParentAndAFollowingKinematicBodyIsNotWrittenBack)
{
    TestSceneNode parent = MakeNode("parent");
    Rigidbody& parentBody = AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    child.transform->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody& childBody = AddBody(child);
    childBody.Sleep();
    TestSceneNode mover = MakeNode("mover");
    Rigidbody& kinematic = AddBody(mover);
    kinematic.SetIsKinematic(true);
    mover.transform->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    MoveActor(kinematic, Vector3f(-3.0f, 0.0f, 0.0f));

    MoveActor(parentBody, Vector3f(2.0f, 0.0f, 0.0f));
    Step();
    EXPECT_TRUE(NearlyEqual(Vector3f(2.0f, 1.0f, 0.0f), child.transform->GetPosition()));
    EXPECT_EQ(PxVec3(2.0f, 1.0f, 0.0f), childBody.GetActor()->getGlobalPose().p);
    EXPECT_TRUE(NearlyEqual(Vector3f(5.0f, 0.0f, 0.0f), mover.transform->GetPosition()));
}

TEST_F(PhysicsFixedStepTest, TheTransformSwitchTurnsTheCollidersMessageOffAndOnAgain)
{
    const MessageHandler& handler = Velto::GameObject::GetMessageHandler();
    const int message = kTransformChanged.messageID;
    m_PhysicsManager->SetTransformMessageEnabled(false);
    EXPECT_FALSE(m_PhysicsManager->GetTransformMessageEnabled());
    EXPECT_FALSE(handler.HasMessageCallback(kClassIDSphereCollider, message));
    EXPECT_TRUE(handler.HasMessageCallback(kClassIDRigidbody, message)) << "bodies read the flag instead";
    m_PhysicsManager->SetTransformMessageEnabled(true);
    EXPECT_TRUE(m_PhysicsManager->GetTransformMessageEnabled());
    EXPECT_TRUE(handler.HasMessageCallback(kClassIDSphereCollider, message));
}

TEST_F(PhysicsFixedStepTest, InterpolationShowsTheMidPoseAndTheResetRestoresTheSimulatedOneQuietly)
{
    TestSceneNode node = MakeNode("smooth");
    PhysicsMessageReceiver& receiver = AddReceiver(node);
    receiver.m_RecordTransformChanges = true;
    Rigidbody& body = AddBody(node);
    body.SetInterpolation(1);
    Step();
    MoveActor(body, Vector3f(2.0f, 0.0f, 0.0f));
    m_Time->SetTime(0.01);
    PxKitClearCallLog();
    receiver.m_Received.clear();
    m_PhysicsManager->Update();
    EXPECT_TRUE(NearlyEqual(Vector3f(1.0f, 0.0f, 0.0f), node.transform->GetPosition()));
    EXPECT_EQ(std::vector<std::string> { "OnTransformChanged" }, receiver.Names()) << "other components see it";
    EXPECT_EQ(0, PxKitCountCalls("PxRigidActor::setGlobalPose")) << "the body does not follow its shown pose";
    EXPECT_TRUE(
        Velto::GameObject::GetMessageHandler().HasMessageCallback(kClassIDRigidbody, kTransformChanged.messageID));

    receiver.m_Received.clear();
    m_PhysicsManager->ResetInterpolatedTransformPosition();
    EXPECT_TRUE(NearlyEqual(Vector3f(2.0f, 0.0f, 0.0f), node.transform->GetPosition()));
    EXPECT_EQ(0, PxKitCountCalls("PxRigidActor::setGlobalPose"));
    EXPECT_TRUE(receiver.Names().empty()) << "the reset announces nothing";

    // A frame after the whole step shows the simulated pose; a teleported body is left alone.
    m_Time->SetTime(0.5);
    m_PhysicsManager->Update();
    EXPECT_TRUE(NearlyEqual(Vector3f(2.0f, 0.0f, 0.0f), node.transform->GetPosition()));
    body.SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    m_Time->SetTime(0.51);
    m_PhysicsManager->Update();
    EXPECT_TRUE(NearlyEqual(Vector3f(2.0f, 0.0f, 0.0f), node.transform->GetPosition()));
}

TEST_F(PhysicsFixedStepTest, ExtrapolationRunsOnByTheUnclampedElapsedTime)
{
    TestSceneNode node = MakeNode("ahead");
    Rigidbody& body = AddBody(node);
    body.SetInterpolation(2);
    Step();
    body.SetVelocity(Vector3f(1.0f, 0.0f, 0.0f));
    body.SetAngularVelocity(Vector3f(0.0f, 2.0f, 0.0f));
    m_Time->SetTime(0.05);
    m_PhysicsManager->Update();
    EXPECT_TRUE(NearlyEqual(Vector3f(0.05f, 0.0f, 0.0f), node.transform->GetPosition()));
    const Quaternionf expected = AngularVelocityToQuaternion(Vector3f(0.0f, 2.0f, 0.0f), 0.05f);
    EXPECT_TRUE(CompareApproximately(expected, node.transform->GetRotation(), 1e-5f));
}

TEST_F(PhysicsFixedStepTest, AngularVelocityTurnsIntoTheRotationOfItsStep)
{
    EXPECT_EQ(Quaternionf::identity(), AngularVelocityToQuaternion(Vector3f::zero, 1.0f));
    const Quaternionf half = AngularVelocityToQuaternion(Vector3f(0.0f, 0.0f, 3.1415927f), 1.0f);
    EXPECT_NEAR(1.0f, half.z, 1e-6f);
    EXPECT_NEAR(0.0f, half.w, 1e-6f);
}

TEST_F(PhysicsFixedStepTest, BodiesWhoseObjectsWantVelocityChangesHearOfThem)
{
    TestSceneNode node = MakeNode("obstacle");
    Rigidbody& body = AddBody(node);
    PhysicsMessageReceiver& receiver = AddReceiver(node, 0x20);
    body.SetVelocity(Vector3f(0.0f, 3.0f, 0.0f));
    Step();
    EXPECT_EQ(std::vector<std::string> { "OnDidVelocityChange" }, receiver.Names());
}
