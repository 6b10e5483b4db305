#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/BatchedRaycast.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"

#include <gtest/gtest.h>

namespace
{
struct SegmentCase
{
    const char* what;
    Vector3f origin;
    Vector3f direction;
    float distance;
    AABB box;
    bool hits;
};

const SegmentCase kSegmentCases[] = {
    { "segment ends inside the box", { 0, 0, 0 }, { 1, 0, 0 }, 5, AABB({ 5, 0, 0 }, { 1, 1, 1 }), true },
    { "segment stops short of the box", { 0, 0, 0 }, { 1, 0, 0 }, 3, AABB({ 5, 0, 0 }, { 1, 1, 1 }), false },
    { "segment just touches the box", { 0, 0, 0 }, { 1, 0, 0 }, 4, AABB({ 5, 0, 0 }, { 1, 1, 1 }), true },
    { "zero distance: a point box at the origin touching", { 0, 0, 0 }, { 1, 0, 0 }, 0, AABB({ 1, 0, 0 }, { 1, 1, 1 }),
        true },
    { "zero distance: a point box away from the box", { 0, 0, 0 }, { 1, 0, 0 }, 0, AABB({ 3, 0, 0 }, { 1, 1, 1 }),
        false },
    { "negative direction covers the mirrored box", { 0, 0, 0 }, { -1, 0, 0 }, 5, AABB({ -5, 0, 0 }, { 1, 1, 1 }),
        true },
    { "negative direction misses the box ahead", { 0, 0, 0 }, { -1, 0, 0 }, 5, AABB({ 5, 0, 0 }, { 1, 1, 1 }), false },
};

TEST(IRaycastCulling, RaySegmentBoxAgainstOneBox)
{
    for (const SegmentCase& c : kSegmentCases)
    {
        AABB box = c.box;
        EXPECT_EQ(c.hits, IRaycast::IntersectAny(Ray(c.origin, c.direction), c.distance, &box, 1)) << c.what;
        BatchedRaycast raycast(0, c.origin, c.origin + c.direction * c.distance);
        EXPECT_EQ(c.hits, IRaycast::IntersectAny(raycast, &box, 1)) << c.what << " (batched form)";
    }
}

TEST(IRaycastCulling, AnyOfSeveralBoxesCountsAndNoBoxesNeverHit)
{
    AABB boxes[] = { AABB({ 50, 0, 0 }, { 1, 1, 1 }), AABB({ 0, 50, 0 }, { 1, 1, 1 }), AABB({ 0, 0, 3 }, { 1, 1, 1 }) };
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    EXPECT_TRUE(IRaycast::IntersectAny(ray, 10, boxes, 3));
    EXPECT_FALSE(IRaycast::IntersectAny(ray, 10, boxes, 2));
    EXPECT_FALSE(IRaycast::IntersectAny(ray, 10, boxes, 0));
}

TEST(IRaycastCulling, BatchBoxEnclosesEveryStartAndEndPoint)
{
    dynamic_array<BatchedRaycast> batch;
    MinMaxAABB empty = IRaycast::ComputeBatchAABB(batch);
    EXPECT_GT(empty.m_Min.x, empty.m_Max.x) << "an empty batch gives the empty box";

    batch.push_back(BatchedRaycast(0, Vector3f(1, 2, 3), Vector3f(-1, 5, 3)));
    batch.push_back(BatchedRaycast(1, Vector3f(0, -4, 0), Vector3f(2, 0, 7)));
    MinMaxAABB box = IRaycast::ComputeBatchAABB(batch);
    EXPECT_EQ(Vector3f(-1, -4, 0), box.m_Min);
    EXPECT_EQ(Vector3f(2, 5, 7), box.m_Max);
}
} // namespace
