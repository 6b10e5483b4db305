#include "Modules/AI/NavMesh/ObstacleAvoidance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
dtObstacleAvoidanceParams DefaultParams()
{
    dtObstacleAvoidanceParams params = {};
    params.velBias = 0.7f;
    params.weightDesVel = 0.2f;
    params.weightCurVel = 0.1f;
    params.weightToi = 2.0f;
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    return params;
}

struct AvoidanceFixture
{
    AvoidanceFixture()
        : query(dtAllocObstacleAvoidanceQuery(), dtFreeObstacleAvoidanceQuery)
        , params(DefaultParams())
    {
        const float origin[3] = { 0, 0, 0 };
        query->reset(origin, 0.5f, 2.0f);
    }
    int Sample(const float* dvel, float maxSpeed, float* out)
    {
        return query->sampleVelocityAdaptive(dvel, dvel, 0.5f, 2.0f, maxSpeed, out, 2.5f, &params, nullptr);
    }
    std::unique_ptr<dtObstacleAvoidanceQuery, void (*)(dtObstacleAvoidanceQuery*)> query;
    dtObstacleAvoidanceParams params;
};

const float kStill[3] = { 0, 0, 0 };
} // namespace

TEST(ObstacleAvoidanceTest, WithNothingToAvoidOrNoSpeedTheWantedVelocityIsNotSampled)
{
    AvoidanceFixture f;
    const float dvel[3] = { 1.0f, 0.5f, 2.0f };
    float out[3] = { 9, 9, 9 };
    EXPECT_EQ(0, f.Sample(dvel, 3.0f, out));
    EXPECT_FLOAT_EQ(1.0f, out[0]);
    EXPECT_FLOAT_EQ(0.0f, out[1]);
    EXPECT_FLOAT_EQ(2.0f, out[2]);

    const float ahead[3] = { 3, 0, 0 };
    f.query->addCircle(ahead, 0.5f, 0.5f, kStill, kStill);
    EXPECT_EQ(0, f.Sample(dvel, 1e-6f, out));
    EXPECT_EQ(0.0f, out[0]);
    EXPECT_EQ(0.0f, out[2]);
}

TEST(ObstacleAvoidanceTest, SamplingSteersAroundANeighbourAheadAndKeepsAnUnblockedWantedVelocity)
{
    AvoidanceFixture f;
    const float ahead[3] = { 2, 0, 0 };
    f.query->addCircle(ahead, 0.5f, 1.0f, kStill, kStill);
    const float dvel[3] = { 2, 0, 0 };
    float out[3];
    const int samples = f.Sample(dvel, 2.0f, out);
    EXPECT_GT(samples, 3 * 10);
    EXPECT_LE(samples, 3 * 22);
    // The chosen velocity passes the neighbour: it leaves the straight line or slows well down.
    EXPECT_TRUE(std::fabs(out[2]) > 0.2f || out[0] < 1.0f) << out[0] << "," << out[2];

    // Wanted faster than the maximum speed and nothing in its way: the first sample wins.
    AvoidanceFixture clear;
    const float behind[3] = { -5, 0, 0 };
    clear.query->addCircle(behind, 0.5f, 1.0f, kStill, kStill);
    clear.params.adaptiveDepth = 1;
    const float fast[3] = { 4, 0, 0 };
    EXPECT_GT(clear.query->sampleVelocityAdaptive(fast, fast, 0.5f, 2.0f, 2.0f, out, 2.5f, &clear.params, nullptr), 0);
    EXPECT_FLOAT_EQ(4.0f, out[0]);
    EXPECT_FLOAT_EQ(0.0f, out[2]);
}

TEST(ObstacleAvoidanceTest, AnOverlappingNeighbourCountsAsAPositiveTimeToImpact)
{
    AvoidanceFixture f;
    const float close[3] = { 0.5f, 0, 0 };
    f.query->addCircle(close, 0.5f, 1.0f, kStill, kStill); // combined radius 1
    const float v[3] = { 1, 0, 0 };
    const float horizon = 2.0f;
    dtObstacleAvoidanceParams params = DefaultParams();
    f.query->prepare(kStill, v, 0.5f, 2.0f, 1.0f, horizon, &params);
    // tmin -0.5 and tmax 1.5 become -2 * -0.5 / 1.5 = 2/3.
    const float expected = params.weightToi / (0.1f + (2.0f / 3.0f) / horizon);
    EXPECT_NEAR(expected, f.query->processSample(v, kStill, v, v, 0.0f), 1e-4f);
}

TEST(ObstacleAvoidanceTest, WallsCountWhenFacedAndTouchingWallsStopMotionIntoThem)
{
    AvoidanceFixture f;
    // A wall along x at z = 1 with the agent on its inner side, and the same wall reversed.
    const float p[3] = { -5, 0, 1 }, q[3] = { 5, 0, 1 };
    f.query->addBoundarySegment(q, p);
    f.query->addBoundarySegment(p, q);
    ASSERT_EQ(1, f.query->getBoundarySegmentCount());
    EXPECT_EQ(0, f.query->getBoundarySegment(0).touch);

    dtObstacleAvoidanceParams params = DefaultParams();
    params.weightDesVel = params.weightCurVel = 0.0f;
    const float horizon = 4.0f;
    f.query->prepare(kStill, kStill, 0.5f, 2.0f, 1.0f, horizon, &params);
    const float towards[3] = { 0, 0, 1 }, along[3] = { 1, 0, 0 };
    // Hit after 1 s, counted twice as far.
    EXPECT_NEAR(
        params.weightToi / (0.1f + 2.0f / horizon), f.query->processSample(towards, kStill, kStill, kStill, 0), 1e-4f);
    EXPECT_NEAR(params.weightToi / 1.1f, f.query->processSample(along, kStill, kStill, kStill, 0), 1e-4f);

    AvoidanceFixture touching;
    const float tp[3] = { -5, 0, 0.01f }, tq[3] = { 5, 0, 0.01f };
    touching.query->addBoundarySegment(tp, tq);
    ASSERT_EQ(1, touching.query->getBoundarySegmentCount());
    EXPECT_EQ(1, touching.query->getBoundarySegment(0).touch);
    touching.query->prepare(kStill, kStill, 0.5f, 2.0f, 1.0f, horizon, &params);
    const float away[3] = { 0, 0, -1 };
    EXPECT_NEAR(params.weightToi / 0.1f, touching.query->processSample(towards, kStill, kStill, kStill, 0), 1e-3f);
    EXPECT_NEAR(params.weightToi / 1.1f, touching.query->processSample(away, kStill, kStill, kStill, 0), 1e-4f);
}

TEST(ObstacleAvoidanceTest, CapsulesAndBoxesBecomeCirclesAndSegmentsInTheAgentsHeightSpan)
{
    const float up[3] = { 0, 1, 0 }, side[3] = { 1, 0, 0 }, forward[3] = { 0, 0, 1 };
    const float capsuleExtents[3] = { 0.5f, 1.5f, 0.5f };
    {
        AvoidanceFixture f;
        const float upright[3] = { 3, 1, 0 };
        f.query->addCapsule(upright, capsuleExtents, up, kStill);
        EXPECT_EQ(2, f.query->getCircleCount()); // the vertical segment's two ends
        EXPECT_FLOAT_EQ(1.0f, f.query->getCircle(0).rad);
        EXPECT_EQ(1, f.query->getObstacleSegmentCount());
        const float high[3] = { 3, 10, 0 };
        f.query->reset(kStill, 0.5f, 2.0f);
        f.query->addCapsule(high, capsuleExtents, up, kStill);
        EXPECT_EQ(0, f.query->getCircleCount());
    }
    {
        AvoidanceFixture f;
        const float extents[3] = { 1, 1, 1 };
        const float above[3] = { 3, 5, 0 }, below[3] = { 3, -5, 0 };
        f.query->addBox(above, extents, side, up, forward, kStill);
        f.query->addBox(below, extents, side, up, forward, kStill);
        EXPECT_EQ(0, f.query->getCircleCount());
        EXPECT_EQ(0, f.query->getObstacleSegmentCount());
        // Beside the agent on +x, through its whole height: only the face towards it and that
        // face's two corners count.
        const float tall[3] = { 1, 2, 1 };
        const float beside[3] = { 3, 1, 0 };
        f.query->addBox(beside, tall, side, up, forward, kStill);
        EXPECT_EQ(1, f.query->getObstacleSegmentCount());
        EXPECT_EQ(2, f.query->getCircleCount());
        EXPECT_FLOAT_EQ(0.5f, f.query->getCircle(0).rad);
        const dtObstacleSegment& face = f.query->getObstacleSegment(0);
        EXPECT_FLOAT_EQ(2.0f, face.p[0]);
        EXPECT_FLOAT_EQ(2.0f, face.q[0]);
    }
}

TEST(ObstacleAvoidanceTest, ListsDropEntriesBeyondTheirCapacity)
{
    AvoidanceFixture f;
    const float p[3] = { -5, 0, 1 }, q[3] = { 5, 0, 1 };
    for (int i = 0; i < dtObstacleAvoidanceQuery::kMaxItems + 1; ++i)
    {
        const float at[3] = { float(i), 0, 3 };
        f.query->addCircle(at, 0.5f, 0.5f, kStill, kStill);
        f.query->addBoundarySegment(p, q);
    }
    EXPECT_FLOAT_EQ(103.0f, f.query->getCircle(103).p[0]);
    const float lying[3] = { 1, 0, 0 };
    const float extents[3] = { 0.5f, 1.5f, 0.5f };
    for (int i = 0; i < dtObstacleAvoidanceQuery::kMaxItems + 1; ++i)
    {
        const float at[3] = { float(i), 1, 3 };
        f.query->addCapsule(at, extents, lying, kStill);
    }
    EXPECT_EQ(dtObstacleAvoidanceQuery::kMaxItems, f.query->getCircleCount());
    EXPECT_EQ(dtObstacleAvoidanceQuery::kMaxItems, f.query->getBoundarySegmentCount());
    EXPECT_EQ(dtObstacleAvoidanceQuery::kMaxItems, f.query->getObstacleSegmentCount());
}
