#include "Runtime/Meshes/Mesh/CompressedMesh.h"
#include "Runtime/Meshes/Mesh/Mesh.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

using namespace MeshTestSupport;

namespace
{
class CompressedMeshTest : public ::testing::Test
{
protected:
    // A mesh of 2 vertices whose skin is the given influences.
    CompressedMesh CompressSkin(const BoneInfluence* influences, int count)
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, static_cast<unsigned>(count));
        dynamic_array<BoneInfluence>& skin = mesh.GetGeometry().skinning.skin;
        skin.assign(influences, influences + count);
        CompressedMesh compressed;
        compressed.Compress(mesh, CompressedMesh::GetQuality(1));
        return compressed;
    }

    TestMeshes m_Meshes;
};

BoneInfluence Influence(float w0, float w1, float w2, float w3)
{
    BoneInfluence influence;
    const float weights[4] = { w0, w1, w2, w3 };
    for (int slot = 0; slot < 4; ++slot)
    {
        influence.weight[slot] = weights[slot];
        influence.boneIndex[slot] = slot + 1;
    }
    return influence;
}

// The byte offset of a packed vector of a stored compressed mesh, fields counted in stored order.
size_t OffsetOfField(const dynamic_array<uint8_t>& bytes, int field)
{
    size_t at = 0;
    for (int before = 0; before < field; ++before)
    {
        const bool isFloat = before < 4 || before == 7;
        uint32_t dataSize;
        memcpy(&dataSize, bytes.data() + at + (isFloat ? 12 : 4), 4);
        at += (isFloat ? 16 : 8) + ((dataSize + 3) & ~3u) + 4;
    }
    return at;
}

std::vector<uint32_t> Unpacked(const PackedIntVector& packed)
{
    std::vector<uint32_t> values(packed.Count());
    packed.UnpackInts(values.data());
    return values;
}
} // namespace

TEST_F(CompressedMeshTest, LevelsAboveTheHighestUseItsBitCounts)
{
    EXPECT_EQ(20, CompressedMesh::GetQuality(1).positionBits);
    EXPECT_EQ(10, CompressedMesh::GetQuality(3).positionBits);
    EXPECT_EQ(10, CompressedMesh::GetQuality(7).positionBits);
    EXPECT_EQ(4, CompressedMesh::GetQuality(200).colorBits);
}

TEST_F(CompressedMeshTest, BoneWeightsCodeInThirtyFirsts)
{
    const BoneInfluence skin[] = { Influence(1, 0, 0, 0), Influence(0.3f, 0.3f, 0.2f, 0.2f), Influence(0, 0, 0, 0) };
    const CompressedMesh compressed = CompressSkin(skin, 3);
    // One weight 31; three explicit weights (9 + 9 + 6) and an implied fourth; a single 31.
    EXPECT_EQ(std::vector<uint32_t>({ 31, 9, 9, 6, 31 }), Unpacked(compressed.GetWeights()));

    Mesh& mesh = m_Meshes.Make();
    compressed.Decompress(mesh);
    const dynamic_array<BoneInfluence>& decoded = mesh.GetBoneWeights();
    ASSERT_EQ(3u, decoded.size());
    EXPECT_FLOAT_EQ(1.0f, decoded[0].weight[0]);
    EXPECT_EQ(0, decoded[0].boneIndex[1]);
    EXPECT_EQ(4, decoded[1].boneIndex[3]);
    EXPECT_FLOAT_EQ(7.0f / 31.0f, decoded[1].weight[3]);
    EXPECT_FLOAT_EQ(1.0f, decoded[2].weight[0]);
}

TEST_F(CompressedMeshTest, DataWithoutSetInfoDecodesTwoCoordinateSetsFromFourValuesPerVertex)
{
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillRich(source);
    CompressedMesh compressed;
    compressed.Compress(source, CompressedMesh::GetQuality(1));
    EXPECT_EQ(0x55u, compressed.GetUVInfo()) << "two present sets of 2 components";
    dynamic_array<uint8_t> bytes = WriteStream<false>(compressed);
    memset(bytes.data() + bytes.size() - 4, 0, 4); // m_UVInfo, the last field
    CompressedMesh older;
    ASSERT_TRUE(ReadStream<false>(older, bytes));
    Mesh& mesh = m_Meshes.Make();
    ConsoleCapture console;
    older.Decompress(mesh);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(2, mesh.GetChannelType(kShaderChannelTexCoord0).dimension);
    EXPECT_EQ(2, mesh.GetChannelType(kShaderChannelTexCoord1).dimension);
    EXPECT_NEAR(0.375f, mesh.GetUvBegin(1)[3].y, 1e-3f);
    EXPECT_EQ(kVertexFormatColor, mesh.GetChannelType(kShaderChannelColor).format);
    EXPECT_NEAR(-0.5f * 0.87f, mesh.GetNormalBegin()[1].z, 0.05f);
    EXPECT_EQ(-1.0f, mesh.GetTangentBegin()[1].w);
}

TEST_F(CompressedMeshTest, ColoursOutsideTheUnitRangeStayFloats)
{
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillPositions(source, 2);
    source.ResizeVertices(
        2, 0x05, 0x04,
        []
        {
            VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
            layout.channels[kShaderChannelColor] = { kVertexFormatFloat, 4 };
            return layout;
        }(),
        source.CalculateStreamsLayout());
    StrideIterator<Vector4f> color = source.GetVertexData().MakeStrideIterator<Vector4f>(kShaderChannelColor);
    color[0] = Vector4f(-0.1f, 0.5f, 1.0f, 1.0f);
    color[1] = Vector4f(0.0f, 0.5f, 1.0f, 1.0f);
    CompressedMesh compressed;
    compressed.Compress(source, CompressedMesh::GetQuality(1));
    Mesh& mesh = m_Meshes.Make();
    compressed.Decompress(mesh);
    EXPECT_EQ(kVertexFormatFloat, mesh.GetChannelType(kShaderChannelColor).format);
    EXPECT_NEAR(-0.1f, mesh.GetVertexData().MakeStrideIterator<Vector4f>(kShaderChannelColor)->x, 1e-2f);
}

TEST_F(CompressedMeshTest, CorruptCountsAreRefusedOrStopAtTheirData)
{
    struct Case
    {
        const char* what;
        int field; // index of the packed vector whose m_NumItems is changed, in stored order
        uint32_t count;
        unsigned expectedVertices;
    } cases[] = {
        { "vertex count not a multiple of 3", 0, 10, 0 },
        { "more vertices than bits", 0, 3000, 0 },
        { "more triangles than bits", 9, 600, 0 },
        { "bone indices shorter than the weights", 4, 40, 4 },
    };
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillRich(source);
    CompressedMesh compressed;
    compressed.Compress(source, CompressedMesh::GetQuality(2));
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = WriteStream<false>(compressed);
        if (c.field == 4)
        {
            // Four weights per vertex, then fewer bone indices than the weights need.
            Mesh& skinned = m_Meshes.Make();
            TestMeshes::FillRich(skinned);
            dynamic_array<BoneInfluence>& skin = skinned.GetGeometry().skinning.skin;
            for (uint32_t v = 0; v < skin.size(); ++v)
                skin[v] = Influence(0.1f, 0.1f, 0.1f, 0.7f);
            CompressedMesh extra;
            extra.Compress(skinned, CompressedMesh::GetQuality(2));
            bytes = WriteStream<false>(extra);
            const uint32_t fewBones = 2;
            memcpy(bytes.data() + OffsetOfField(bytes, 8), &fewBones, 4);
        }
        else
            memcpy(bytes.data() + OffsetOfField(bytes, c.field), &c.count, 4);
        CompressedMesh corrupt;
        ASSERT_TRUE(ReadStream<false>(corrupt, bytes)) << c.what;
        Mesh& mesh = m_Meshes.Make();
        ConsoleCapture console;
        corrupt.Decompress(mesh);
        EXPECT_TRUE(console.Logged("Corrupt compressed mesh")) << c.what;
        EXPECT_EQ(c.expectedVertices, mesh.GetVertexCount()) << c.what;
    }
}

TEST_F(CompressedMeshTest, AMeshOfNoVertexWithTextureCoordinatesUnpacksNothing)
{
    // The stored vertex count says none while the coordinates still hold values: the mesh gets no
    // vertex buffer, whose channels have no address to unpack into.
    Mesh& source = m_Meshes.Make();
    TestMeshes::FillPositions(source, 2);
    const Vector2f uv[2] = { Vector2f(0.25f, 0.5f), Vector2f(0.75f, 1.0f) };
    source.SetUv(0, uv, 2);
    CompressedMesh compressed;
    compressed.Compress(source, CompressedMesh::GetQuality(1));
    dynamic_array<uint8_t> bytes = WriteStream<false>(compressed);
    const uint32_t none = 0;
    memcpy(bytes.data() + OffsetOfField(bytes, 0), &none, 4);
    CompressedMesh empty;
    ASSERT_TRUE(ReadStream<false>(empty, bytes));
    ASSERT_TRUE(empty.Validate());
    Mesh& mesh = m_Meshes.Make();
    ConsoleCapture console;
    empty.Decompress(mesh);
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_TRUE(console.Logged(kNothingLogged)) << console.Get();
}
