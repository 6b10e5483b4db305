#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

namespace
{
const unsigned kPosition = 1u << kShaderChannelVertex;
const unsigned kNormal = 1u << kShaderChannelNormal;
const unsigned kColor = 1u << kShaderChannelColor;
const unsigned kTexCoord0 = 1u << kShaderChannelTexCoord0;
const unsigned kTangent = 1u << kShaderChannelTangent;

class MeshBuffersTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().vertexFormatMask = 0x86;
    }
    void TearDown() override
    {
        m_Meshes.DestroyAll();
        GetGraphicsCaps() = m_SavedCaps;
        GfxDeviceTest::TearDown();
    }

    Mesh& MakeUploaded(unsigned channels, const std::vector<uint16_t>& indices = { 0, 1, 2 })
    {
        Mesh& mesh = m_Meshes.Make();
        TestMeshes::FillPositions(mesh, 4, channels);
        TestMeshes::SetIndices(mesh, indices);
        TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, static_cast<uint32_t>(indices.size()));
        mesh.AwakeFromLoad(kDidLoadFromDisk);
        return mesh;
    }

    std::vector<uint16_t> UploadedIndices()
    {
        for (auto it = Device().GetBufferUpdates().rbegin(); it != Device().GetBufferUpdates().rend(); ++it)
            if (it->buffer->GetTarget() == kGfxBufferTargetIndex)
                return std::vector<uint16_t>(reinterpret_cast<const uint16_t*>(it->data.data()),
                    reinterpret_cast<const uint16_t*>(it->data.data() + it->data.size()));
        return {};
    }

    TestMeshes m_Meshes;
    GraphicsCaps m_SavedCaps;
};
} // namespace

TEST_F(MeshBuffersTest, MissingAlwaysFedChannelsGetDefaultStreamsInChannelOrder)
{
    struct Case
    {
        const char* what;
        unsigned meshChannels;
        unsigned shaderChannels;
        std::vector<GfxDefaultVertexBufferType> defaults;
    } cases[] = {
        { "colour before tangent", kPosition | kNormal, kPosition | kColor | kTangent,
            { kDefaultVertexBufferBlackWhite, kDefaultVertexBufferUpRight } },
        { "texture sets are not always fed", kPosition | kNormal, kPosition | kTexCoord0, {} },
        { "one stream per kind", kPosition, kNormal | kTangent, { kDefaultVertexBufferUpRight } },
    };
    for (const Case& c : cases)
    {
        Mesh& mesh = MakeUploaded(c.meshChannels);
        MeshBuffers buffers;
        EXPECT_TRUE(mesh.FillMeshBuffers(buffers, c.shaderChannels, nullptr, false)) << c.what;
        ASSERT_EQ(1 + static_cast<int>(c.defaults.size()), buffers.vertexStreamCount) << c.what;
        for (size_t i = 0; i < c.defaults.size(); ++i)
        {
            const VertexStreamSource expected = Device().GetDefaultVertexBuffer(c.defaults[i], 4);
            EXPECT_EQ(expected.buffer, buffers.vertexStreams[1 + i].buffer) << c.what << " stream " << i;
            EXPECT_EQ(8u, buffers.vertexStreams[1 + i].stride) << c.what;
        }
    }
}

TEST_F(MeshBuffersTest, AMissingColourIsDeclaredFromTheDefaultStream)
{
    Mesh& mesh = MakeUploaded(kPosition | kTexCoord0);
    MeshBuffers buffers;
    ASSERT_TRUE(mesh.FillMeshBuffers(buffers, kPosition | kColor | kTexCoord0 | (kTexCoord0 << 1), nullptr, false));
    ASSERT_EQ(2, buffers.vertexStreamCount);
    EXPECT_EQ(8u, buffers.vertexStreams[1].stride);
    const auto* declaration = static_cast<const RecordingGfxDevice::Declaration*>(buffers.vertexDecl);
    ASSERT_NE(nullptr, declaration);
    const ChannelInfo& color = declaration->layout.channels[kShaderChannelColor];
    EXPECT_EQ(1, color.stream);
    EXPECT_EQ(0, color.offset);
    EXPECT_EQ(kVertexFormatColor, color.format);
    EXPECT_EQ(4, color.dimension);
    // Set 1 is missing: it reads set 0's bytes.
    EXPECT_EQ(0,
        memcmp(&declaration->layout.channels[kShaderChannelTexCoord0],
            &declaration->layout.channels[kShaderChannelTexCoord1], sizeof(ChannelInfo)));
}

TEST_F(MeshBuffersTest, QuadsAndStripsUploadTriangleListsAfterTheStoredIndices)
{
    Mesh& mesh = m_Meshes.Make();
    TestMeshes::FillPositions(mesh, 8);
    TestMeshes::SetIndices(mesh, { 0, 1, 2, 0, 1, 2, 3, 4, 5, 6, 7 });
    TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 3);
    TestMeshes::AddSubMesh(mesh, kPrimitiveQuads, 3, 8);
    mesh.AwakeFromLoad(kDidLoadFromDisk);
    const std::vector<uint16_t> uploaded = UploadedIndices();
    ASSERT_EQ(11u + 12u, uploaded.size());
    EXPECT_EQ(std::vector<uint16_t>({ 0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7 }),
        std::vector<uint16_t>(uploaded.begin() + 11, uploaded.end()));
    EXPECT_EQ(22u, mesh.GetSubMesh(1).convertedFirstByte);
    EXPECT_EQ(12u, mesh.GetSubMesh(1).convertedIndexCount);
    const DrawBuffersRange range = mesh.GetSubMeshDrawBuffersRange(1, false);
    EXPECT_EQ(kPrimitiveTriangles, range.topology);
    EXPECT_EQ(22u, range.firstIndexByte);

    struct Case
    {
        std::vector<uint16_t> strip;
        std::vector<uint16_t> triangles;
    } strips[] = {
        { { 0, 1, 2, 3 }, { 0, 1, 2, 2, 1, 3 } },
        { { 0, 1, 2, 2, 3 }, { 0, 1, 2 } },
    };
    for (const Case& c : strips)
    {
        Mesh& stripMesh = m_Meshes.Make();
        TestMeshes::FillPositions(stripMesh, 4);
        TestMeshes::SetIndices(stripMesh, c.strip);
        TestMeshes::AddSubMesh(stripMesh, kPrimitiveTriangleStrip, 0, static_cast<uint32_t>(c.strip.size()));
        stripMesh.AwakeFromLoad(kDidLoadFromDisk);
        const std::vector<uint16_t> all = UploadedIndices();
        ASSERT_GE(all.size(), c.strip.size());
        EXPECT_EQ(c.triangles, std::vector<uint16_t>(all.begin() + static_cast<long>(c.strip.size()), all.end()));
    }
}

TEST_F(MeshBuffersTest, VerticesUploadStreamByStream)
{
    Mesh& mesh = MakeUploaded(kPosition | kNormal);
    const RecordingGfxDevice::BufferUpdate* vertexUpload = nullptr;
    for (const RecordingGfxDevice::BufferUpdate& update : Device().GetBufferUpdates())
        if (update.buffer->GetTarget() == kGfxBufferTargetVertex)
            vertexUpload = &update;
    ASSERT_NE(nullptr, vertexUpload);
    ASSERT_EQ(24u * 4, vertexUpload->data.size());
    EXPECT_EQ(0, memcmp(mesh.GetVertexData().GetDataPtr(), vertexUpload->data.data(), vertexUpload->data.size()));
    EXPECT_EQ(0, mesh.GetStateFlags() & (Mesh::kVertexBuffersDirty | Mesh::kIndexBufferDirty));
}

TEST_F(MeshBuffersTest, IdenticalLayoutsShareOneVertexFormat)
{
    Mesh& first = MakeUploaded(kPosition | kColor);
    Mesh& second = MakeUploaded(kPosition | kColor);
    Mesh& other = MakeUploaded(kPosition);
    ASSERT_NE(nullptr, first.GetRenderingData().GetVertexFormat());
    EXPECT_EQ(first.GetRenderingData().GetVertexFormat(), second.GetRenderingData().GetVertexFormat());
    EXPECT_NE(first.GetRenderingData().GetVertexFormat(), other.GetRenderingData().GetVertexFormat());
    EXPECT_NE(0u, first.GetRenderingData().GetVertexFormat()->GetID());
}

TEST_F(MeshBuffersTest, UnsharedRecordsDeleteEveryBufferOnce)
{
    const int liveBefore = Device().GetLiveBufferCount();
    {
        Mesh& mesh = MakeUploaded(kPosition | kNormal);
        MeshRenderingData* held = mesh.AcquireSharedMeshRenderingData();
        mesh.UnshareMeshRenderingData();
        EXPECT_NE(held, &mesh.GetRenderingData());
        EXPECT_EQ(held->GetIndexBuffer(), mesh.GetRenderingData().GetIndexBuffer());
        m_Meshes.DestroyAll();
        EXPECT_EQ(liveBefore + 2, Device().GetLiveBufferCount()) << "the held record keeps both buffers";
        held->Release();
    }
    EXPECT_EQ(liveBefore, Device().GetLiveBufferCount());
    EXPECT_EQ(2, Device().CountCalls("DeleteBuffer"));
}

TEST_F(MeshBuffersTest, ExtraStreamsThatDoNotFitAreLeftOutWithOneError)
{
    Mesh& mesh = MakeUploaded(kPosition | kNormal | kColor | kTexCoord0);
    Mesh& second = m_Meshes.Make();
    TestMeshes::FillPositions(second, 4, kPosition);
    // Four streams of its own, one channel each: with the main mesh's stream, five.
    const VertexStreamsLayout fourStreams = { { kPosition, kNormal, kTangent, kColor } };
    second.ResizeVertices(
        4, kPosition | kNormal | kTangent | kColor, 0, VertexLayouts::kVertexChannelsDefault, fourStreams);
    second.AwakeFromLoad(kDidLoadFromDisk);
    ConsoleCapture console;
    MeshBuffers buffers;
    for (int draw = 0; draw < 2; ++draw)
        EXPECT_TRUE(mesh.FillMeshBuffers(buffers, kPosition | kNormal | kTangent, &second, false));
    EXPECT_EQ(1, console.Count("needs more than 4 vertex streams"));
    EXPECT_EQ(1, buffers.vertexStreamCount);
}

TEST_F(MeshBuffersTest, SkinSourceBuffersAreMadeOncePerFormatAndDroppedWithTheSkin)
{
    Mesh& bare = m_Meshes.Make();
    TestMeshes::FillRich(bare);
    EXPECT_EQ(nullptr, bare.QueryGpuSkinSourceBuffer(4)) << "no device vertex buffers yet";

    Mesh& mesh = MakeUploaded(kPosition);
    EXPECT_EQ(nullptr, mesh.QueryGpuSkinSourceBuffer(4)) << "no skin";
    std::vector<BoneInfluence> skin(4);
    skin[1].weight[0] = 1.0f;
    ASSERT_TRUE(mesh.SetBoneWeights(skin.data(), 4));
    mesh.AwakeFromLoad(kDidLoadFromDisk);
    const int liveBefore = Device().GetLiveBufferCount();
    GfxBuffer* four = mesh.QueryGpuSkinSourceBuffer(4);
    ASSERT_NE(nullptr, four);
    EXPECT_EQ(four, mesh.QueryGpuSkinSourceBuffer(4));
    EXPECT_EQ(4u * sizeof(BoneInfluence), Device().GetBufferUpdates().back().size);
    GfxBuffer* two = mesh.QueryGpuSkinSourceBuffer(2);
    EXPECT_NE(four, two);
    EXPECT_EQ(4u * sizeof(BoneInfluence2), Device().GetBufferUpdates().back().size);
    EXPECT_EQ(liveBefore + 2, Device().GetLiveBufferCount());
    EXPECT_EQ(nullptr, mesh.QueryGpuSkinSourceBuffer(3));

    mesh.InvalidateGpuSkinSourceBuffers();
    EXPECT_EQ(liveBefore, Device().GetLiveBufferCount());
}
