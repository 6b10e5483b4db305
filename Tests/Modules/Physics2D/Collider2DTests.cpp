// The collider base and the box, circle and edge colliders: shapes in body space, clamping, the
// error state, welding and bounds.
#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PolygonShapeValidation2D.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_body.h"
#include "box2d/b2_chain_shape.h"
#include "box2d/b2_circle_shape.h"
#include "box2d/b2_fixture.h"

namespace
{
using Collider2DTest = Physics2DSceneTest;

TEST_F(Collider2DTest, ZeroSizeBoxStoresTheMinimumAndMakesNoFixture)
{
    TestSceneNode node = MakeNode("flat");
    BoxCollider2D& box = AddBox(node);
    ASSERT_EQ(1u, box.GetFixtures().size());
    box.SetSize(Vector2f(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(1e-4f, box.GetSize().x);
    EXPECT_FLOAT_EQ(1e-4f, box.GetSize().y);
    EXPECT_TRUE(box.GetFixtures().empty());
    EXPECT_EQ(Collider2D::kNoShapes, box.GetErrorState());
}

TEST_F(Collider2DTest, SizeWithinEpsilonDoesNotRebuild)
{
    TestSceneNode node = MakeNode("steady");
    BoxCollider2D& box = AddBox(node);
    b2Fixture* fixture = box.GetFixtures().front();
    box.SetSize(Vector2f(1.000001f, 1.0f));
    EXPECT_EQ(fixture, box.GetFixtures().front());
}

TEST_F(Collider2DTest, CircleRadiusTakesTheLargerScaleAndClamps)
{
    TestSceneNode node = MakeNode("round");
    node.transform->SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    CircleCollider2D& circle = AddCircle(node, 1.0f);
    ASSERT_EQ(1u, circle.GetFixtures().size());
    EXPECT_FLOAT_EQ(3.0f, circle.GetFixtures().front()->GetShape()->m_radius);
    circle.SetRadius(1.0000005f);
    EXPECT_FLOAT_EQ(1.0f, circle.GetRadius());
    circle.SetRadius(5e6f);
    EXPECT_FLOAT_EQ(1e6f, circle.GetRadius());
}

TEST_F(Collider2DTest, EdgePointsCloserThanTheWeldDistanceAreDropped)
{
    TestSceneNode node = MakeNode("line");
    EdgeCollider2D& edge = AddEdge(node);
    const Vector2f points[] = { Vector2f(0.0f, 0.0f), Vector2f(0.001f, 0.0f), Vector2f(1.0f, 0.0f) };
    ASSERT_TRUE(edge.SetPoints(points, 3));
    ASSERT_EQ(1u, edge.GetFixtures().size());
    const b2ChainShape* chain = static_cast<const b2ChainShape*>(edge.GetFixtures().front()->GetShape());
    EXPECT_EQ(2, chain->m_count);
    EXPECT_FALSE(chain->m_oneSided);
    EXPECT_FALSE(edge.SetPoints(points, 1));
    EXPECT_EQ(3u, edge.GetPoints().size());
}

TEST_F(Collider2DTest, BoxOfSizeOneHasBoundsExtentsOfHalfWithoutTheSkin)
{
    TestSceneNode node = MakeNode("bounded", nullptr, Vector3f(2.0f, 1.0f, 4.0f));
    BoxCollider2D& box = AddBox(node);
    const AABB bounds = box.GetBounds();
    EXPECT_NEAR(0.5f, bounds.m_Extent.x, 1e-5f);
    EXPECT_NEAR(0.5f, bounds.m_Extent.y, 1e-5f);
    EXPECT_NEAR(2.0f, bounds.m_Center.x, 1e-5f);
    EXPECT_FLOAT_EQ(4.0f, bounds.m_Center.z);
}

TEST_F(Collider2DTest, OffsetMovesTheShapeAndOverlapPointFollowsIt)
{
    TestSceneNode node = MakeNode("offset");
    BoxCollider2D& box = AddBox(node);
    box.SetOffset(Vector2f(3.0f, 0.0f));
    EXPECT_TRUE(box.OverlapPoint(Vector2f(3.2f, 0.0f)));
    EXPECT_FALSE(box.OverlapPoint(Vector2f(0.0f, 0.0f)));
    node.gameObject->Deactivate(Velto::kNormalDeactivate);
    EXPECT_FALSE(box.OverlapPoint(Vector2f(3.2f, 0.0f)));
}

TEST_F(Collider2DTest, ChildColliderAttachesToItsParentsBodyInTheParentsSpace)
{
    TestSceneNode parent = MakeNode("parent", nullptr, Vector3f(5.0f, 0.0f, 0.0f));
    Rigidbody2D& body = AddBody(parent);
    TestSceneNode child = MakeNode("child", parent.transform, Vector3f(7.0f, 0.0f, 0.0f));
    CircleCollider2D& circle = AddCircle(child);
    ASSERT_EQ(body.GetBody(), circle.GetAttachedBody());
    const b2CircleShape* shape = static_cast<const b2CircleShape*>(circle.GetFixtures().front()->GetShape());
    EXPECT_NEAR(2.0f, shape->m_p.x, 1e-5f);
}

TEST_F(Collider2DTest, AMaterialReadFromDataThatNamesAnotherClassIsNoMaterial)
{
    TestSceneNode node = MakeNode("damaged");
    BoxCollider2D& source = AddBox(node);
    float plainFriction = 0.0f, plainBounciness = 0.0f;
    source.GetColliderMaterialState(plainFriction, plainBounciness);
    ConsoleCapture console;
    // The stored reference names the node's transform, an object of another class.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BoxCollider2D& writer = Attach<BoxCollider2D>(node);
        writer.SetMaterial(PPtr<PhysicsMaterial2D>(node.transform->GetInstanceID()));
        ASSERT_TRUE(WriteObjectToVector(writer, &bytes, kDontReadObjectsFromDiskBeforeWriting));
    }

    TestSceneNode other = MakeNode("loaded");
    BoxCollider2D& loaded = AddBox(other);
    ASSERT_TRUE(ReadObjectFromVector(&loaded, bytes, kDontReadObjectsFromDiskBeforeWriting));
    ASSERT_EQ(node.transform->GetInstanceID(), loaded.GetMaterial().GetInstanceID());
    float friction = -1.0f, bounciness = -1.0f;
    loaded.GetColliderMaterialState(friction, bounciness);
    EXPECT_EQ(plainFriction, friction);
    EXPECT_EQ(plainBounciness, bounciness);
    EXPECT_TRUE(console.Contains("A reference to a PhysicsMaterial2D names an object of class Transform"))
        << console.Get();
}

TEST(PolygonShapeValidationTest, RefusesWhatTheLibraryWouldAssertOn)
{
    struct Case
    {
        b2Vec2 points[4];
        int count;
        bool valid;
    };
    const Case cases[] = {
        { { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(0, 1) }, 4, true },
        { { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), b2Vec2(3, 0) }, 4, false },
        { { b2Vec2(0, 0), b2Vec2(0.001f, 0), b2Vec2(0, 0.001f), b2Vec2(0, 0) }, 4, false },
        { { b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, 0), b2Vec2(0, 0) }, 2, false },
        { { b2Vec2(0, 0), b2Vec2(1e-4f, 0), b2Vec2(1e-4f, 1e-4f), b2Vec2(0, 1e-4f) }, 4, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.valid, ValidatePolygonShape(c.points, c.count)) << c.points[1].x;
}
} // namespace
