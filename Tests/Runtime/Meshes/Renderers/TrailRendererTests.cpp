#include "Runtime/Meshes/Renderers/TrailRenderer.h"

#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
double s_TrailTestNow = 0.0;
double TrailTestClock()
{
    return s_TrailTestNow;
}

// Trails on game objects of their own, with the transform-change handler installed and a clock
// the test advances.
class TrailRendererTest : public ::testing::Test
{
protected:
    TrailRendererTest()
    {
        s_TrailTestNow = 0.0;
        TrailRenderer::SetClock(&TrailTestClock);
        TrailRenderer::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }
    ~TrailRendererTest() override
    {
        TrailRenderer::CleanupClass();
        TrailRenderer::SetClock(nullptr);
    }

    TrailRenderer& MakeTrail()
    {
        Velto::GameObject& gameObject = m_Scene.MakeGameObject("Trail");
        m_Transform = gameObject.QueryComponentTransform();
        return m_Scene.Attach<TrailRenderer>(gameObject);
    }
    // One frame: the object moves to x (when it moves at all), time advances, the trail updates.
    void Frame(TrailRenderer& trail, float x, double seconds = 0.1)
    {
        if (m_Transform->GetPosition().x != x)
            m_Transform->SetPosition(Vector3f(x, 0.0f, 0.0f));
        s_TrailTestNow += seconds;
        trail.UpdateRenderer();
    }

    RendererTestScene m_Scene;
    Velto::Transform* m_Transform = nullptr;
};
} // namespace

TEST_F(TrailRendererTest, APointIsAddedOnlyOnceTheMoveExceedsTheMinimumDistance)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetMinVertexDistance(0.5f);
    // The first update records where the trail starts.
    Frame(trail, 0.0f);
    ASSERT_EQ(1, trail.GetPointCount());
    Frame(trail, 0.5f);
    EXPECT_EQ(1, trail.GetPointCount()) << "a move of exactly the minimum adds no point";

    TrailRenderer& stepping = MakeTrail();
    stepping.SetMinVertexDistance(0.5f);
    Frame(stepping, 0.0f);
    std::vector<int> counts;
    for (int frame = 1; frame <= 9; ++frame)
    {
        Frame(stepping, 0.2f * float(frame));
        counts.push_back(stepping.GetPointCount());
    }
    // 0.4 from the last point is not enough, 0.6 is.
    EXPECT_EQ((std::vector<int> { 1, 1, 2, 2, 2, 3, 3, 3, 4 }), counts);
    EXPECT_FLOAT_EQ(1.8f, stepping.GetPointFromNewest(0).position.x);
    EXPECT_FLOAT_EQ(0.0f, stepping.GetPointFromNewest(3).position.x);
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirLifetimeAndAStillObjectAddsNone)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(1.0f);
    Frame(trail, 0.0f, 0.0);
    Frame(trail, 1.0f, 0.5);
    ASSERT_EQ(2, trail.GetPointCount());
    // Still: the first point, recorded at 0, lives exactly until 1 and is dropped after.
    Frame(trail, 1.0f, 0.5);
    EXPECT_EQ(2, trail.GetPointCount());
    Frame(trail, 1.0f, 0.25);
    EXPECT_EQ(1, trail.GetPointCount());
    EXPECT_FLOAT_EQ(1.0f, trail.GetPointFromNewest(0).position.x);
    Frame(trail, 1.0f, 1.0);
    EXPECT_EQ(0, trail.GetPointCount());

    // A trail that emptied starts again where the object is, and its ring grows past its old size.
    for (int frame = 0; frame < 5; ++frame)
        Frame(trail, 2.0f + float(frame), 0.01);
    ASSERT_EQ(5, trail.GetPointCount());
    for (int index = 0; index < 5; ++index)
        EXPECT_FLOAT_EQ(6.0f - float(index), trail.GetPointFromNewest(index).position.x);
}

TEST_F(TrailRendererTest, BoundsGrowAroundEveryPointByHalfTheWidestEnd)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetWidths(1.0f, 3.0f);
    Frame(trail, 0.0f);
    Frame(trail, 4.0f);
    AABB bounds;
    trail.GetWorldAABB(bounds);
    EXPECT_FLOAT_EQ(2.0f, bounds.GetCenter().x);
    EXPECT_FLOAT_EQ(3.5f, bounds.GetExtent().x);
    EXPECT_FLOAT_EQ(1.5f, bounds.GetExtent().y);
}

// A trail circling away from the origin: the box holds every point it passed through, widened by
// half its width, long after the first points expired, and nothing of the origin it never visited.
TEST_F(TrailRendererTest, BoundsHoldTheWholeCircleEvenAfterItsPointsExpire)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetWidths(0.3f, 0.1f);
    trail.SetTime(0.5f);
    const Vector3f centre(-3.0f, 1.0f, 0.0f);
    // One turn of a circle 2 m wide in 1.5 s, sixteen steps that land on its four extremes.
    const int kSteps = 16;
    for (int step = 0; step <= kSteps; ++step)
    {
        const float angle = 6.2831853f * float(step) / float(kSteps);
        m_Transform->SetPosition(centre + Vector3f(std::cos(angle), std::sin(angle), 0.0f));
        s_TrailTestNow = 1.5 * step / kSteps;
        trail.UpdateRenderer();
    }
    ASSERT_LT(trail.GetPointCount(), kSteps) << "the first points expired";
    AABB bounds;
    trail.GetWorldAABB(bounds);
    const MinMaxAABB box(bounds);
    // Sines and cosines of the extremes are off by a float rounding.
    const float kTolerance = 1e-5f;
    EXPECT_NEAR(-4.15f, box.m_Min.x, kTolerance);
    EXPECT_NEAR(-1.85f, box.m_Max.x, kTolerance);
    EXPECT_NEAR(-0.15f, box.m_Min.y, kTolerance);
    EXPECT_NEAR(2.15f, box.m_Max.y, kTolerance);
    EXPECT_NEAR(-0.15f, box.m_Min.z, kTolerance);
    EXPECT_NEAR(0.15f, box.m_Max.z, kTolerance);
}
