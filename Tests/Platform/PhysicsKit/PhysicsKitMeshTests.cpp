#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include "Platform/PhysicsKit/PxGeometryQuery.h"
#include "Platform/PhysicsKit/PxQueryReport.h"
#include "Platform/PhysicsKit/PxScene.h"
#include "Platform/PhysicsKit/PxShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace physx;

namespace
{
struct KitBytesOut : PxOutputStream
{
    PxU32 write(const void* src, PxU32 count) override
    {
        bytes.insert(bytes.end(), static_cast<const PxU8*>(src), static_cast<const PxU8*>(src) + count);
        return count;
    }
    std::vector<PxU8> bytes;
};

struct KitBytesIn : PxInputStream
{
    explicit KitBytesIn(const std::vector<PxU8>& data)
        : bytes(data)
    {
    }
    PxU32 read(void* dest, PxU32 count) override
    {
        const PxU32 taken = std::min<PxU32>(count, static_cast<PxU32>(bytes.size() - position));
        std::memcpy(dest, bytes.data() + position, taken);
        position += taken;
        return taken;
    }
    const std::vector<PxU8>& bytes;
    size_t position = 0;
};

// A kit world with a cooking object beside it.
class PhysicsKitMeshTest : public ::testing::Test
{
protected:
    PhysicsKitMeshTest()
        : world(PxKitBackend::kBullet)
    {
        cooking = PxCreateCooking(PX_PHYSICS_VERSION, *world.foundation, PxCookingParams(PxTolerancesScale()));
    }
    ~PhysicsKitMeshTest() override
    {
        if (cooking != nullptr)
            cooking->release();
    }

    // A 10 x 10 floor at y = 0 from two triangles wound to face up, with a degenerate triangle
    // before them and one through a non-finite point between them.
    std::vector<PxU8> CookFloor(PxU16 flags = PxMeshFlag::e16_BIT_INDICES)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const PxVec3 points[]
            = { PxVec3(-5, 0, -5), PxVec3(-5, 0, 5), PxVec3(5, 0, -5), PxVec3(5, 0, 5), PxVec3(nan, 0, 0) };
        const PxU16 triangles[] = { 0, 0, 1, 0, 1, 2, 4, 1, 2, 2, 1, 3 };
        PxTriangleMeshDesc desc;
        desc.points.count = 5;
        desc.points.stride = sizeof(PxVec3);
        desc.points.data = points;
        desc.triangles.count = 4;
        desc.triangles.stride = 3 * sizeof(PxU16);
        desc.triangles.data = triangles;
        desc.flags = flags;
        KitBytesOut out;
        EXPECT_TRUE(cooking->cookTriangleMesh(desc, out));
        return out.bytes;
    }

    // The corners of a cube of side 2 around the origin, one point inside and one non-finite.
    std::vector<PxU8> CookCube()
    {
        std::vector<PxVec3> points;
        for (int i = 0; i < 8; ++i)
            points.push_back(PxVec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f));
        points.push_back(PxVec3(0.1f, 0.2f, 0.3f));
        points.push_back(PxVec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
        PxConvexMeshDesc desc;
        desc.points.count = static_cast<PxU32>(points.size());
        desc.points.stride = sizeof(PxVec3);
        desc.points.data = points.data();
        desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
        KitBytesOut out;
        EXPECT_TRUE(cooking->cookConvexMesh(desc, out));
        return out.bytes;
    }

    KitTestWorld world;
    PxCooking* cooking = nullptr;
};
} // namespace

TEST_F(PhysicsKitMeshTest, ACookedTriangleMeshKeepsItsGoodTrianglesAndNamesTheirSourceIndices)
{
    ASSERT_TRUE(world.IsMade());
    const std::vector<PxU8> bytes = CookFloor();
    KitBytesIn in(bytes);
    PxTriangleMesh* mesh = world.physics->createTriangleMesh(in);
    ASSERT_NE(nullptr, mesh);
    ASSERT_EQ(2u, mesh->getNbTriangles());
    EXPECT_EQ(1u, mesh->getTrianglesRemap()[0]);
    EXPECT_EQ(3u, mesh->getTrianglesRemap()[1]);

    const PxTriangleMeshGeometry geometry(mesh);
    PxRaycastHit hit;
    ASSERT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(2.0f, 5.0f, 2.0f), PxVec3(0.0f, -1.0f, 0.0f), geometry, PxTransform(), 100.0f,
            PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE, 1, &hit));
    EXPECT_FLOAT_EQ(5.0f, hit.distance);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-5f);
    EXPECT_EQ(3u, mesh->getTrianglesRemap()[hit.faceIndex]) << "the hit lies on the second kept triangle";
    EXPECT_NEAR(1.0f, 1.0f - hit.u - hit.v + hit.u + hit.v, 1e-6f);
    EXPECT_EQ(0u,
        PxGeometryQuery::raycast(PxVec3(2.0f, -5.0f, 2.0f), PxVec3(0.0f, 1.0f, 0.0f), geometry, PxTransform(), 100.0f,
            PxHitFlag::eDISTANCE, 1, &hit))
        << "a triangle is hit from its front only";
    EXPECT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(2.0f, -5.0f, 2.0f), PxVec3(0.0f, 1.0f, 0.0f), geometry, PxTransform(), 100.0f,
            PxHitFlag::eDISTANCE | PxHitFlag::eMESH_BOTH_SIDES, 1, &hit));

    // The mesh scale stretches it; an unbounded ray stays finite.
    const PxTriangleMeshGeometry scaled(mesh, PxMeshScale(PxVec3(2.0f, 1.0f, 2.0f), PxQuat()));
    ASSERT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(9.0f, 1.0f, 9.0f), PxVec3(0.0f, -1.0f, 0.0f), scaled, PxTransform(),
            std::numeric_limits<float>::infinity(), PxHitFlag::eDISTANCE, 1, &hit));
    EXPECT_FLOAT_EQ(1.0f, hit.distance);
    mesh->release();
}

TEST_F(PhysicsKitMeshTest, FlippedNormalsTurnTheFrontFaceAround)
{
    const std::vector<PxU8> bytes = CookFloor(PxMeshFlag::e16_BIT_INDICES | PxMeshFlag::eFLIPNORMALS);
    KitBytesIn in(bytes);
    PxTriangleMesh* mesh = world.physics->createTriangleMesh(in);
    ASSERT_NE(nullptr, mesh);
    PxRaycastHit hit;
    EXPECT_EQ(0u,
        PxGeometryQuery::raycast(PxVec3(2.0f, 5.0f, 2.0f), PxVec3(0.0f, -1.0f, 0.0f), PxTriangleMeshGeometry(mesh),
            PxTransform(), 100.0f, PxHitFlag::eDISTANCE, 1, &hit));
    EXPECT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(2.0f, -5.0f, 2.0f), PxVec3(0.0f, 1.0f, 0.0f), PxTriangleMeshGeometry(mesh),
            PxTransform(), 100.0f, PxHitFlag::eDISTANCE, 1, &hit));
    mesh->release();
}

TEST_F(PhysicsKitMeshTest, AConvexMeshIsTheHullOfItsFinitePointsWithinTheVertexLimit)
{
    const std::vector<PxU8> bytes = CookCube();
    KitBytesIn in(bytes);
    PxConvexMesh* cube = world.physics->createConvexMesh(in);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(8u, cube->getNbVertices()) << "the inner and the non-finite point are left out";

    const PxConvexMeshGeometry geometry(cube, PxMeshScale(PxVec3(1.0f, 2.0f, 1.0f), PxQuat()));
    PxRaycastHit hit;
    ASSERT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(0.0f, 10.0f, 0.0f), PxVec3(0.0f, -1.0f, 0.0f), geometry,
            PxTransform(PxVec3(0.0f, 1.0f, 0.0f)), 100.0f, PxHitFlag::eDISTANCE | PxHitFlag::eNORMAL, 1, &hit));
    EXPECT_NEAR(7.0f, hit.distance, 1e-5f);
    EXPECT_NEAR(1.0f, hit.normal.y, 1e-5f);
    EXPECT_EQ(0xFFFFFFFFu, hit.faceIndex);
    ASSERT_EQ(1u,
        PxGeometryQuery::raycast(PxVec3(0.0f, 0.5f, 0.0f), PxVec3(1.0f, 0.0f, 0.0f), geometry, PxTransform(), 100.0f,
            PxHitFlag::eDISTANCE, 1, &hit));
    EXPECT_EQ(0.0f, hit.distance) << "a ray starting inside hits at once";
    const PxBounds3 bounds = PxGeometryQuery::getWorldBounds(geometry, PxTransform(PxVec3(5.0f, 0.0f, 0.0f)), 1.0f);
    EXPECT_NEAR(-2.0f, bounds.minimum.y, 1e-5f);
    EXPECT_NEAR(6.0f, bounds.maximum.x, 1e-5f);

    // Many points on a sphere: the hull is cut down to the limit.
    std::vector<PxVec3> sphere;
    for (int i = 0; i < 2000; ++i)
    {
        const float z = 1.0f - 2.0f * (i + 0.5f) / 2000.0f;
        const float r = std::sqrt(1.0f - z * z), a = 2.3999632f * i;
        sphere.push_back(PxVec3(r * std::cos(a), r * std::sin(a), z));
    }
    PxConvexMeshDesc desc;
    desc.points.count = static_cast<PxU32>(sphere.size());
    desc.points.stride = sizeof(PxVec3);
    desc.points.data = sphere.data();
    desc.flags = PxConvexFlag::eCOMPUTE_CONVEX;
    KitBytesOut out;
    ASSERT_TRUE(cooking->cookConvexMesh(desc, out));
    KitBytesIn sphereIn(out.bytes);
    PxConvexMesh* round = world.physics->createConvexMesh(sphereIn);
    ASSERT_NE(nullptr, round);
    EXPECT_LE(round->getNbVertices(), 256u);
    EXPECT_GE(round->getNbVertices(), 200u);
    round->release();
    cube->release();

    // Flat or too few points span no hull.
    desc.points.count = 3;
    EXPECT_FALSE(cooking->cookConvexMesh(desc, out));
}

TEST_F(PhysicsKitMeshTest, StreamsNotWrittenByTheCookingAreRefused)
{
    const std::vector<PxU8> floor = CookFloor();
    const std::vector<PxU8> cube = CookCube();
    struct Case
    {
        const char* what;
        bool convex;
        size_t offset;
        PxU32 value;
        size_t truncateTo;
    };
    // Header words: magic 0, version 4, kind 8, vertices 12, triangles 16, flags 20; the floor's
    // indices start after its five vertices at 24 + 60.
    const Case cases[] = {
        { "another kit's magic", false, 0, 0x4D584E49u, 0 },
        { "a later version", false, 4, 2u, 0 },
        { "the other kind", false, 8, 1u, 0 },
        { "no vertices", false, 12, 0u, 0 },
        { "more vertices than the stream holds", false, 12, 1000000u, 0 },
        { "a huge triangle count", false, 16, 0xFFFFFFFFu, 0 },
        { "an index past the vertices", false, 84, 5u, 0 },
        { "a cut stream", false, 0, 0, 40 },
        { "a convex stream that names triangles", true, 16, 1u, 0 },
        { "a convex stream of more than 256 points", true, 12, 257u, 0 },
        { "an empty stream", true, 0, 0, 1 },
    };
    for (const Case& c : cases)
    {
        std::vector<PxU8> bytes = c.convex ? cube : floor;
        if (c.truncateTo != 0)
            bytes.resize(c.truncateTo - 1);
        else
            std::memcpy(bytes.data() + c.offset, &c.value, sizeof(c.value));
        world.errors.codes.clear();
        KitBytesIn in(bytes);
        PxKitCountedObject* made = c.convex ? static_cast<PxKitCountedObject*>(world.physics->createConvexMesh(in))
                                            : world.physics->createTriangleMesh(in);
        EXPECT_EQ(nullptr, made) << c.what;
        EXPECT_EQ(std::vector<int> { PxErrorCode::eINVALID_PARAMETER }, world.errors.codes) << c.what;
    }
}

TEST_F(PhysicsKitMeshTest, ABoxComesToRestOnATriangleFloorAndOnAHeightField)
{
    const std::vector<PxU8> bytes = CookFloor();
    KitBytesIn in(bytes);
    PxTriangleMesh* mesh = world.physics->createTriangleMesh(in);
    ASSERT_NE(nullptr, mesh);
    PxRigidStatic* floor = world.physics->createRigidStatic(PxTransform());
    floor->createShape(PxTriangleMeshGeometry(mesh), *world.material);
    mesh->release();
    EXPECT_EQ(1u, mesh->getReferenceCount()) << "the shape keeps the mesh alive";
    world.scene->addActor(*floor);

    // A 5 x 5 height field of samples 100 at a height scale of 0.01, placed at x = 20.
    std::vector<PxHeightFieldSample> samples(25);
    for (PxHeightFieldSample& sample : samples)
        sample.height = 100;
    PxHeightFieldDesc desc;
    desc.nbRows = 5;
    desc.nbColumns = 5;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(PxHeightFieldSample);
    PxHeightField* field = world.physics->createHeightField(desc);
    ASSERT_NE(nullptr, field);
    PxRigidStatic* terrain = world.physics->createRigidStatic(PxTransform(PxVec3(20.0f, 0.0f, 0.0f)));
    const PxHeightFieldGeometry terrainGeometry(field, 0, 0.01f, 2.0f, 2.0f);
    terrain->createShape(terrainGeometry, *world.material);
    field->release();
    world.scene->addActor(*terrain);

    PxRigidDynamic* onFloor = world.AddBox(PxVec3(1.0f, 2.0f, 1.0f), PxVec3(0.5f));
    PxRigidDynamic* onTerrain = world.AddBox(PxVec3(24.0f, 3.0f, 4.0f), PxVec3(0.5f));
    world.Step(1.0f / 60.0f, 180);
    EXPECT_NEAR(0.5f, onFloor->getGlobalPose().p.y, 0.05f);
    EXPECT_NEAR(1.5f, onTerrain->getGlobalPose().p.y, 0.05f);

    // The scene's queries see both.
    PxRaycastBuffer hit;
    ASSERT_TRUE(world.scene->raycast(PxVec3(25.0f, 10.0f, 6.0f), PxVec3(0.0f, -1.0f, 0.0f), 100.0f, hit));
    EXPECT_NEAR(9.0f, hit.block.distance, 1e-4f);
    EXPECT_EQ(terrain, hit.block.actor);
    PxOverlapBuffer overlap;
    EXPECT_TRUE(world.scene->overlap(PxSphereGeometry(0.2f), PxTransform(PxVec3(-3.0f, 0.1f, 3.0f)), overlap));
    EXPECT_EQ(floor, overlap.block.actor);
    PxSweepBuffer sweep;
    ASSERT_TRUE(world.scene->sweep(
        PxSphereGeometry(0.5f), PxTransform(PxVec3(-3.0f, 4.0f, -3.0f)), PxVec3(0.0f, -1.0f, 0.0f), 10.0f, sweep));
    EXPECT_EQ(floor, sweep.block.actor);
    EXPECT_NEAR(3.5f, sweep.block.distance, 1e-3f);
    EXPECT_EQ(1u, mesh->getTrianglesRemap()[sweep.block.faceIndex] % 2) << "a source index of a kept triangle";
}

// Finite points so far apart that the bounds' extents or centre overflow are refused like any other
// stream the cooking would not write: every query of the mesh starts from those bounds.
TEST_F(PhysicsKitMeshTest, StreamsWhosePointsSpanMoreThanAFloatAreRefused)
{
    const std::vector<PxU8> floor = CookFloor();
    struct Case
    {
        float left;
        float right;
        bool made;
    };
    const Case cases[] = {
        { -5.0f, 5.0f, true },
        { -1e30f, 1e30f, true },
        { -3e38f, 3e38f, false },
        { 3e38f, 3.4e38f, false },
        { -3.4e38f, -3e38f, false },
    };
    for (const Case& c : cases)
    {
        // The floor's five stored vertices start at 24, twelve bytes each; 2 and 3 are its right edge.
        std::vector<PxU8> bytes = floor;
        for (size_t vertex = 0; vertex < 5; ++vertex)
        {
            const float x = vertex == 2 || vertex == 3 ? c.right : c.left;
            std::memcpy(bytes.data() + 24 + 12 * vertex, &x, sizeof(x));
        }
        world.errors.codes.clear();
        KitBytesIn in(bytes);
        PxTriangleMesh* mesh = world.physics->createTriangleMesh(in);
        EXPECT_EQ(c.made, mesh != nullptr) << c.left << " " << c.right;
        if (mesh != nullptr)
            mesh->release();
        else
            EXPECT_EQ(std::vector<int> { PxErrorCode::eINVALID_PARAMETER }, world.errors.codes) << c.left;
    }
}

// A valley: a 5 x 5 field 1 apart whose rows rise from height 0 at row 2 by 1 a row to 2 at its
// edges, so rays in it meet a concave foot.
TEST_F(PhysicsKitMeshTest, AHeightFieldIsSolidUnderItsSurfaceWhereARayStartingThereHitsAtOnce)
{
    std::vector<PxHeightFieldSample> samples(25);
    for (PxU32 row = 0; row < 5; ++row)
        for (PxU32 column = 0; column < 5; ++column)
            samples[row * 5 + column].height = static_cast<PxI16>(std::abs(static_cast<int>(row) - 2) * 100);
    PxHeightFieldDesc desc;
    desc.nbRows = 5;
    desc.nbColumns = 5;
    desc.samples.data = samples.data();
    desc.samples.stride = sizeof(PxHeightFieldSample);
    PxHeightField* field = world.physics->createHeightField(desc);
    ASSERT_NE(nullptr, field);
    const PxHeightFieldGeometry geometry(field, 0, 0.01f, 1.0f, 1.0f);
    const PxHitFlags flags = PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE;
    const PxVec3 down(0.0f, -1.0f, 0.0f);
    const PxVec3 across = PxVec3(-1.0f, -0.2f, 0.0f).getNormalized();
    const struct
    {
        const char* what;
        PxVec3 origin;
        PxVec3 dir;
        PxHitFlags flags;
        PxU32 hits;
        PxReal distance;
    } cases[] = {
        { "from above onto a slope", PxVec3(2.5f, 5.0f, 2.0f), down, flags, 1, 4.5f },
        { "from under the valley floor, down", PxVec3(2.0f, -0.3f, 2.0f), down, flags, 1, 0.0f },
        { "from under a slope, across the foot", PxVec3(2.5f, 0.2f, 2.0f), across, flags, 1, 0.0f },
        { "from under a slope, up", PxVec3(3.0f, 0.5f, 2.0f), -down, flags, 1, 0.0f },
        { "from under the field's lowest sample", PxVec3(2.0f, -3.0f, 2.0f), down, flags, 1, 0.0f },
        { "two-sided: the surface seen from below", PxVec3(3.0f, 0.5f, 2.0f), -down,
            flags | PxHitFlag::eMESH_BOTH_SIDES, 1, 0.5f },
        { "beside the field, under its height", PxVec3(6.0f, 0.5f, 2.0f), down, flags, 0, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PxRaycastHit hit;
        ASSERT_EQ(c.hits, PxGeometryQuery::raycast(c.origin, c.dir, geometry, PxTransform(), 100.0f, c.flags, 1, &hit));
        if (c.hits == 0)
            continue;
        EXPECT_NEAR(c.distance, hit.distance, 1e-4f);
        if (c.distance == 0.0f)
        {
            EXPECT_NEAR(-1.0f, hit.normal.dot(c.dir), 1e-5f) << "a start inside faces back along the ray";
        }
    }
    field->release();
}
