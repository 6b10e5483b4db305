#include "Modules/AI/NavMesh/NavMeshTileFormat.h"
#include "Modules/AI/NavMesh/NavMeshTileSwap.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// One quad: 4 vertices, 1 polygon, 1 detail mesh with 2 triangles, 1 tree node.
std::vector<uint8_t> OneQuadTileBlob()
{
    return NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(0, 0, 10.0f, 1));
}

dtTileSections SectionsOfBlob(std::vector<uint8_t>& blob)
{
    return dtGetTileSections(blob.data());
}
} // namespace

TEST(NavMeshTileFormatTest, OneQuadBlobStartsWithMagicAndVersionAndIsExactly196Bytes)
{
    const std::vector<uint8_t> blob = OneQuadTileBlob();
    const uint8_t start[] = { 0x56, 0x41, 0x4E, 0x44, 0x10, 0x00, 0x00, 0x00 };
    ASSERT_EQ(196u, blob.size());
    EXPECT_EQ(0, memcmp(start, blob.data(), sizeof(start)));
    EXPECT_EQ(kStatusSuccess, dtValidateTileData(blob.data(), blob.size()));

    for (size_t size : { size_t(195), size_t(197) })
    {
        std::vector<uint8_t> resized = blob;
        resized.resize(size);
        EXPECT_EQ(kStatusFailure, dtValidateTileData(resized.data(), resized.size())) << size;
    }
}

TEST(NavMeshTileFormatTest, ATileWithoutPolygonsOrTreeIsHeaderAndVertices)
{
    NavMeshFixtures::Tile tile;
    tile.vertices = { Vector3f(0, 0, 0), Vector3f(1, 0, 0) };
    const std::vector<uint8_t> blob = NavMeshFixtures::WriteTile(tile);
    EXPECT_EQ(72u + 24u, blob.size());
    EXPECT_EQ(kStatusSuccess, dtValidateTileData(blob.data(), blob.size()));
}

TEST(NavMeshTileFormatTest, WriterLinksSharedEdgesAndMarksBorderPortals)
{
    std::vector<uint8_t> blob = NavMeshFixtures::WriteTile(NavMeshFixtures::GridTile(0, 0, 10.0f, 2));
    const dtTileSections s = SectionsOfBlob(blob);
    ASSERT_EQ(4, s.header->polyCount);
    // Quad 0 is the corner at the origin: west and south edges are portals, the others inner.
    const dtPoly& corner = s.polys[0];
    EXPECT_EQ(kExternalLink | 4, corner.neis[0]);
    EXPECT_EQ(3, corner.neis[1]); // quad 2, the one north of it
    EXPECT_EQ(2, corner.neis[2]); // quad 1, east of it
    EXPECT_EQ(kExternalLink | 6, corner.neis[3]);
    ASSERT_EQ(7, s.header->bvNodeCount);
    EXPECT_EQ(-7, s.bvTree[0].i);
}

// Each bad blob is the one-quad blob with one field broken.
TEST(NavMeshTileFormatTest, BlobsWhoseIndicesLeaveTheirSectionsAreRefused)
{
    struct Case
    {
        const char* what;
        std::function<void(dtTileSections&)> breakIt;
        dtStatus status;
    };
    const Case cases[] = {
        { "wrong magic", [](dtTileSections& s) { s.header->magic = 0x444E4157; }, kStatusFailure | kStatusWrongMagic },
        { "wrong version", [](dtTileSections& s) { s.header->version = 15; }, kStatusFailure | kStatusWrongVersion },
        { "negative count", [](dtTileSections& s) { s.header->bvNodeCount = -1; }, kStatusFailure },
        { "two vertices", [](dtTileSections& s) { s.polys[0].vertCount = 2; }, kStatusFailure },
        { "seven vertices", [](dtTileSections& s) { s.polys[0].vertCount = 7; }, kStatusFailure },
        { "vertex index", [](dtTileSections& s) { s.polys[0].verts[2] = 4; }, kStatusFailure },
        { "inner neighbour", [](dtTileSections& s) { s.polys[0].neis[1] = 2; }, kStatusFailure },
        { "portal direction", [](dtTileSections& s) { s.polys[0].neis[0] = kExternalLink | 8; }, kStatusFailure },
        { "area", [](dtTileSections& s) { s.polys[0].area = 32; }, kStatusFailure },
        { "detail vertices", [](dtTileSections& s) { s.detailMeshes[0].vertCount = 1; }, kStatusFailure },
        { "detail triangles", [](dtTileSections& s) { s.detailMeshes[0].triBase = 1; }, kStatusFailure },
        { "triangle index", [](dtTileSections& s) { s.detailTris[1].v[2] = 4; }, kStatusFailure },
        { "leaf", [](dtTileSections& s) { s.bvTree[0].i = 1; }, kStatusFailure },
        { "escape", [](dtTileSections& s) { s.bvTree[0].i = -2; }, kStatusFailure },
        { "escape of the smallest int", [](dtTileSections& s) { s.bvTree[0].i = INT32_MIN; }, kStatusFailure },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blob = OneQuadTileBlob();
        ASSERT_EQ(kStatusSuccess, dtValidateTileData(blob.data(), blob.size()));
        dtTileSections sections = SectionsOfBlob(blob);
        c.breakIt(sections);
        EXPECT_EQ(c.status, dtValidateTileData(blob.data(), blob.size())) << c.what;
    }
    EXPECT_EQ(kStatusFailure | kStatusInvalidParam, dtValidateTileData(nullptr, 0));
}

TEST(NavMeshTileSwapTest, SwappingBodyThenHeaderAndBackRestoresTheBlob)
{
    const std::vector<uint8_t> original
        = NavMeshFixtures::WriteTile(NavMeshFixtures::SteppedFloorsTile(10.0f, 0.0f, 1.0f));
    std::vector<uint8_t> blob = original;
    ASSERT_TRUE(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(blob.data(), blob.size()));
    EXPECT_NE(original, blob);
    const uint8_t reversedStart[] = { 0x44, 0x4E, 0x41, 0x56, 0x00, 0x00, 0x00, 0x10 };
    EXPECT_EQ(0, memcmp(reversedStart, blob.data(), sizeof(reversedStart)));
    // A reversed header is no header for the body conversion.
    std::vector<uint8_t> untouched = blob;
    EXPECT_FALSE(dtNavMeshDataSwapEndian(untouched.data(), untouched.size()));
    EXPECT_EQ(blob, untouched);

    ASSERT_TRUE(dtNavMeshHeaderSwapEndian(blob.data(), blob.size()));
    ASSERT_TRUE(dtNavMeshDataSwapEndian(blob.data(), blob.size()));
    EXPECT_EQ(original, blob);
}

TEST(NavMeshTileSwapTest, BlobsThatAreNotTilesAreLeftAlone)
{
    const std::vector<uint8_t> original = OneQuadTileBlob();
    struct Case
    {
        const char* what;
        size_t size;
        int magic;
        bool header;
        bool body;
    };
    const Case cases[] = {
        { "shorter than a header", 71, kNavMeshMagic, false, false },
        { "one byte short", 195, kNavMeshMagic, true, false },
        { "one byte long", 197, kNavMeshMagic, true, false },
        { "wrong magic", 196, 0x12345678, false, false },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blob = original;
        blob.resize(c.size);
        memcpy(blob.data(), &c.magic, 4);
        std::vector<uint8_t> copy = blob;
        EXPECT_EQ(c.body, dtNavMeshDataSwapEndian(blob.data(), blob.size())) << c.what;
        EXPECT_EQ(copy, blob) << c.what;
        EXPECT_EQ(c.header, dtNavMeshHeaderSwapEndian(blob.data(), blob.size())) << c.what;
        if (!c.header)
        {
            EXPECT_EQ(copy, blob) << c.what;
        }
    }
}
