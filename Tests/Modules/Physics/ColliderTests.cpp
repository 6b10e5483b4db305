#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

using namespace physx;

using ColliderTest = PhysicsSceneTest;

TEST_F(ColliderTest, AColliderAloneGetsAStaticActorWithItsLayerAddressAndStaticBit)
{
    TestSceneNode node = MakeNode("wall");
    node.gameObject->SetLayer(9);
    node.transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    SphereCollider& sphere = AddSphere(node);
    PxShape* shape = sphere.GetShape();
    ASSERT_NE(nullptr, shape);
    EXPECT_EQ(nullptr, sphere.GetRigidbody());
    EXPECT_EQ(PxConcreteType::eRIGID_STATIC, shape->getActor()->getConcreteType());
    EXPECT_EQ(shape->getActor()->getScene(), GetDynamicsScene());
    EXPECT_EQ(&sphere, shape->userData);

    const PxFilterData simulation = shape->getSimulationFilterData();
    PxU32 word1 = 0, word3 = 0;
    Collider::SelfPointerToWords(&sphere, word1, word3);
    EXPECT_EQ(9u, simulation.word0);
    EXPECT_EQ(word1, simulation.word1);
    EXPECT_EQ(word3, simulation.word3);
    EXPECT_EQ(0x1u, simulation.word2);
    EXPECT_EQ(&sphere, Collider::WordsToPointer(simulation.word1, simulation.word3));
    const PxFilterData query = shape->getQueryFilterData();
    EXPECT_EQ(PxFilterData(9, word1, 0, word3), query);
    EXPECT_EQ(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION,
        shape->getFlags());
    EXPECT_EQ(PxVec3(1.0f, 2.0f, 3.0f), shape->getActor()->getGlobalPose().p);
}

TEST_F(ColliderTest, AddressWordsKeepBothHalvesOfA64BitPointer)
{
    if (sizeof(void*) < sizeof(uint64_t))
        GTEST_SKIP() << "a 32-bit pointer has no upper half";
    Collider* const high = reinterpret_cast<Collider*>(static_cast<uintptr_t>(0x0000123487654320ull));
    PxU32 word1 = 0, word3 = 0;
    Collider::SelfPointerToWords(high, word1, word3);
    EXPECT_EQ(0x87654320u, word1);
    EXPECT_EQ(0x1234u, word3);
    EXPECT_EQ(high, Collider::WordsToPointer(word1, word3));
}

TEST_F(ColliderTest, TriggersAndReportMasksShapeTheFlagsAndWordZero)
{
    const struct
    {
        int mask;
        PxU32 word0;
    } cases[] = { { 0, 0x3 }, { 0x2, 0x21403 }, { 0x1, 0x21C03 }, { 0x3, 0x21C03 }, { 0x200, 0x3 } };
    for (const auto& c : cases)
    {
        TestSceneNode node = MakeNode("reporter");
        node.gameObject->SetLayer(3);
        AddReceiver(node, c.mask);
        SphereCollider& sphere = AddSphere(node);
        ASSERT_NE(nullptr, sphere.GetShape());
        EXPECT_EQ(c.word0, sphere.GetShape()->getSimulationFilterData().word0) << c.mask;
    }
    TestSceneNode node = MakeNode("trigger");
    SphereCollider& trigger = AddSphere(node, 0.5f, true);
    EXPECT_EQ(PxShapeFlag::eTRIGGER_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION,
        trigger.GetShape()->getFlags());
    trigger.SetIsTrigger(false);
    EXPECT_EQ(PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eSCENE_QUERY_SHAPE | PxShapeFlag::eVISUALIZATION,
        trigger.GetShape()->getFlags());
}

TEST_F(ColliderTest, IgnoreListsStayOrderedAndSymmetricAndNeverHoldTheColliderItself)
{
    TestSceneNode a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c");
    SphereCollider& first = AddSphere(a);
    SphereCollider& second = AddSphere(b);
    SphereCollider& third = AddSphere(c);
    first.IgnoreCollision(&first, true);
    EXPECT_TRUE(first.GetIgnoredColliders().empty());
    first.IgnoreCollision(&third, true);
    first.IgnoreCollision(&second, true);
    first.IgnoreCollision(&second, true);
    EXPECT_EQ(2u, first.GetIgnoredColliders().size());
    EXPECT_TRUE(std::is_sorted(first.GetIgnoredColliders().begin(), first.GetIgnoredColliders().end()));
    EXPECT_TRUE(third.ShouldIgnoreCollision(&first)) << "the other side's list follows";
    first.IgnoreCollision(&second, false);
    first.IgnoreCollision(&second, false);
    EXPECT_FALSE(first.ShouldIgnoreCollision(&second));
    EXPECT_FALSE(second.ShouldIgnoreCollision(&first));
    EXPECT_TRUE(first.ShouldIgnoreCollision(&third));

    // The pair rule keeps both lists in step, resets both actors once, and the filter shader
    // suppresses the pair by its address words.
    PxKitClearCallLog();
    m_PhysicsManager->IgnoreCollision(first, second, true);
    m_PhysicsManager->IgnoreCollision(second, first, true);
    EXPECT_EQ(2, PxKitCountCalls("PxScene::resetFiltering"));
    EXPECT_TRUE(second.ShouldIgnoreCollision(&first));
    const PxFilterData d0 = first.GetShape()->getSimulationFilterData();
    const PxFilterData d1 = second.GetShape()->getSimulationFilterData();
    PxPairFlags flags = 0;
    EXPECT_EQ(PxFilterFlag::eSUPPRESS, SimulationFilterShader(0, d0, 0, d1, flags, nullptr, 0));
    EXPECT_EQ(PxFilterFlag::eDEFAULT,
        SimulationFilterShader(0, d1, 0, third.GetShape()->getSimulationFilterData(), flags, nullptr, 0));

    // A deactivated collider leaves every list it was in, so none names it once it is gone.
    third.Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(first.ShouldIgnoreCollision(&third));
    EXPECT_TRUE(third.GetIgnoredColliders().empty());
    EXPECT_EQ(nullptr, third.GetShape());
}

TEST_F(ColliderTest, ContactOffsetsNeedAShapeAndMustBePositive)
{
    TestSceneNode node = MakeNode("offset");
    SphereCollider& sphere = AddSphere(node);
    EXPECT_EQ(0.01f, sphere.GetContactOffset());
    EXPECT_EQ(0.01f, sphere.GetShape()->getContactOffset());
    m_Console.Clear();
    sphere.SetContactOffset(0.0f);
    EXPECT_TRUE(m_Console.Contains("Contact offset must be greater than zero"));
    EXPECT_EQ(0.01f, sphere.GetContactOffset());
    sphere.SetContactOffset(0.2f);
    EXPECT_EQ(0.2f, sphere.GetShape()->getContactOffset());

    sphere.SetEnabled(false);
    EXPECT_EQ(nullptr, sphere.GetShape());
    m_Console.Clear();
    sphere.SetContactOffset(-1.0f);
    sphere.SetContactOffset(0.7f);
    EXPECT_EQ("", m_Console.Get());
    EXPECT_EQ(0.2f, sphere.GetContactOffset());
    sphere.SetEnabled(true);
    ASSERT_NE(nullptr, sphere.GetShape());
    EXPECT_EQ(0.2f, sphere.GetShape()->getContactOffset());
}

TEST_F(ColliderTest, LayerChangesRewriteTheLayerByteAndKeepTheReportFlags)
{
    TestSceneNode node = MakeNode("layered");
    AddReceiver(node, 0x2);
    SphereCollider& sphere = AddSphere(node);
    node.gameObject->SetLayer(31);
    EXPECT_EQ(0x2141Fu, sphere.GetShape()->getSimulationFilterData().word0);
    EXPECT_EQ(0x2141Fu, sphere.GetShape()->getQueryFilterData().word0);
}

TEST_F(ColliderTest, ANonFiniteRelativePoseIsReportedWithTheHierarchyPath)
{
    TestSceneNode parent = MakeNode("body");
    AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    SphereCollider& sphere = AddSphere(child);
    sphere.SetCenter(Vector3f(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    m_Console.Clear();
    sphere.ReCreate();
    EXPECT_TRUE(m_Console.Contains("Infinity or NaN floating point numbers appear when calculating the transform "
                                   "matrix for a Collider. "));
    ASSERT_NE(nullptr, sphere.GetShape());
    EXPECT_EQ(PxTransform(), sphere.GetShape()->getLocalPose());
}
