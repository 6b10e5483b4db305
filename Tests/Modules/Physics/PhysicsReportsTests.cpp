#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using namespace physx;

namespace
{
void ScriptTrigger(Collider& trigger, Collider& other, PxPairFlag::Enum status, PxU8 flags = 0)
{
    PxTriggerPair pair;
    pair.triggerShape = trigger.GetShape();
    pair.otherShape = other.GetShape();
    pair.status = status;
    pair.flags = flags;
    PxKitScriptTriggerReport(pair);
}

PxContactPair ContactPairOf(Collider& a, Collider& b, PxPairFlags events, int points)
{
    PxContactPair pair;
    pair.shapes[0] = a.GetShape();
    pair.shapes[1] = b.GetShape();
    pair.events = events;
    pair.contactCount = static_cast<PxU16>(points);
    for (int i = 0; i < points && i < static_cast<int>(kPxMaxContactPairPoints); ++i)
    {
        pair.points[i].position = PxVec3(static_cast<float>(i), 0.0f, 0.0f);
        pair.points[i].normal = PxVec3(0.0f, 1.0f, 0.0f);
        pair.points[i].impulse = PxVec3(0.0f, 1.0f, 0.0f);
    }
    return pair;
}

PxContactPairHeader HeaderOf(Collider& a, Collider& b)
{
    PxContactPairHeader header;
    header.actors[0] = a.GetShape()->getActor();
    header.actors[1] = b.GetShape()->getActor();
    return header;
}
} // namespace

class PhysicsReportsTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        m_TriggerNode = MakeNode("trigger");
        m_OtherNode = MakeNode("other");
        m_TriggerReceiver = &AddReceiver(m_TriggerNode);
        m_OtherReceiver = &AddReceiver(m_OtherNode);
        m_Trigger = &AddSphere(m_TriggerNode, 1.0f, true);
        m_Other = &AddSphere(m_OtherNode);
    }

    TestSceneNode m_TriggerNode, m_OtherNode;
    PhysicsMessageReceiver* m_TriggerReceiver = nullptr;
    PhysicsMessageReceiver* m_OtherReceiver = nullptr;
    SphereCollider* m_Trigger = nullptr;
    SphereCollider* m_Other = nullptr;
};

TEST_F(PhysicsReportsTest, ATriggerPairEntersStaysOnceAHandlerAppearsAndExits)
{
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    Step();
    EXPECT_EQ(std::vector<std::string> { "OnTriggerEnter" }, m_TriggerReceiver->Names());
    EXPECT_EQ(std::vector<std::string> { "OnTriggerEnter" }, m_OtherReceiver->Names());
    EXPECT_EQ(m_Other, m_TriggerReceiver->m_Received[0].payload);
    EXPECT_EQ(m_Trigger, m_OtherReceiver->m_Received[0].payload);
    EXPECT_EQ(1u, m_PhysicsManager->GetTriggerEnterCache().LiveCount());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerStayStates().LiveCount());

    // Nobody handles the stay message: the pair stays in the enter cache without messages.
    m_TriggerReceiver->m_Received.clear();
    Step();
    EXPECT_TRUE(m_TriggerReceiver->Names().empty());

    // A stay handler on the other object moves the pair into the stay states.
    m_OtherReceiver->m_Mask = 0x200;
    m_OtherNode.gameObject->SetSupportedMessagesDirty();
    EXPECT_EQ(1u, m_PhysicsManager->GetTriggerStayStates().LiveCount());
    m_OtherReceiver->m_Received.clear();
    Step();
    Step();
    EXPECT_EQ((std::vector<std::string> { "OnTriggerStay", "OnTriggerStay" }), m_OtherReceiver->Names());

    m_OtherReceiver->m_Received.clear();
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_LOST);
    Step();
    EXPECT_EQ(std::vector<std::string> { "OnTriggerExit" }, m_OtherReceiver->Names());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerStayStates().LiveCount());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerEnterCache().LiveCount());
}

TEST_F(PhysicsReportsTest, AnEnterWithAStayHandlerGoesStraightToTheStayStates)
{
    m_TriggerReceiver->m_Mask = 0x200;
    m_TriggerNode.gameObject->SetSupportedMessagesDirty();
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    Step();
    EXPECT_EQ((std::vector<std::string> { "OnTriggerEnter", "OnTriggerStay" }), m_TriggerReceiver->Names());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerEnterCache().LiveCount());
}

TEST_F(PhysicsReportsTest, RemovedShapesExitThroughTheirCachedCollidersOrNotAtAll)
{
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    Step();
    m_OtherReceiver->m_Received.clear();
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_LOST, PxTriggerPairFlag::eDELETED_SHAPE_OTHER);
    Step();
    EXPECT_EQ(std::vector<std::string> { "OnTriggerExit" }, m_OtherReceiver->Names());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerEnterCache().LiveCount());

    // A pair no map knows any more records nothing.
    m_OtherReceiver->m_Received.clear();
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_LOST, PxTriggerPairFlag::eDELETED_SHAPE_TRIGGER);
    Step();
    EXPECT_TRUE(m_OtherReceiver->Names().empty());
}

TEST_F(PhysicsReportsTest, DisablingAColliderInsideATriggerDropsItsPairsWithoutAnExit)
{
    m_OtherReceiver->m_Mask = 0x200;
    m_OtherNode.gameObject->SetSupportedMessagesDirty();
    ScriptTrigger(*m_Trigger, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    Step();
    m_OtherReceiver->m_Received.clear();
    m_Other->SetEnabled(false);
    Step();
    EXPECT_TRUE(m_OtherReceiver->Names().empty());
    EXPECT_EQ(0u, m_PhysicsManager->GetTriggerStayStates().LiveCount());
}

TEST_F(PhysicsReportsTest, TriggerMessagesReachTheBodiesOfBothSides)
{
    TestSceneNode bodyNode = MakeNode("body");
    PhysicsMessageReceiver& bodyReceiver = AddReceiver(bodyNode);
    AddBody(bodyNode);
    TestSceneNode child = MakeNode("child", bodyNode.transform);
    PhysicsMessageReceiver& childReceiver = AddReceiver(child);
    SphereCollider& childSphere = AddSphere(child);
    ASSERT_NE(nullptr, childSphere.GetRigidbody());
    ScriptTrigger(*m_Trigger, childSphere, PxPairFlag::eNOTIFY_TOUCH_FOUND);
    Step();
    // The other side's message goes to its body; the child itself is no trigger.
    EXPECT_EQ(std::vector<std::string> { "OnTriggerEnter" }, bodyReceiver.Names());
    EXPECT_TRUE(childReceiver.Names().empty());
    EXPECT_EQ(m_Trigger, bodyReceiver.m_Received[0].payload);
}

TEST_F(PhysicsReportsTest, OneRecordSendsEnterBeforeExitToTheBodyAndThenTheStaticCollider)
{
    TestSceneNode bodyNode = MakeNode("falling");
    PhysicsMessageReceiver& bodyReceiver = AddReceiver(bodyNode);
    SphereCollider& falling = AddSphere(bodyNode);
    Rigidbody& body = AddBody(bodyNode);
    body.SetVelocity(Vector3f(0.0f, -2.0f, 0.0f));
    PxKitScriptContactReport(HeaderOf(falling, *m_Other),
        { ContactPairOf(falling, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_LOST, 3) });
    Step();
    ASSERT_EQ((std::vector<std::string> { "OnCollisionEnter", "OnCollisionExit" }), bodyReceiver.Names());
    ASSERT_EQ((std::vector<std::string> { "OnCollisionEnter", "OnCollisionExit" }), m_OtherReceiver->Names());
    EXPECT_EQ(0, bodyReceiver.m_Received[0].reversed);
    EXPECT_EQ(1, m_OtherReceiver->m_Received[0].reversed);
    EXPECT_EQ(m_Other, bodyReceiver.m_Received[0].payload);
    EXPECT_EQ(&falling, m_OtherReceiver->m_Received[0].payload);
}

TEST_F(PhysicsReportsTest, ContactRecordsKeepSixteenPointsSumImpulsesAndSkipDeletedParts)
{
    TestSceneNode bodyNode = MakeNode("falling");
    SphereCollider& falling = AddSphere(bodyNode);
    Rigidbody& body = AddBody(bodyNode);
    body.SetVelocity(Vector3f(0.0f, -2.0f, 0.0f));

    PxContactPair pair = ContactPairOf(falling, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND, 20);
    pair.flags = PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
    PxContactPair deletedShape = pair;
    deletedShape.flags |= PxContactPairFlag::eDELETED_SHAPE_1;
    PxKitScriptContactReport(HeaderOf(falling, *m_Other), { pair, deletedShape });
    PxContactPairHeader deletedActor = HeaderOf(falling, *m_Other);
    deletedActor.flags = PxContactPairHeaderFlag::eDELETED_ACTOR_0;
    PxKitScriptContactReport(deletedActor, { pair });
    Step();
    ASSERT_EQ(std::vector<std::string> { "OnCollisionEnter" }, m_OtherReceiver->Names());
    const PhysicsMessageReceiver::Received& seen = m_OtherReceiver->m_Received[0];
    EXPECT_EQ(16u, seen.contacts);
    EXPECT_EQ(Vector3f(0.0f, 16.0f, 0.0f), seen.impulse);
    EXPECT_EQ(Vector3f(0.0f, -2.0f, 0.0f), seen.relativeVelocity) << "the static side counts as still";
}

TEST_F(PhysicsReportsTest, ATouchWithVelocitiesAtImpactReportsThoseRatherThanTheBodiesCurrentOnes)
{
    TestSceneNode bodyNode = MakeNode("falling");
    SphereCollider& falling = AddSphere(bodyNode);
    Rigidbody& body = AddBody(bodyNode);
    body.SetVelocity(Vector3f(0.0f, -0.03f, 0.0f));
    PxContactPairHeader atImpact = HeaderOf(falling, *m_Other);
    atImpact.flags = PxContactPairHeaderFlag::ePRE_SOLVER_VELOCITY;
    atImpact.preSolverVelocities[0] = PxVec3(0.0f, -9.81f, 0.0f);
    PxKitScriptContactReport(atImpact, { ContactPairOf(falling, *m_Other, PxPairFlag::eNOTIFY_TOUCH_FOUND, 1) });
    Step();
    ASSERT_EQ(std::vector<std::string> { "OnCollisionEnter" }, m_OtherReceiver->Names());
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), m_OtherReceiver->m_Received[0].relativeVelocity);
}
