#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include "Modules/Physics/PhysicsConversions.h"

#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cmath>
#include <functional>

using namespace physx;

namespace
{
// What a version-1 file stored for a box: half its size, under another name.
struct BoxColliderVersion1Data
{
    DECLARE_SERIALIZE(BoxCollider)
    Vector3f m_Extents = Vector3f(0.5f, 1.5f, 2.0f);
    Vector3f m_Center = Vector3f(0.0f, 1.0f, 0.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Extents, "m_Extents");
        transfer.Transfer(m_Center, "m_Center");
    }
};

struct CapsuleColliderData
{
    DECLARE_SERIALIZE(CapsuleCollider)
    float m_Radius = 0.25f;
    float m_Height = 5.0f;
    int m_Direction = 2;
    Vector3f m_Center = Vector3f(0.0f, 0.0f, 1.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_Radius, "m_Radius");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_Direction, "m_Direction");
        transfer.Transfer(m_Center, "m_Center");
    }
};

void ExpectVectorNear(const PxVec3& expected, const PxVec3& actual, float tolerance = 1e-6f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void ExpectVectorNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    ExpectVectorNear(ToPxVec3(expected), ToPxVec3(actual), tolerance);
}
} // namespace

using PrimitiveColliderTest = PhysicsSceneTest;

TEST_F(PrimitiveColliderTest, BoxHalfExtentsFollowTheAbsoluteScaleWithATinyFloorPerAxis)
{
    const float kFloor = 1.1920929e-7f;
    struct Case
    {
        Vector3f size;
        Vector3f scale;
        PxVec3 halfExtents;
    } cases[] = {
        { Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f), PxVec3(0.5f, 0.5f, 0.5f) },
        { Vector3f(1.0f, 2.0f, 4.0f), Vector3f(2.0f, 1.0f, 0.5f), PxVec3(1.0f, 1.0f, 1.0f) },
        // Mirrored scales and sizes give the geometry of their absolute values.
        { Vector3f(-1.0f, 2.0f, 4.0f), Vector3f(2.0f, -1.0f, -0.5f), PxVec3(1.0f, 1.0f, 1.0f) },
        { Vector3f(0.0f, 1.0f, 1.0f), Vector3f(1.0f, 1.0f, 1.0f), PxVec3(kFloor, 0.5f, 0.5f) },
        { Vector3f(1.0f, 1.0f, 1.0f), Vector3f(1.0f, 0.0f, 1.0f), PxVec3(0.5f, kFloor, 0.5f) },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "size (" << c.size.x << ", " << c.size.y << ", " << c.size.z << ") scale ("
                                        << c.scale.x << ", " << c.scale.y << ", " << c.scale.z << ")");
        TestSceneNode node = MakeNode("box");
        node.transform->SetLocalScale(c.scale);
        BoxCollider& box = AddBox(node, c.size);
        ASSERT_NE(nullptr, box.GetShape());
        PxBoxGeometry geometry;
        ASSERT_TRUE(box.GetShape()->getBoxGeometry(geometry));
        EXPECT_EQ(c.halfExtents, geometry.halfExtents);
        EXPECT_EQ(c.halfExtents, ToPxVec3(box.GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f))));
    }
}

TEST_F(PrimitiveColliderTest, SphereRadiusTakesTheLargestAxisWithAFloor)
{
    struct Case
    {
        float radius;
        Vector3f scale;
        float expected;
    } cases[] = {
        { 0.5f, Vector3f(1.0f, 1.0f, 1.0f), 0.5f },
        { 0.5f, Vector3f(1.0f, 3.0f, 2.0f), 1.5f },
        { 0.5f, Vector3f(1.0f, -3.0f, 2.0f), 1.5f },
        { -2.0f, Vector3f(1.0f, 1.0f, 1.0f), 2.0f },
        { 0.0f, Vector3f(1.0f, 1.0f, 1.0f), 1e-5f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << " scale y " << c.scale.y);
        TestSceneNode node = MakeNode("sphere");
        node.transform->SetLocalScale(c.scale);
        SphereCollider& sphere = AddSphere(node, c.radius);
        PxSphereGeometry geometry;
        ASSERT_TRUE(sphere.GetShape()->getSphereGeometry(geometry));
        EXPECT_FLOAT_EQ(c.expected, geometry.radius);
    }
}

TEST_F(PrimitiveColliderTest, CapsuleRadiusComesFromTheCrossAxesAndTheCylinderFromWhatTheCapsLeave)
{
    struct Case
    {
        float radius;
        float height;
        int direction;
        Vector3f scale;
        float kitRadius;
        float kitHalfHeight;
    } cases[] = {
        { 0.5f, 3.0f, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.5f, 1.0f },
        // The axis scale stretches the height, the larger cross axis the radius.
        { 0.5f, 3.0f, 1, Vector3f(3.0f, 2.0f, 1.0f), 1.5f, 1.5f },
        { 0.5f, 3.0f, 0, Vector3f(2.0f, 1.0f, 1.0f), 0.5f, 2.5f },
        { 0.5f, 3.0f, 2, Vector3f(1.0f, 1.0f, -2.0f), 0.5f, 2.5f },
        // Shorter than its caps: a sphere-like capsule.
        { 0.5f, 0.5f, 1, Vector3f(1.0f, 1.0f, 1.0f), 0.5f, 0.5e-5f },
        { 0.0f, 2.0f, 1, Vector3f(1.0f, 1.0f, 1.0f), 1e-5f, 1.0f },
        // A direction outside 0..2 sizes the capsule along X, as it is rotated.
        { 0.5f, 3.0f, 7, Vector3f(2.0f, 1.0f, 1.0f), 0.5f, 2.5f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(
            testing::Message() << "radius " << c.radius << " height " << c.height << " direction " << c.direction);
        TestSceneNode node = MakeNode("capsule");
        node.transform->SetLocalScale(c.scale);
        CapsuleCollider& capsule = AddCapsule(node, c.radius, c.height, c.direction);
        PxCapsuleGeometry geometry;
        ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
        EXPECT_FLOAT_EQ(c.kitRadius, geometry.radius);
        EXPECT_FLOAT_EQ(c.kitHalfHeight, geometry.halfHeight);
    }
}

TEST_F(PrimitiveColliderTest, TheCapsuleIsTurnedFromTheKitsXAxisOntoItsDirection)
{
    const float h = 0.70710677f;
    struct Case
    {
        int direction;
        PxQuat rotation;
    } cases[] = {
        { 0, PxQuat(0.0f, 0.0f, 0.0f, 1.0f) },
        { 1, PxQuat(0.0f, 0.0f, -h, h) },
        { 2, PxQuat(0.0f, h, 0.0f, h) },
        { -1, PxQuat(0.0f, 0.0f, 0.0f, 1.0f) },
        { 3, PxQuat(0.0f, 0.0f, 0.0f, 1.0f) },
    };
    TestSceneNode node = MakeNode("capsule");
    node.transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    CapsuleCollider& capsule = AddCapsule(node, 0.5f, 2.0f, 0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction);
        capsule.SetDirection(c.direction);
        const Quaternionf rotation = capsule.GetLocalRotation();
        EXPECT_EQ(c.rotation, ToPxQuat(rotation));
        // The static actor takes the new pose at once; the sizes keep the previous axis.
        const PxTransform pose = capsule.GetShape()->getActor()->getGlobalPose();
        EXPECT_EQ(c.rotation, pose.q);
        EXPECT_EQ(PxVec3(1.0f, 2.0f, 3.0f), pose.p);
        const PxQuat calculated = MatrixToPxTransform(capsule.CalculateTransform()).q;
        const float dot = calculated.x * c.rotation.x + calculated.y * c.rotation.y + calculated.z * c.rotation.z
            + calculated.w * c.rotation.w;
        EXPECT_NEAR(1.0f, std::abs(dot), 1e-6f) << "the same rotation";
    }
}

TEST_F(PrimitiveColliderTest, ARadiusChangeKeepsTheKitHalfHeightUntilTheHeightIsSetAgain)
{
    TestSceneNode node = MakeNode("capsule");
    CapsuleCollider& capsule = AddCapsule(node, 0.5f, 4.0f, 1);
    PxCapsuleGeometry geometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(1.5f, geometry.halfHeight);
    capsule.SetRadius(1.0f);
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(1.0f, geometry.radius);
    EXPECT_FLOAT_EQ(1.5f, geometry.halfHeight);
    capsule.SetHeight(4.0f);
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(geometry));
    EXPECT_FLOAT_EQ(1.0f, geometry.halfHeight);
}

TEST_F(PrimitiveColliderTest, ScalingTheTransformResizesTheShapeInPlace)
{
    TestSceneNode boxNode = MakeNode("box");
    BoxCollider& box = AddBox(boxNode, Vector3f(1.0f, 2.0f, 3.0f));
    TestSceneNode capsuleNode = MakeNode("capsule");
    CapsuleCollider& capsule = AddCapsule(capsuleNode, 0.5f, 3.0f, 1);
    const PxShape* boxShape = box.GetShape();
    const PxShape* capsuleShape = capsule.GetShape();
    boxNode.transform->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    capsuleNode.transform->SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
    EXPECT_EQ(boxShape, box.GetShape()) << "the shape is kept, only its geometry changes";
    PxBoxGeometry boxGeometry;
    ASSERT_TRUE(box.GetShape()->getBoxGeometry(boxGeometry));
    EXPECT_EQ(PxVec3(1.0f, 2.0f, 3.0f), boxGeometry.halfExtents);
    EXPECT_EQ(capsuleShape, capsule.GetShape());
    PxCapsuleGeometry capsuleGeometry;
    ASSERT_TRUE(capsule.GetShape()->getCapsuleGeometry(capsuleGeometry));
    EXPECT_FLOAT_EQ(2.5f, capsuleGeometry.halfHeight);
}

TEST_F(PrimitiveColliderTest, ASizeEqualToTheStoredOneStillRefreshesTheShapeAndTheBodysMass)
{
    TestSceneNode node = MakeNode("body");
    BoxCollider& box = AddBox(node);
    SphereCollider& sphere = AddSphere(node);
    CapsuleCollider& capsule = AddCapsule(node);
    AddBody(node);
    struct Case
    {
        const char* name;
        std::function<void()> set;
    } cases[] = {
        { "box size", [&box] { box.SetSize(box.GetSize()); } },
        { "sphere radius", [&sphere] { sphere.SetRadius(sphere.GetRadius()); } },
        { "capsule radius", [&capsule] { capsule.SetRadius(capsule.GetRadius()); } },
        { "capsule height", [&capsule] { capsule.SetHeight(capsule.GetHeight()); } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PxKitClearCallLog();
        c.set();
        EXPECT_EQ(1, PxKitCountCalls("PxShape::setGeometry"));
        EXPECT_EQ(1, PxKitCountCalls("PxRigidBodyExt::setMassAndUpdateInertia"));
    }
}

TEST_F(PrimitiveColliderTest, CentresPoseTheShapeOnItsBodyOrItsStaticActor)
{
    TestSceneNode parent = MakeNode("body");
    parent.transform->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform);
    child.transform->SetLocalPosition(Vector3f(1.0f, 0.0f, 0.0f));
    child.transform->SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    BoxCollider& onBody = AddBox(child);
    PxKitClearCallLog();
    onBody.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    // The centre is scaled with the transform: the child's scale 2 puts it 2 above the child.
    ExpectVectorNear(PxVec3(1.0f, 2.0f, 0.0f), onBody.GetShape()->getLocalPose().p);
    EXPECT_EQ(1, PxKitCountCalls("PxRigidBodyExt::setMassAndUpdateInertia"))
        << "a change the collider made itself gives the body its new mass distribution";

    TestSceneNode alone = MakeNode("static");
    alone.transform->SetPosition(Vector3f(0.0f, 0.0f, 3.0f));
    SphereCollider& sphere = AddSphere(alone);
    sphere.SetCenter(Vector3f(0.0f, 0.0f, 1.0f));
    ExpectVectorNear(PxVec3(0.0f, 0.0f, 4.0f), sphere.GetShape()->getActor()->getGlobalPose().p);
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 4.0f), sphere.GetGlobalCenter());
}

TEST_F(PrimitiveColliderTest, BoundsOfSpheresAndCapsulesComeFromTheirOwnSizes)
{
    TestSceneNode sphereNode = MakeNode("sphere");
    sphereNode.transform->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    sphereNode.transform->SetLocalScale(Vector3f(1.0f, 3.0f, 2.0f));
    SphereCollider& sphere = AddSphere(sphereNode, 0.5f);
    sphere.SetCenter(Vector3f(0.0f, 1.0f, 0.0f));
    const AABB sphereBounds = sphere.GetBounds();
    ExpectVectorNear(Vector3f(1.0f, 5.0f, 3.0f), sphereBounds.m_Center);
    ExpectVectorNear(Vector3f(1.5f, 1.5f, 1.5f), sphereBounds.m_Extent);

    TestSceneNode capsuleNode = MakeNode("capsule");
    // Turned 90 degrees about X, the capsule along Z lies along Y in the world.
    capsuleNode.transform->SetLocalRotation(AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 1.5707964f));
    CapsuleCollider& capsule = AddCapsule(capsuleNode, 0.5f, 4.0f, 2);
    const AABB capsuleBounds = capsule.GetBounds();
    ExpectVectorNear(Vector3f(0.0f, 0.0f, 0.0f), capsuleBounds.m_Center);
    ExpectVectorNear(Vector3f(0.5f, 2.0f, 0.5f), capsuleBounds.m_Extent);

    TestSceneNode boxNode = MakeNode("box");
    BoxCollider& box = AddBox(boxNode, Vector3f(2.0f, 4.0f, 6.0f));
    ExpectVectorNear(Vector3f(1.0f, 2.0f, 3.0f), box.GetBounds().m_Extent, 0.05f);
}

TEST_F(PrimitiveColliderTest, StoredFieldsLoadAndAnOldBoxDoublesItsExtents)
{
    TestSceneNode node = MakeNode("box");
    BoxCollider& box = AddBox(node);
    BoxColliderVersion1Data stored;
    ReadThroughTypeTree(stored, box);
    EXPECT_EQ(Vector3f(1.0f, 3.0f, 4.0f), box.GetSize());
    EXPECT_EQ(Vector3f(0.0f, 1.0f, 0.0f), box.GetCenter());

    // The capsule's fields by their names.
    CapsuleColliderData capsuleData;
    CapsuleCollider& capsule = AddCapsule(node);
    ReadThroughTypeTree(capsuleData, capsule);
    EXPECT_EQ(0.25f, capsule.GetRadius());
    EXPECT_EQ(5.0f, capsule.GetHeight());
    EXPECT_EQ(2, capsule.GetDirection());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), capsule.GetCenter());
}

// The primitives on the simulating kit: each comes to rest on a ground box at the height its
// geometry and pose give.
class PrimitiveColliderBulletTest : public PhysicsSceneTest
{
protected:
    PrimitiveColliderBulletTest()
        : PhysicsSceneTest(physx::PxKitBackend::kBullet)
    {
    }
};

TEST_F(PrimitiveColliderBulletTest, EachPrimitiveRestsOnTheGroundAtItsOwnHalfHeight)
{
    TestSceneNode ground = MakeNode("ground");
    ground.transform->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
    AddBox(ground, Vector3f(40.0f, 1.0f, 40.0f));
    struct Case
    {
        const char* name;
        float x;
        float restingHeight;
    } cases[] = { { "standing capsule", 0.0f, 1.0f }, { "lying capsule", 4.0f, 0.5f }, { "tall box", 8.0f, 1.5f },
        { "sphere", 12.0f, 0.75f } };
    std::vector<TestSceneNode> nodes;
    for (const Case& c : cases)
    {
        nodes.push_back(MakeNode(c.name));
        nodes.back().transform->SetPosition(Vector3f(c.x, 3.0f, 0.0f));
    }
    AddCapsule(nodes[0], 0.5f, 2.0f, 1);
    AddCapsule(nodes[1], 0.5f, 2.0f, 2);
    AddBox(nodes[2], Vector3f(1.0f, 3.0f, 1.0f));
    AddSphere(nodes[3], 0.75f);
    for (TestSceneNode& node : nodes)
    {
        Rigidbody& body = AddBody(node);
        body.SetFreezeRotation(true);
    }
    for (int step = 0; step < 150; ++step)
        Step();
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        EXPECT_NEAR(cases[i].restingHeight, nodes[i].transform->GetPosition().y, 0.05f);
        EXPECT_NEAR(cases[i].x, nodes[i].transform->GetPosition().x, 0.05f);
    }
}
