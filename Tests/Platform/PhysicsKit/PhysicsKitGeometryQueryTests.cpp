#include "Platform/PhysicsKit/PxGeometryQuery.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace physx;

TEST(PhysicsKitGeometryQueryTest, RaycastHitsAUnitBoxOnItsNearFace)
{
    PxRaycastHit hit;
    const PxU32 count = PxGeometryQuery::raycast(
        PxVec3(0, 0, -5), PxVec3(0, 0, 1), PxBoxGeometry(PxVec3(0.5f)), PxTransform(), 3.4028235e38f, 15, 1, &hit);
    ASSERT_EQ(1u, count);
    EXPECT_NEAR(4.5f, hit.distance, 1e-4f);
    EXPECT_NEAR(0.0f, hit.normal.x, 1e-4f);
    EXPECT_NEAR(0.0f, hit.normal.y, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.normal.z, 1e-4f);
    EXPECT_NEAR(-0.5f, hit.position.z, 1e-4f);
}

TEST(PhysicsKitGeometryQueryTest, RaycastAgainstEachGeometry)
{
    struct Case
    {
        const char* what;
        PxGeometryHolder geometry;
        PxTransform pose;
        PxVec3 origin, direction;
        PxReal maxDistance;
        PxU32 hits;
        PxReal distance;
    };
    const PxQuat quarterTurnY(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f));
    const Case cases[] = {
        { "sphere ahead", PxGeometryHolder(PxSphereGeometry(1.0f)), PxTransform(PxVec3(0, 0, 5)), PxVec3(),
            PxVec3(0, 0, 1), 100.0f, 1, 4.0f },
        { "sphere beyond max distance", PxGeometryHolder(PxSphereGeometry(1.0f)), PxTransform(PxVec3(0, 0, 5)),
            PxVec3(), PxVec3(0, 0, 1), 3.0f, 0, 0.0f },
        { "sphere behind", PxGeometryHolder(PxSphereGeometry(1.0f)), PxTransform(PxVec3(0, 0, -5)), PxVec3(),
            PxVec3(0, 0, 1), 100.0f, 0, 0.0f },
        { "inside a box starts at 0", PxGeometryHolder(PxBoxGeometry(PxVec3(1.0f))), PxTransform(), PxVec3(),
            PxVec3(1, 0, 0), 100.0f, 1, 0.0f },
        { "capsule along X seen from its end", PxGeometryHolder(PxCapsuleGeometry(0.5f, 1.0f)), PxTransform(),
            PxVec3(-5, 0, 0), PxVec3(1, 0, 0), 100.0f, 1, 3.5f },
        { "capsule turned onto Z", PxGeometryHolder(PxCapsuleGeometry(0.5f, 1.0f)), PxTransform(PxVec3(), quarterTurnY),
            PxVec3(0, 0, -5), PxVec3(0, 0, 1), 100.0f, 1, 3.5f },
        { "capsule side", PxGeometryHolder(PxCapsuleGeometry(0.5f, 1.0f)), PxTransform(), PxVec3(0.5f, -5, 0),
            PxVec3(0, 1, 0), 100.0f, 1, 4.5f },
    };
    for (const Case& c : cases)
    {
        PxRaycastHit hit;
        const PxU32 count
            = PxGeometryQuery::raycast(c.origin, c.direction, c.geometry.any(), c.pose, c.maxDistance, 15, 1, &hit);
        EXPECT_EQ(c.hits, count) << c.what;
        if (count == 1 && c.hits == 1)
        {
            EXPECT_NEAR(c.distance, hit.distance, 1e-4f) << c.what;
        }
    }
}

TEST(PhysicsKitGeometryQueryTest, WorldBoundsOfARotatedBox)
{
    const PxQuat eighthTurnZ(0.0f, 0.0f, std::sin(0.3926991f), std::cos(0.3926991f));
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(
        PxBoxGeometry(PxVec3(1.0f, 1.0f, 1.0f)), PxTransform(PxVec3(1, 2, 3), eighthTurnZ), 1.0f);
    EXPECT_NEAR(1.0f - std::sqrt(2.0f), bounds.minimum.x, 1e-4f);
    EXPECT_NEAR(2.0f + std::sqrt(2.0f), bounds.maximum.y, 1e-4f);
    EXPECT_NEAR(4.0f, bounds.maximum.z, 1e-4f);
}
