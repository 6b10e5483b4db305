#include "Runtime/Meshes/Geometry/Intersection.h"

#include "Runtime/Core/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct Triangle
{
    Vector3f v0, v1, v2;
};

// The base triangle: the right triangle with legs of 2 in the z = 0 plane.
const Triangle kBase = { Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 2, 0) };

struct TriTriCase
{
    const char* name;
    Triangle other;
    bool intersects;
    bool coplanar;
};

const TriTriCase kCases[] = {
    // Upright in x = 0.5, covering y in [-1, 1] at z = 0; the base covers [0, 1.5] there.
    { "crossing", { Vector3f(0.5f, -1, -1), Vector3f(0.5f, -1, 1), Vector3f(0.5f, 3, 1) }, true, false },
    { "above", { Vector3f(0.5f, -1, 4), Vector3f(0.5f, -1, 6), Vector3f(0.5f, 3, 6) }, false, false },
    // Straddles the base's plane, but meets the common line beyond the base's interval.
    { "straddling beside", { Vector3f(0.5f, 2, -1), Vector3f(0.5f, 2, 1), Vector3f(0.5f, 6, 1) }, false, false },
    { "touching at a vertex", { Vector3f(0.5f, 0.5f, 0), Vector3f(1, 0.5f, 1), Vector3f(0.5f, 1, 1) }, true, false },
    { "coplanar with crossing edges", { Vector3f(0.5f, 0.5f, 0), Vector3f(3, 0.5f, 0), Vector3f(0.5f, 3, 0) }, true,
        true },
    { "coplanar inside", { Vector3f(0.2f, 0.2f, 0), Vector3f(0.6f, 0.2f, 0), Vector3f(0.2f, 0.6f, 0) }, true, true },
    { "coplanar around", { Vector3f(-1, -1, 0), Vector3f(5, -1, 0), Vector3f(-1, 5, 0) }, true, true },
    { "coplanar apart", { Vector3f(5, 5, 0), Vector3f(6, 5, 0), Vector3f(5, 6, 0) }, false, true },
    // Distances below the plane epsilon count as lying in the plane.
    { "nearly coplanar", { Vector3f(0.2f, 0.2f, 1e-7f), Vector3f(0.6f, 0.2f, 1e-7f), Vector3f(0.2f, 0.6f, 1e-7f) },
        true, true },
};

// Within tolerance of the triangle's plane and inside its edges.
bool LiesOnTriangle(const Vector3f& point, const Triangle& t, float tolerance)
{
    const Vector3f e1 = t.v1 - t.v0, e2 = t.v2 - t.v0, d = point - t.v0;
    const Vector3f normal = Cross(e1, e2);
    const float area = Magnitude(normal);
    if (std::fabs(Dot(normal, d)) > tolerance * area)
        return false;
    // Barycentric coordinates from sub-areas.
    const float u = Dot(Cross(d, e2), normal) / (area * area);
    const float v = Dot(Cross(e1, d), normal) / (area * area);
    return u >= -tolerance && v >= -tolerance && u + v <= 1.0f + tolerance;
}
} // namespace

TEST(TriangleIntersectionTest, CasesIntersectAsExpectedInEitherOrder)
{
    for (const TriTriCase& c : kCases)
    {
        bool coplanar = !c.coplanar;
        EXPECT_EQ(c.intersects,
            IntersectTriTri(
                kBase.v0, kBase.v1, kBase.v2, c.other.v0, c.other.v1, c.other.v2, nullptr, nullptr, &coplanar))
            << c.name;
        EXPECT_EQ(c.coplanar, coplanar) << c.name;
        EXPECT_EQ(c.intersects,
            IntersectTriTri(
                c.other.v0, c.other.v1, c.other.v2, kBase.v0, kBase.v1, kBase.v2, nullptr, nullptr, nullptr))
            << c.name << " swapped";
    }
}

TEST(TriangleIntersectionTest, CrossingTrianglesGiveTheSegmentTheyShare)
{
    const Triangle& upright = kCases[0].other;
    Vector3f p, q;
    bool coplanar = true;
    ASSERT_TRUE(IntersectTriTri(kBase.v0, kBase.v1, kBase.v2, upright.v0, upright.v1, upright.v2, &p, &q, &coplanar));
    EXPECT_FALSE(coplanar);
    // The overlap of [0, 1.5] and [-1, 1] along y at x = 0.5, z = 0, in either direction.
    const Vector3f low(0.5f, 0, 0), high(0.5f, 1, 0);
    const bool forward = SqrMagnitude(p - low) < SqrMagnitude(p - high);
    EXPECT_LT(SqrMagnitude((forward ? p : q) - low), 1e-10f);
    EXPECT_LT(SqrMagnitude((forward ? q : p) - high), 1e-10f);

    const Triangle& touching = kCases[3].other;
    ASSERT_TRUE(IntersectTriTri(kBase.v0, kBase.v1, kBase.v2, touching.v0, touching.v1, touching.v2, &p, &q, nullptr));
    EXPECT_LT(SqrMagnitude(p - touching.v0), 1e-10f);
    EXPECT_LT(SqrMagnitude(q - touching.v0), 1e-10f);
}

TEST(TriangleIntersectionTest, RandomPairsAgreeBothWaysAndTheirSegmentsLieOnBoth)
{
    Rand random(11);
    int crossings = 0;
    for (int i = 0; i < 2000; ++i)
    {
        Triangle t[2];
        for (Triangle& triangle : t)
            for (Vector3f* v : { &triangle.v0, &triangle.v1, &triangle.v2 })
                *v = Vector3f(RangedRandom(random, -1.0f, 1.0f), RangedRandom(random, -1.0f, 1.0f),
                    RangedRandom(random, -1.0f, 1.0f));

        Vector3f p, q;
        bool coplanar = false;
        const bool hit = IntersectTriTri(t[0].v0, t[0].v1, t[0].v2, t[1].v0, t[1].v1, t[1].v2, &p, &q, &coplanar);
        ASSERT_EQ(hit, IntersectTriTri(t[1].v0, t[1].v1, t[1].v2, t[0].v0, t[0].v1, t[0].v2, nullptr, nullptr, nullptr))
            << i;
        if (!hit || coplanar)
            continue;
        ++crossings;
        EXPECT_TRUE(LiesOnTriangle(p, t[0], 1e-3f) && LiesOnTriangle(p, t[1], 1e-3f)) << i;
        EXPECT_TRUE(LiesOnTriangle(q, t[0], 1e-3f) && LiesOnTriangle(q, t[1], 1e-3f)) << i;
    }
    // Enough of the pairs cross for the checks above to mean something.
    EXPECT_GT(crossings, 100);
}
