// The effectors: the collider mask, the area and point force fields, buoyancy, one-way platforms
// and conveyor surfaces, each on its colliders' contacts in the stepped world.
#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/BuoyancyEffector2D.h"
#include "Modules/Physics2D/PlatformEffector2D.h"
#include "Tests/Modules/Physics2D/Physics2DTestSupport.h"

#include "box2d/b2_body.h"
#include "box2d/b2_fixture.h"

#include <cmath>

namespace
{
class Effector2DTest : public Physics2DSceneTest
{
protected:
    // A static collider of the given size used by an effector of class T on the same object.
    template<class T>
    T& MakeEffector(TestSceneNode& node, const Vector2f& size, bool trigger)
    {
        BoxCollider2D& box = Attach<BoxCollider2D>(node);
        box.SetIsTrigger(trigger);
        box.SetSize(size);
        box.SetUsedByEffector(true);
        box.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        T& effector = Attach<T>(node);
        effector.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return effector;
    }
    // A dynamic unit box of mass 1.
    Rigidbody2D& MakeBox(TestSceneNode& node, float gravityScale = 1.0f)
    {
        Rigidbody2D& body = AddBody(node);
        AddBox(node);
        body.SetGravityScale(gravityScale);
        body.SetDrag(0.0f);
        body.SetAngularDrag(0.0f);
        return body;
    }
};
} // namespace

TEST_F(Effector2DTest, AreaForceOfTheFirstStepUsesTheFirstDraw)
{
    EXPECT_FLOAT_EQ(4900118.0f / 8388607.0f, Rand(0).GetFloat());
    TestSceneNode field = MakeNode("field");
    AreaEffector2D& area = MakeEffector<AreaEffector2D>(field, Vector2f(10.0f, 10.0f), true);
    area.SetForceMagnitude(10.0f);
    area.SetForceVariation(4.0f);
    TestSceneNode thing = MakeNode("thing");
    Rigidbody2D& body = MakeBox(thing, 0.0f);
    Step();
    ASSERT_EQ(1u, area.GetContacts().size());
    const float before = body.GetBody()->GetLinearVelocity().x;
    Step();
    const float magnitude = (body.GetBody()->GetLinearVelocity().x - before) / 0.02f;
    EXPECT_NEAR(12.3366f, magnitude, 1e-3f);
}

// The area's drags each damp on their own: a linear drag with no angular drag, and the other way
// round, as well as both and neither.
TEST_F(Effector2DTest, AreaDragsDampEachMotionOnItsOwn)
{
    struct Case
    {
        float drag;
        float angularDrag;
    };
    const Case cases[] = { { 0.0f, 0.0f }, { 5.0f, 0.0f }, { 0.0f, 5.0f }, { 5.0f, 5.0f } };
    TestSceneNode field = MakeNode("field");
    AreaEffector2D& area = MakeEffector<AreaEffector2D>(field, Vector2f(10.0f, 10.0f), true);
    area.SetForceMagnitude(0.0f);
    TestSceneNode thing = MakeNode("thing");
    Rigidbody2D& body = MakeBox(thing, 0.0f);
    Step();
    ASSERT_EQ(1u, area.GetContacts().size());
    const float timeStep = 0.02f;
    for (const Case& c : cases)
    {
        area.SetDrag(c.drag);
        area.SetAngularDrag(c.angularDrag);
        body.GetBody()->SetLinearVelocity(b2Vec2(4.0f, 0.0f));
        body.GetBody()->SetAngularVelocity(2.0f);
        area.ContactUpdateCallback(timeStep);
        EXPECT_FLOAT_EQ(4.0f / (1.0f + timeStep * c.drag), body.GetBody()->GetLinearVelocity().x) << c.drag;
        EXPECT_FLOAT_EQ(2.0f / (1.0f + timeStep * c.angularDrag), body.GetBody()->GetAngularVelocity())
            << c.angularDrag;
    }
}

TEST(PointEffector2DFallOff, InverseSquaredFallsOffOutsideTheUnitDistance)
{
    EXPECT_FLOAT_EQ(1.0f / 16.0f, PointEffector2D::FallOff(PointEffector2D::kInverseSquared, 4.0f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, PointEffector2D::FallOff(PointEffector2D::kInverseSquared, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(0.25f, PointEffector2D::FallOff(PointEffector2D::kInverseLinear, 4.0f, 1.0f));
    EXPECT_FLOAT_EQ(1.0f, PointEffector2D::FallOff(PointEffector2D::kConstant, 4.0f, 1.0f));
    // A mode set above 2 at run time acts as loading would clamp it.
    EXPECT_FLOAT_EQ(1.0f / 16.0f, PointEffector2D::FallOff(7, 4.0f, 1.0f));
}

TEST_F(Effector2DTest, ColliderMaskDecidesAndStaticCollidersNeverTouch)
{
    TestSceneNode surface = MakeNode("surface");
    MakeEffector<SurfaceEffector2D>(surface, Vector2f(4.0f, 1.0f), false);
    BoxCollider2D* effectorCollider
        = static_cast<BoxCollider2D*>(surface.gameObject->QueryComponentImplementation(kClassIDBoxCollider2D));
    SurfaceEffector2D* effector = static_cast<SurfaceEffector2D*>(Effector2D::EffectorOf(effectorCollider));
    ASSERT_NE(nullptr, effector);
    effector->SetColliderMask(~(1 << 3));

    TestSceneNode masked = MakeNode("masked");
    masked.gameObject->SetLayer(3);
    MakeBox(masked);
    TestSceneNode open = MakeNode("open");
    MakeBox(open);
    TestSceneNode wall = MakeNode("wall");
    BoxCollider2D& wallBox = AddBox(wall);
    Collider2D* maskedBox
        = static_cast<Collider2D*>(masked.gameObject->QueryComponentImplementation(kClassIDCollider2D));
    Collider2D* openBox = static_cast<Collider2D*>(open.gameObject->QueryComponentImplementation(kClassIDCollider2D));

    EXPECT_TRUE(Effector2D::UsesEffectorColliderMask(effectorCollider, maskedBox));
    EXPECT_FALSE(Effector2D::CheckEffectorColliderMask(effectorCollider, maskedBox));
    EXPECT_TRUE(Effector2D::CheckEffectorColliderMask(effectorCollider, openBox));
    EXPECT_FALSE(Effector2D::CheckEffectorColliderMask(effectorCollider, &wallBox));
}

TEST_F(Effector2DTest, CircleCentredOnTheSurfaceIsHalfSubmerged)
{
    TestSceneNode node = MakeNode("ball");
    CircleCollider2D& circle = AddCircle(node, 1.0f);
    ASSERT_EQ(1u, circle.GetFixtures().size());
    const b2Fixture* fixture = circle.GetFixtures().front();
    b2Vec2 centroid(0.0f, 0.0f);
    const float area
        = BuoyancyEffector2D::CalculateCircleSubmergedArea(fixture->GetBody()->GetTransform(), fixture, 0.0f, centroid);
    EXPECT_NEAR(3.14159265f / 2.0f, area, 1e-5f);
    EXPECT_NEAR(-4.0f / (3.0f * 3.14159265f), centroid.y, 1e-5f);
    EXPECT_EQ(0.0f,
        BuoyancyEffector2D::CalculateCircleSubmergedArea(fixture->GetBody()->GetTransform(), fixture, -1.5f, centroid));
}

TEST_F(Effector2DTest, UnitSquareOfMassOneFloatsHalfSubmerged)
{
    TestSceneNode water = MakeNode("water");
    BoxCollider2D& volume = Attach<BoxCollider2D>(water);
    volume.SetIsTrigger(true);
    volume.SetSize(Vector2f(20.0f, 20.0f));
    volume.SetOffset(Vector2f(0.0f, -10.0f));
    volume.SetUsedByEffector(true);
    volume.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    Attach<BuoyancyEffector2D>(water).AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    TestSceneNode crate = MakeNode("crate", nullptr, Vector3f(0.0f, 0.5f, 0.0f));
    Rigidbody2D& body = MakeBox(crate);
    Step(500);
    EXPECT_NEAR(0.0f, body.GetBody()->GetPosition().y, 0.03f);
}

TEST_F(Effector2DTest, UprightPlatformLetsABodyUpThroughAndCatchesItOnTop)
{
    TestSceneNode platform = MakeNode("platform");
    MakeEffector<PlatformEffector2D>(platform, Vector2f(4.0f, 0.2f), false);
    TestSceneNode jumper = MakeNode("jumper", nullptr, Vector3f(0.0f, -1.0f, 0.0f));
    Rigidbody2D& body = MakeBox(jumper);
    body.SetVelocity(Vector2f(0.0f, 8.0f));
    Step(150);
    EXPECT_NEAR(0.6f, body.GetBody()->GetPosition().y, 0.05f);
}

TEST_F(Effector2DTest, SurfaceArcZeroIgnoresEveryContact)
{
    TestSceneNode platform = MakeNode("platform");
    PlatformEffector2D& effector = MakeEffector<PlatformEffector2D>(platform, Vector2f(4.0f, 0.2f), false);
    effector.SetSurfaceArc(0.0f);
    TestSceneNode faller = MakeNode("faller", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody2D& body = MakeBox(faller);
    Step(50);
    EXPECT_LT(body.GetBody()->GetPosition().y, -1.0f);
}

TEST_F(Effector2DTest, ConveyorClosesItsForceScaleOfTheSpeedGap)
{
    TestSceneNode belt = MakeNode("belt");
    SurfaceEffector2D& surface = MakeEffector<SurfaceEffector2D>(belt, Vector2f(10.0f, 1.0f), false);
    surface.SetSpeed(2.0f);
    surface.SetForceScale(0.1f);
    TestSceneNode parcel = MakeNode("parcel", nullptr, Vector3f(0.0f, 1.0f, 0.0f));
    Rigidbody2D& body = MakeBox(parcel);
    surface.SetSpeed(0.0f);
    Step(20);
    ASSERT_FALSE(surface.GetContacts().empty());
    body.SetVelocity(Vector2f(0.0f, 0.0f));
    surface.SetSpeed(2.0f);
    m_Manager->UpdateEffectors(0.02f);
    EXPECT_NEAR(0.2f, body.GetBody()->GetLinearVelocity().x, 1e-4f);
}
