#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshTileSwap.h"
#include "Modules/AI/NavMeshData.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/AI/NavMeshManagerTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <cstring>

namespace
{
template<typename Array>
bool SameElements(const Array& a, const Array& b)
{
    return a.size() == b.size() && (a.size() == 0 || memcmp(&a[0], &b[0], a.size() * sizeof(a[0])) == 0);
}

void ExpectSameNavMeshData(const NavMeshData& expected, const NavMeshData& actual)
{
    EXPECT_STREQ(expected.GetName(), actual.GetName());
    ASSERT_EQ(expected.GetNavMeshTiles().size(), actual.GetNavMeshTiles().size());
    for (size_t i = 0; i < expected.GetNavMeshTiles().size(); ++i)
        EXPECT_TRUE(SameElements(expected.GetNavMeshTiles()[i].m_MeshData, actual.GetNavMeshTiles()[i].m_MeshData))
            << "tile " << i << ": " << expected.GetNavMeshTiles()[i].m_MeshData.size() << " bytes, read "
            << actual.GetNavMeshTiles()[i].m_MeshData.size();
    EXPECT_EQ(0, memcmp(&expected.GetNavMeshParams(), &actual.GetNavMeshParams(), sizeof(dtNavMeshParams)));
    ASSERT_EQ(expected.GetHeightmaps().size(), actual.GetHeightmaps().size());
    for (size_t i = 0; i < expected.GetHeightmaps().size(); ++i)
    {
        EXPECT_EQ(0, memcmp(&expected.GetHeightmaps()[i].position, &actual.GetHeightmaps()[i].position, 12));
        EXPECT_EQ(expected.GetHeightmaps()[i].terrainData, actual.GetHeightmaps()[i].terrainData);
    }
    ASSERT_EQ(expected.GetHeightMeshes().size(), actual.GetHeightMeshes().size());
    for (size_t i = 0; i < expected.GetHeightMeshes().size(); ++i)
    {
        const HeightMeshData& a = expected.GetHeightMeshes()[i];
        const HeightMeshData& b = actual.GetHeightMeshes()[i];
        EXPECT_TRUE(SameElements(a.m_Vertices, b.m_Vertices));
        EXPECT_TRUE(SameElements(a.m_Indices, b.m_Indices));
        EXPECT_EQ(0, memcmp(&a.m_Bounds, &b.m_Bounds, sizeof(AABB)));
        EXPECT_TRUE(SameElements(a.m_Nodes, b.m_Nodes));
    }
    EXPECT_TRUE(SameElements(expected.GetOffMeshLinks(), actual.GetOffMeshLinks()));
}

// A platform-order blob in the other byte order, as a big-endian stream carries it.
NavMeshTileBytes OtherByteOrder(const NavMeshTileBytes& blob)
{
    NavMeshTileBytes swapped = blob;
    dtNavMeshDataSwapEndian(&swapped[0], swapped.size());
    dtNavMeshHeaderSwapEndian(&swapped[0], swapped.size());
    return swapped;
}

NavMeshTileBytes BytesOfBlob(std::initializer_list<uint8_t> values)
{
    NavMeshTileBytes bytes;
    for (uint8_t value : values)
        bytes.push_back(value);
    return bytes;
}
} // namespace

class NavMeshDataTest : public NavMeshManagerTest
{
protected:
    // Every member filled: two tiles, an odd-length blob and an empty one, a heightmap, a height
    // mesh with its tree, and a two-way generated link.
    NavMeshData& MakeFullData()
    {
        NavMeshData& data
            = MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 2), NavMeshFixtures::CorridorTile(10.0f, 8.0f, 2.0f) });
        data.SetName("Level Nav");
        data.GetNavMeshTiles().emplace_back();
        data.GetNavMeshTiles().back().m_MeshData = BytesOfBlob({ 1, 2, 3, 4, 5 });
        data.GetNavMeshTiles().emplace_back();
        HeightmapData heightmap;
        heightmap.position = Vector3f(1, 2, 3);
        heightmap.terrainData.SetInstanceID(1234);
        data.GetHeightmaps().push_back(heightmap);
        HeightMeshData mesh;
        for (const Vector3f& v : { Vector3f(0, 0, 0), Vector3f(0, 1, 5), Vector3f(5, 0.5f, 0) })
        {
            mesh.m_Vertices.push_back(v);
            mesh.m_Indices.push_back(int(mesh.m_Indices.size()));
        }
        mesh.m_Bounds = AABB(Vector3f(2.5f, 0.5f, 2.5f), Vector3f(2.5f, 0.5f, 2.5f));
        BuildBVTree(mesh.m_Vertices, mesh.m_Indices, mesh.m_Nodes, 1);
        data.GetHeightMeshes().push_back(mesh);
        AutoOffMeshLinkData link;
        link.m_Start = Vector3f(1, 0, 1);
        link.m_End = Vector3f(4, 1, 1);
        link.m_Radius = 0.5f;
        link.m_LinkType = 7;
        link.m_Area = 3;
        link.m_LinkDirection = 1;
        data.GetOffMeshLinks().push_back(link);
        return data;
    }

    NavMeshData& MakeEmpty() { return MakeData({}); }
};

TEST_F(NavMeshDataTest, StreamedWriteAndReadReproduceEveryMemberAndTheBytes)
{
    NavMeshData& original = MakeFullData();
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(original);
    NavMeshData& copy = MakeEmpty();
    ASSERT_TRUE(MeshTestSupport::ReadStream<false>(copy, bytes));
    ExpectSameNavMeshData(original, copy);
    // The odd-length blob is padded in the stream, not in the array.
    EXPECT_EQ(5u, copy.GetNavMeshTiles()[2].m_MeshData.size());
    EXPECT_TRUE(MeshTestSupport::SameBytes(bytes, MeshTestSupport::WriteStream<false>(copy)));
}

TEST_F(NavMeshDataTest, TheTypeTreeReaderReadsEveryMemberByName)
{
    NavMeshData& original = MakeFullData();
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(original);
    NavMeshData& copy = MakeEmpty();
    MeshTestSupport::ReadObjectSafe(original, bytes, copy);
    ExpectSameNavMeshData(original, copy);
}

// A stream of the other byte order carries its blobs in that order too: both readers that meet
// one turn every blob back, header first, and every other member by its fields.
TEST_F(NavMeshDataTest, ReadersOfTheOtherByteOrderConvertTileBlobsBack)
{
    NavMeshData& original = MakeFullData();
    original.GetNavMeshTiles().resize(2); // only convertible blobs
    NavMeshData& opposite = MakeFullData();
    opposite.GetNavMeshTiles().resize(2);
    for (NavMeshTileData& tile : opposite.GetNavMeshTiles())
        tile.m_MeshData = OtherByteOrder(tile.m_MeshData);
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<true>(opposite);

    ConsoleCapture console;
    NavMeshData& streamed = MakeEmpty();
    ASSERT_TRUE(MeshTestSupport::ReadStream<true>(streamed, bytes));
    ExpectSameNavMeshData(original, streamed);

    TypeTree tree;
    GenerateTypeTree(original, &tree);
    MemoryCacheReader memory(bytes);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, bytes.size(), kSwapEndianess, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    NavMeshData& safe = MakeEmpty();
    safe.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    ExpectSameNavMeshData(original, safe);
    EXPECT_EQ("", console.Get());
}

TEST_F(NavMeshDataTest, BlobsThatCannotBeConvertedAreLoggedAndKeptAsConvertedSoFar)
{
    const NavMeshTileBytes good
        = OtherByteOrder(MakeData({ NavMeshFixtures::GridTile(0, 0, 10.0f, 1) }).GetNavMeshTiles()[0].m_MeshData);
    NavMeshTileBytes longer = good;
    longer.push_back(0);
    NavMeshTileBytes wrongMagic = good;
    wrongMagic[0] ^= 0xff;
    const char* kHeaderError = "!dtNavMeshHeaderSwapEndian (&data[0])";
    const char* kBodyError = "!dtNavMeshDataSwapEndian (&data[0], data.size ())";
    struct Case
    {
        const char* what;
        NavMeshTileBytes blob;
        bool headerLogged;
        bool headerConverted;
    };
    const Case cases[] = {
        { "shorter than a header", BytesOfBlob({ 1, 2, 3, 4, 5 }), true, false },
        { "wrong magic", wrongMagic, true, false },
        { "one byte too long", longer, false, true },
    };
    for (const Case& c : cases)
    {
        NavMeshData& data = MakeEmpty();
        data.GetNavMeshTiles().emplace_back();
        data.GetNavMeshTiles()[0].m_MeshData = c.blob;
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<true>(data);
        NavMeshData& read = MakeEmpty();
        ConsoleCapture console;
        ASSERT_TRUE(MeshTestSupport::ReadStream<true>(read, bytes)) << c.what;
        EXPECT_EQ(c.headerLogged, console.Contains(kHeaderError)) << c.what;
        EXPECT_TRUE(console.Contains(kBodyError)) << c.what;
        const NavMeshTileBytes& kept = read.GetNavMeshTiles()[0].m_MeshData;
        ASSERT_EQ(c.blob.size(), kept.size()) << c.what;
        NavMeshTileBytes expected = c.blob;
        if (c.headerConverted)
            dtNavMeshHeaderSwapEndian(&expected[0], expected.size());
        EXPECT_TRUE(SameElements(expected, kept)) << c.what;
    }
}

namespace
{
// Navigation data as an older file stores it: a name and the bake parameters only.
struct StoredParamsOnlyNavMeshData
{
    DECLARE_SERIALIZE(NavMeshData)
    ConstantString m_Name;
    NavMeshParams m_NavMeshParams;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_NavMeshParams, "m_NavMeshParams");
    }
};
} // namespace

TEST_F(NavMeshDataTest, MembersAStreamLacksKeepTheirValuesThroughTheTypeTreeReader)
{
    NavMeshData& data = MakeFullData();
    StoredParamsOnlyNavMeshData stored;
    stored.m_Name = "Older";
    stored.m_NavMeshParams.tileSize = 32.0f;
    stored.m_NavMeshParams.cellSize = 0.5f;
    ReadThroughTypeTree(stored, data);
    EXPECT_STREQ("Older", data.GetName());
    EXPECT_EQ(32.0f, data.GetNavMeshParams().tileSize);
    EXPECT_EQ(0.0f, data.GetNavMeshParams().walkableRadius);
    EXPECT_EQ(4u, data.GetNavMeshTiles().size());
    EXPECT_EQ(1u, data.GetHeightmaps().size());
    EXPECT_EQ(1u, data.GetHeightMeshes().size());
    EXPECT_EQ(1u, data.GetOffMeshLinks().size());
}
