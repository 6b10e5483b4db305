#include "Modules/AI/NavMesh/NavMesh.h"
#include "Modules/AI/NavMesh/NavMeshAlloc.h"
#include "Tests/Modules/AI/NavMeshTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

TEST(NavMeshReferenceTest, FieldsSitWhereTheReferenceLayoutPutsThem)
{
    EXPECT_EQ(0x0001000000000005ull, dtEncodeRef(1, 0, kPolyTypeGround, 5));
    EXPECT_EQ(0x0001000000300002ull, dtEncodeRef(1, 3, kPolyTypeGround, 2));
    EXPECT_EQ(0x0001000000010000ull, dtEncodeRef(1, 0, kPolyTypeOffMeshConnection, 0));
    const dtRef ref = dtEncodeRef(0xbeef, 0xabcdef1, 1, 0x1234);
    EXPECT_EQ(0xbeefu, dtDecodeRefSalt(ref));
    EXPECT_EQ(0xabcdef1u, dtDecodeRefTile(ref));
    EXPECT_EQ(1u, dtDecodeRefType(ref));
    EXPECT_EQ(0x1234u, dtDecodeRefIndex(ref));
    EXPECT_EQ(1u, dtNextSalt(0xffff));
}

TEST(NavMeshReferenceTest, CellsFallInTheirLookupBuckets)
{
    EXPECT_EQ(835u, dtNavMesh::lookupBucket(1, 0));
    EXPECT_EQ(65u, dtNavMesh::lookupBucket(0, 1));
    EXPECT_EQ(900u, dtNavMesh::lookupBucket(1, 1));
    EXPECT_EQ(189u, dtNavMesh::lookupBucket(-1, 0));
}

TEST(NavMeshRuntimeTest, OneQuadTileIsAcceptedAtItsSizeOnly)
{
    NavMeshTestMesh test;
    std::vector<uint8_t> blob = NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(0, 0, 10.0f, 1));
    ASSERT_EQ(196u, blob.size());
    std::vector<uint8_t> longer = blob;
    longer.push_back(0);
    EXPECT_EQ(kStatusFailure, test.mesh.addTile(blob.data(), 195, 0, 0, nullptr));
    EXPECT_EQ(kStatusFailure, test.mesh.addTile(longer.data(), 197, 0, 0, nullptr));
    dtRef ref = 0;
    EXPECT_EQ(kStatusSuccess, test.mesh.addTile(blob.data(), 196, 0, 0, &ref));
    EXPECT_EQ(0x0001000000000000ull, ref);
    EXPECT_EQ(1, test.mesh.getTileCount());
}

TEST(NavMeshRuntimeTest, BrokenBlobsAreRefusedByStatusAndLeaveTheMeshAsItWas)
{
    struct Case
    {
        const char* what;
        size_t offset;
        uint8_t value;
        dtStatus status;
    };
    // Offsets in the one-quad blob: polygon at 120, detail mesh at 152, triangles at 164, node at 180.
    const Case cases[] = {
        { "magic", 0, 0x57, kStatusFailure | kStatusWrongMagic },
        { "version", 4, 15, kStatusFailure | kStatusWrongVersion },
        { "polygon vertex count", 120 + 28, 7, kStatusFailure },
        { "polygon vertex index", 120 + 2, 9, kStatusFailure },
        { "neighbour code", 120 + 15, 5, kStatusFailure },
        { "detail triangle count", 152 + 10, 3, kStatusFailure },
        { "detail triangle index", 164 + 2, 200, kStatusFailure },
        { "tree leaf", 180 + 12, 4, kStatusFailure },
    };
    for (const Case& c : cases)
    {
        NavMeshTestMesh test;
        std::vector<uint8_t> blob = NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(0, 0, 10.0f, 1));
        blob[c.offset] = c.value;
        EXPECT_EQ(c.status, test.mesh.addTile(blob.data(), int(blob.size()), 0, 0, nullptr)) << c.what;
        EXPECT_EQ(0, test.mesh.getTileCount()) << c.what;
        EXPECT_EQ(nullptr, test.mesh.getTileAt(0, 0, 0)) << c.what;
    }
}

TEST(NavMeshRuntimeTest, ATileTwiceInOneLayerFailsAndInAnotherIsNotLinkedToTheFirst)
{
    NavMeshTestMesh test;
    const NavMeshFixtures::Tile tile = NavMeshFixtures::GridTile(0, 0, 10.0f, 2);
    dtRef first = 0, second = 0;
    ASSERT_EQ(kStatusSuccess, test.Add(tile, 0, &first));
    EXPECT_EQ(kStatusFailure, test.Add(tile, 0));
    ASSERT_EQ(kStatusSuccess, test.Add(tile, 1, &second));
    for (int p = 0; p < 4; ++p)
    {
        EXPECT_EQ(0, test.LinkCount(first | dtRef(p), true)) << p;
        EXPECT_EQ(0, test.LinkCount(second | dtRef(p), true)) << p;
        EXPECT_EQ(2, test.LinkCount(second | dtRef(p))) << p; // each quad of a 2x2 grid has two inner neighbours
    }
    const dtMeshTile* tiles[4];
    EXPECT_EQ(2, test.mesh.getTilesAt(0, 0, tiles, 4));
}

TEST(NavMeshRuntimeTest, NeighbouringTilesOfOneLayerLinkAcrossTheirBorder)
{
    NavMeshTestMesh test;
    dtRef west = 0, east = 0;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 1), 0, &west));
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(1, 0, 10.0f, 1), 0, &east));
    const dtLink* link = test.mesh.getFirstLink(west);
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(east, link->ref);
    EXPECT_EQ(0, link->side);
    EXPECT_EQ(2, link->edge);
    EXPECT_EQ(0, link->bmin);
    EXPECT_EQ(255, link->bmax);
    EXPECT_EQ(1, test.LinkCount(east, true));

    // A tile one floor up at the next cell shares no border profile with it.
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 1, 10.0f, 1, 3.0f)));
    EXPECT_EQ(1, test.LinkCount(west, true));
}

TEST(NavMeshRuntimeTest, ARemovedSlotComesBackSaltedAndOldReferencesStopResolving)
{
    NavMeshTestMesh test;
    const NavMeshFixtures::Tile tile = NavMeshFixtures::GridTile(0, 0, 10.0f, 1);
    dtRef ref = 0;
    ASSERT_EQ(kStatusSuccess, test.Add(tile, 0, &ref));
    ASSERT_TRUE(test.mesh.isValidPolyRef(ref));
    unsigned char* data = nullptr;
    int size = 0;
    ASSERT_EQ(kStatusSuccess, test.mesh.removeTile(ref, &data, &size));
    EXPECT_EQ(test.blobs.back()->data(), data);
    EXPECT_EQ(196, size);
    EXPECT_FALSE(test.mesh.isValidPolyRef(ref));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, test.mesh.removeTile(ref, nullptr, nullptr));

    dtRef again = 0;
    ASSERT_EQ(kStatusSuccess, test.mesh.addTile(data, size, 0, 0, &again));
    EXPECT_EQ(dtEncodeRef(2, 0, 0, 0), again);
    EXPECT_FALSE(test.mesh.isValidPolyRef(ref));
    EXPECT_TRUE(test.mesh.isValidPolyRef(again));

    for (int k = 2; k <= 65535; ++k)
    {
        ASSERT_EQ(kStatusSuccess, test.mesh.removeTile(again, nullptr, nullptr));
        ASSERT_EQ(kStatusSuccess, test.mesh.addTile(data, size, 0, 0, &again));
    }
    EXPECT_EQ(1u, dtDecodeRefSalt(again));
}

namespace
{
bool s_NavMeshFailAlloc = false;
void* NavMeshTestAlloc(int size)
{
    return s_NavMeshFailAlloc || size <= 0 ? nullptr : malloc(size_t(size));
}
void NavMeshTestFree(void* pointer)
{
    free(pointer);
}
void* NavMeshTestRealloc(void* pointer, int size)
{
    return realloc(pointer, size_t(size));
}

// Installs hooks whose plain allocations fail on demand; puts the engine's back after.
struct ScopedFailingNavMeshAlloc
{
    ScopedFailingNavMeshAlloc()
    {
        dtAllocSetCustom(&NavMeshTestAlloc, &NavMeshTestFree, &NavMeshTestAlloc, &NavMeshTestFree, &NavMeshTestRealloc);
    }
    ~ScopedFailingNavMeshAlloc()
    {
        s_NavMeshFailAlloc = false;
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
    }
};
} // namespace

TEST(NavMeshRuntimeTest, ATileWhoseLinkHeadsCannotBeAllocatedLeavesItsSlotFree)
{
    ScopedFailingNavMeshAlloc hooks;
    {
        NavMeshTestMesh test;
        ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 1)));
        s_NavMeshFailAlloc = true;
        EXPECT_EQ(kStatusFailure | kStatusOutOfMemory, test.Add(NavMeshFixtures::GridTile(1, 0, 10.0f, 1)));
        EXPECT_EQ(1, test.mesh.getTileCount());
        EXPECT_EQ(nullptr, test.mesh.getTileAt(0, 1, 0));
        s_NavMeshFailAlloc = false;
        dtRef ref = 0;
        ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(1, 0, 10.0f, 1), 0, &ref));
        EXPECT_EQ(dtEncodeRef(1, 1, 0, 0), ref); // the slot the failed add took is the next one used
    }
}

TEST(NavMeshRuntimeTest, NearestPolygonIsFoundThroughTheTreeAndWithoutIt)
{
    for (bool withTree : { true, false })
    {
        NavMeshTestMesh test;
        NavMeshFixtures::Tile tile = NavMeshFixtures::GridTile(0, 0, 10.0f, 4);
        tile.withTree = withTree;
        dtRef base = 0;
        ASSERT_EQ(kStatusSuccess, test.Add(tile, 0, &base));
        const float center[3] = { 6.0f, 0.5f, 8.0f };
        const float extents[3] = { 1.0f, 1.0f, 1.0f };
        float nearest[3];
        // Quad (row 3, column 2) covers x 5..7.5, z 7.5..10.
        EXPECT_EQ(base | dtRef(3 * 4 + 2), test.mesh.findNearestPoly(center, extents, nearest)) << withTree;
        EXPECT_FLOAT_EQ(6.0f, nearest[0]);
        EXPECT_FLOAT_EQ(0.0f, nearest[1]);
        EXPECT_FLOAT_EQ(8.0f, nearest[2]);
        const float away[3] = { 30.0f, 0.0f, 30.0f };
        EXPECT_EQ(0u, test.mesh.findNearestPoly(away, extents, nearest)) << withTree;
    }
}

TEST(NavMeshRuntimeTest, OffMeshConnectionsAttachDetachAndReattachWithTheirTiles)
{
    NavMeshTestMesh test;
    dtOffMeshConnectionParams params = {};
    params.startPos[0] = 5;
    params.startPos[2] = 5;
    params.endPos[0] = 15;
    params.endPos[2] = 5;
    params.radius = 1;
    params.costModifier = -1;
    params.flags = 1;
    params.direction = 1;
    EXPECT_EQ(0u, test.mesh.addOffMeshConnection(params)); // no tiles yet

    dtRef west = 0, east = 0;
    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(0, 0, 10.0f, 1), 0, &west));
    const int stamp = test.mesh.getTimeStamp();
    const dtRef connection = test.mesh.addOffMeshConnection(params);
    EXPECT_EQ(0x0001000000010000ull, connection);
    EXPECT_EQ(stamp + 1, test.mesh.getTimeStamp());
    EXPECT_EQ(west, test.mesh.getOffMeshConnection(connection)->startRef);
    EXPECT_EQ(0u, test.mesh.getOffMeshConnection(connection)->endRef);

    ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(1, 0, 10.0f, 1), 0, &east));
    EXPECT_EQ(east, test.mesh.getOffMeshConnection(connection)->endRef);
    EXPECT_EQ(2, test.LinkCount(east)); // the border and the two-way connection

    ASSERT_EQ(kStatusSuccess, test.mesh.removeTile(east, nullptr, nullptr));
    EXPECT_EQ(0u, test.mesh.getOffMeshConnection(connection)->endRef);
    EXPECT_EQ(1, test.LinkCount(connection));
    float start[3], end[3];
    EXPECT_EQ(kStatusSuccess, test.mesh.getOffMeshConnectionEndPoints(west, connection, start, end));
    EXPECT_EQ(15.0f, end[0]);

    EXPECT_EQ(kStatusSuccess, test.mesh.removeOffMeshConnection(connection));
    EXPECT_EQ(nullptr, test.mesh.getOffMeshConnection(connection));
    EXPECT_EQ(0, test.LinkCount(west));
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, test.mesh.removeOffMeshConnection(connection));
}

namespace
{
// The cell of each tile the query reached, in the order they were handed over.
struct TileOrderRecorder : dtQueryCallback
{
    void process(const dtMeshTile* tile, const dtPoly* const*, const dtRef*, int) override
    {
        cells.push_back({ tile->header->x, tile->header->y, tile->layer });
    }
    std::vector<std::vector<int>> cells;
};
} // namespace

TEST(NavMeshRuntimeTest, TilesBeyondTheCellsPositionsCanNameAreRefused)
{
    NavMeshTestMesh test(1.0f);
    const int limit = 16777216;
    EXPECT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(limit, -limit, 1.0f, 1)));
    const int beyond[][2] = { { limit + 1, 0 }, { 0, -limit - 1 }, { -2000000000, 2000000000 } };
    for (const auto& cell : beyond)
    {
        EXPECT_EQ(kStatusFailure | kStatusInvalidParam, test.Add(NavMeshFixtures::GridTile(cell[0], cell[1], 1.0f, 1)))
            << cell[0] << ", " << cell[1];
    }
    EXPECT_EQ(1, test.mesh.getTileCount());
}

TEST(NavMeshRuntimeTest, AQueryOverFarApartTilesMeetsThemInCellOrderWithoutWalkingTheCellsBetween)
{
    // Tiles two million cells apart on both axes: a walk of the cells between would never end.
    NavMeshTestMesh test(1.0f);
    const int cells[][3] = {
        { 1000000, 1000000, 0 },
        { -1000000, -1000000, 0 },
        { 5, -1000000, 0 },
        { -1000000, -1000000, 1 },
        { 0, 0, 0 },
    };
    for (const auto& cell : cells)
        ASSERT_EQ(kStatusSuccess, test.Add(NavMeshFixtures::GridTile(cell[0], cell[1], 1.0f, 1), cell[2]));
    const float center[3] = { 0.0f, 0.0f, 0.0f };
    const float extents[3] = { 3.0e6f, 10.0f, 3.0e6f };
    TileOrderRecorder recorder;
    EXPECT_EQ(kStatusSuccess, test.mesh.queryPolygons(center, extents, &recorder));
    // Rows first, then columns; the layers of one cell in the order the cell lists them.
    const std::vector<std::vector<int>> expected = { { -1000000, -1000000, 1 }, { -1000000, -1000000, 0 },
        { 5, -1000000, 0 }, { 0, 0, 0 }, { 1000000, 1000000, 0 } };
    EXPECT_EQ(expected, recorder.cells);

    // A narrow query still walks its few cells.
    const float near[3] = { 5.5f, 0.0f, -999999.5f };
    const float small[3] = { 0.25f, 1.0f, 0.25f };
    TileOrderRecorder one;
    EXPECT_EQ(kStatusSuccess, test.mesh.queryPolygons(near, small, &one));
    EXPECT_EQ(std::vector<std::vector<int>>({ { 5, -1000000, 0 } }), one.cells);
}
