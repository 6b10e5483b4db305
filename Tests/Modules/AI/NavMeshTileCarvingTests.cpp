#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Modules/AI/NavMesh/NavMeshCarveHull.h"
#include "Modules/AI/NavMesh/NavMeshGeometry.h"
#include "Modules/AI/NavMesh/NavMeshTileCarving.h"
#include "Modules/AI/NavMesh/NavMeshTileFormat.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kTestWalkableHeight = 2.0f;
const float kTestWalkableRadius = 0.5f;

NavMeshCarveData BoxRecord(const Vector3f& centre, const Vector3f& extents, const Vector3f& xAxis = Vector3f(1, 0, 0),
    const Vector3f& yAxis = Vector3f(0, 1, 0), const Vector3f& zAxis = Vector3f(0, 0, 1))
{
    return NavMeshFixtures::CarveRecord(kObstacleShapeBox, centre, extents, xAxis, yAxis, zAxis);
}

// The carve of one source blob, the result owned as a plain byte vector.
struct Carve
{
    Carve(const std::vector<uint8_t>& source, std::initializer_list<NavMeshCarveData> records)
    {
        std::vector<NavMeshCarveData> list(records);
        unsigned char* data = nullptr;
        int size = 0;
        status = CarveNavMeshTile(&data, &size, source.data(), int(source.size()), unsigned(list.size()), list.data(),
            kTestWalkableHeight, kTestWalkableRadius, 10.0f);
        if (data != nullptr)
        {
            blob.assign(data, data + size);
            dtFree(data);
        }
    }
    const dtTileHeader& Header() const { return *reinterpret_cast<const dtTileHeader*>(blob.data()); }
    dtTileSections Sections() { return dtGetTileSections(blob.data()); }
    float Area()
    {
        const dtTileSections s = Sections();
        float area = 0.0f;
        for (int i = 0; i < Header().polyCount; ++i)
        {
            const dtPoly& poly = s.polys[i];
            for (int k = 2; k < poly.vertCount; ++k)
                area += 0.5f
                    * dtTriArea2D(
                        s.verts + 3 * poly.verts[0], s.verts + 3 * poly.verts[k - 1], s.verts + 3 * poly.verts[k]);
        }
        return area;
    }
    bool Covers(float x, float z)
    {
        const dtTileSections s = Sections();
        const float point[3] = { x, 0.0f, z };
        for (int i = 0; i < Header().polyCount; ++i)
        {
            float verts[3 * kNavMeshVertsPerPoly];
            for (int k = 0; k < s.polys[i].vertCount; ++k)
                dtVcopy(verts + 3 * k, s.verts + 3 * s.polys[i].verts[k]);
            if (dtPointInPolygon(point, verts, s.polys[i].vertCount))
                return true;
        }
        return false;
    }

    int status;
    std::vector<uint8_t> blob;
};

std::vector<uint8_t> GridBlob(int quadsPerSide, int x = 0)
{
    NavMeshFixtures::Tile tile = NavMeshFixtures::GridTile(x, 0, 10.0f, quadsPerSide);
    // Areas and flags that the carve must rewrite on every polygon.
    for (size_t i = 0; i < tile.polygons.size(); ++i)
    {
        tile.polygons[i].area = uint8_t(i % 4);
        tile.polygons[i].flags = 0xF0;
    }
    return NavMeshFixtures::WriteTile(tile);
}
} // namespace

TEST(NavMeshTileCarvingTest, StatusTellsUnchangedFailedAndRemovedTiles)
{
    const std::vector<uint8_t> source = GridBlob(2);
    std::vector<uint8_t> wrongMagic = source;
    wrongMagic[0] ^= 0xFF;
    struct Case
    {
        const char* name;
        const std::vector<uint8_t>& blob;
        std::vector<NavMeshCarveData> records;
        int status;
    };
    const Case cases[] = {
        { "no records", source, {}, kCarveTileUnchanged },
        { "wrong magic", wrongMagic, { BoxRecord(Vector3f(2.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f)) },
            kCarveTileFailed },
        // Bottom at 2.6, more than the walkable height above the floor.
        { "above the floor", source, { BoxRecord(Vector3f(2.5f, 3.1f, 2.5f), Vector3f(0.5f, 0.5f, 0.5f)) },
            kCarveTileUnchanged },
        { "beside the tile", source, { BoxRecord(Vector3f(14, 0, 5), Vector3f(0.5f, 1, 0.5f)) }, kCarveTileUnchanged },
        { "unknown shape", source,
            { []
                {
                    NavMeshCarveData record = BoxRecord(Vector3f(2.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f));
                    record.shape = 7;
                    return record;
                }() },
            kCarveTileUnchanged },
        { "covering the tile", source, { BoxRecord(Vector3f(5, 0, 5), Vector3f(6, 1, 6)) }, kCarveTileCarved },
    };
    for (const Case& c : cases)
    {
        unsigned char* data = reinterpret_cast<unsigned char*>(1);
        int size = -1;
        EXPECT_EQ(c.status,
            CarveNavMeshTile(&data, &size, c.blob.data(), int(c.blob.size()), unsigned(c.records.size()),
                c.records.data(), kTestWalkableHeight, kTestWalkableRadius, 10.0f))
            << c.name;
        EXPECT_EQ(nullptr, data) << c.name;
        EXPECT_EQ(0, size) << c.name;
    }
}

TEST(NavMeshTileCarvingTest, CarvedTileHasAHoleNoTreeAndFlagsFromAreas)
{
    // A box of 1 x 1 widened by the radius 0.5 on each side cuts a 2 x 2 hole.
    Carve carve(GridBlob(2), { BoxRecord(Vector3f(2.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f)) });
    ASSERT_EQ(kCarveTileCarved, carve.status);
    ASSERT_FALSE(carve.blob.empty());
    EXPECT_EQ(kStatusSuccess, dtValidateTileData(carve.blob.data(), carve.blob.size()));
    EXPECT_EQ(0, carve.Header().bvNodeCount);
    EXPECT_NEAR(96.0f, carve.Area(), 1e-3f);
    EXPECT_FALSE(carve.Covers(2.5f, 2.5f));
    EXPECT_FALSE(carve.Covers(3.4f, 1.6f));
    EXPECT_TRUE(carve.Covers(3.6f, 2.5f));
    EXPECT_TRUE(carve.Covers(7.5f, 7.5f));

    const dtTileSections s = carve.Sections();
    for (int i = 0; i < carve.Header().polyCount; ++i)
        EXPECT_EQ(1u << s.polys[i].area, s.polys[i].flags) << i;

    NavMeshTestMesh test;
    EXPECT_EQ(kStatusSuccess, test.mesh.addTile(carve.blob.data(), int(carve.blob.size()), 0, 0, nullptr));
}

TEST(NavMeshTileCarvingTest, OverlappingFootprintsCarveTheirUnion)
{
    const NavMeshCarveData first = BoxRecord(Vector3f(2.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f));
    const NavMeshCarveData second = BoxRecord(Vector3f(3.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f));
    Carve carve(GridBlob(2), { first, second });
    ASSERT_EQ(kCarveTileCarved, carve.status);
    EXPECT_NEAR(94.0f, carve.Area(), 1e-3f); // two 2 x 2 holes overlapping by 1 x 2
    EXPECT_FALSE(carve.Covers(3.0f, 2.5f));
    EXPECT_FALSE(carve.Covers(4.4f, 2.5f));
}

TEST(NavMeshTileCarvingTest, CarvedEdgesOnTheBorderLinkToTheNeighbourTile)
{
    // The hole reaches the +x border, so the border edges are rebuilt and must stay portals.
    Carve carve(GridBlob(2), { BoxRecord(Vector3f(9.5f, 0, 2.5f), Vector3f(0.5f, 1, 0.5f)) });
    ASSERT_EQ(kCarveTileCarved, carve.status);
    const dtTileSections s = carve.Sections();
    int portals = 0;
    for (int i = 0; i < carve.Header().polyCount; ++i)
        for (int k = 0; k < s.polys[i].vertCount; ++k)
            portals += s.polys[i].neis[k] == (kExternalLink | 0);
    EXPECT_GE(portals, 3); // below and above the hole, and the untouched quad

    NavMeshTestMesh test;
    ASSERT_EQ(kStatusSuccess, test.mesh.addTile(carve.blob.data(), int(carve.blob.size()), 0, 0, nullptr));
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(1, 0, 10.0f, 2)));
    const dtMeshTile* tile = test.mesh.getTileAt(0, 0, 0);
    ASSERT_NE(nullptr, tile);
    int external = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
        external += test.LinkCount(test.mesh.getPolyRefBase(tile) | dtRef(i), true);
    EXPECT_GE(external, 3);
}

TEST(NavMeshTileCarvingTest, UpDirectionFollowsTheBoxAndTiltAddsLevelCaps)
{
    const float c = 0.70710677f;
    struct Case
    {
        const char* name;
        NavMeshCarveData record;
        Vector3f up;
        bool levelCaps;
    };
    const Case cases[] = {
        { "upright cube", BoxRecord(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), Vector3f(0, 1, 0), false },
        { "tilted cube",
            BoxRecord(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(0.8f, 0.6f, 0), Vector3f(-0.48f, 0.64f, 0.6f),
                Vector3f(0.36f, -0.48f, 0.8f)),
            Vector3f(0, 1, 0), false },
        { "slab turned 45 degrees about x",
            BoxRecord(
                Vector3f(0, 0, 0), Vector3f(1, 0.1f, 2), Vector3f(1, 0, 0), Vector3f(0, c, c), Vector3f(0, -c, c)),
            Vector3f(0, 0.9486833f, 0.3162278f), true },
    };
    for (const Case& test : cases)
    {
        const Vector3f up = CalculateCarveUpDirection(test.record);
        EXPECT_NEAR(test.up.x, up.x, 1e-4f) << test.name;
        EXPECT_NEAR(test.up.y, up.y, 1e-4f) << test.name;
        EXPECT_NEAR(test.up.z, up.z, 1e-4f) << test.name;

        dynamic_array<Plane> planes(kMemTempAlloc);
        ASSERT_TRUE(CalculateBoxCarveHull(planes, test.record, Vector3f(0, 0, 0), 2.0f, 0.5f)) << test.name;
        int vertical = 0;
        for (size_t i = 0; i < planes.size(); ++i)
            vertical += planes[i].normal.y == 0.0f;
        EXPECT_EQ(planes.size() - (test.levelCaps ? 4 : 2), size_t(vertical)) << test.name;
        if (test.levelCaps)
        {
            EXPECT_EQ(Vector3f(0, -1, 0), planes[planes.size() - 2].normal) << test.name;
            EXPECT_EQ(Vector3f(0, 1, 0), planes[planes.size() - 1].normal) << test.name;
        }
    }
}

TEST(NavMeshTileCarvingTest, CarveVolumeReachesTheWalkableHeightBelowAndTheRadiusAround)
{
    dynamic_array<Plane> planes(kMemTempAlloc);
    const NavMeshCarveData record = BoxRecord(Vector3f(0, 3, 0), Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(CalculateBoxCarveHull(planes, record, Vector3f(0, 0, 0), 2.0f, 0.5f));
    auto inside = [&](const Vector3f& p)
    {
        for (size_t i = 0; i < planes.size(); ++i)
            if (planes[i].GetDistanceToPoint(p) > 1e-5f)
                return false;
        return true;
    };
    EXPECT_TRUE(inside(Vector3f(0, 0.6f, 0)));
    EXPECT_FALSE(inside(Vector3f(0, 0.4f, 0)));
    EXPECT_TRUE(inside(Vector3f(0.95f, 3, 0.95f)));
    EXPECT_FALSE(inside(Vector3f(1.05f, 3, 0)));
    EXPECT_FALSE(inside(Vector3f(0, 3.6f, 0)));
}
