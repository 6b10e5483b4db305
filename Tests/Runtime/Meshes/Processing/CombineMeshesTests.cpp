#include "Runtime/Meshes/Processing/CombineMeshes.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
const unsigned kCombinePositionsUv0 = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);

class CombineMeshesTest : public ::testing::Test
{
protected:
    // Vertex v at (v, 2v, -v), two triangles over four vertices.
    Mesh& MakeQuad(unsigned channels = 1u << kShaderChannelVertex)
    {
        Mesh& mesh = m_Meshes.Make();
        mesh.SetName("quad");
        TestMeshes::FillPositions(mesh, 4, channels);
        TestMeshes::SetIndices(mesh, { 0, 1, 2, 2, 1, 3 });
        TestMeshes::AddSubMesh(mesh, kPrimitiveTriangles, 0, 6);
        return mesh;
    }

    static CombineInstance Instance(Mesh& mesh)
    {
        CombineInstance instance;
        instance.mesh = &mesh;
        return instance;
    }

    static std::vector<uint32_t> Triangles(const Mesh& mesh, int subMesh)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        mesh.GetTriangles(triangles, subMesh);
        return std::vector<uint32_t>(triangles.begin(), triangles.end());
    }

    TestMeshes m_Meshes;
};
} // namespace

TEST_F(CombineMeshesTest, IntoAnInputIsRefusedAndTheTargetKept)
{
    Mesh& target = MakeQuad();
    target.SetName("target");
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(Instance(MakeQuad()));
    inputs.push_back(Instance(target));
    ConsoleCapture console;
    EXPECT_FALSE(CombineMeshes(inputs, target, true, true));
    EXPECT_TRUE(console.Contains("Cannot combine into a mesh that is also in the CombineInstances input: target"));
    EXPECT_EQ(4u, target.GetVertexCount());
    EXPECT_STREQ("target", target.GetName());
}

TEST_F(CombineMeshesTest, NullInputsWarnAndEmptyOnesAreSkippedSilently)
{
    Mesh& target = m_Meshes.Make();
    Mesh& empty = m_Meshes.Make();
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(CombineInstance());
    inputs.push_back(Instance(empty));
    inputs.push_back(Instance(MakeQuad()));
    ConsoleCapture console;
    EXPECT_TRUE(CombineMeshes(inputs, target, true, false));
    EXPECT_EQ(1, console.Count("Combine mesh instance 0 is null."));
    EXPECT_EQ(1, console.Count("null"));
    EXPECT_EQ(4u, target.GetVertexCount());

    console.Clear();
    inputs.clear();
    CombineInstance badSubMesh = Instance(MakeQuad());
    badSubMesh.subMeshIndex = 3;
    inputs.push_back(badSubMesh);
    EXPECT_TRUE(CombineMeshes(inputs, target, true, false));
    EXPECT_TRUE(console.Contains("Submesh index 3 is invalid for mesh quad."));
}

TEST_F(CombineMeshesTest, TheLightmapScaleOffsetGeneratesSetOneFromSetZero)
{
    Mesh& source = MakeQuad(kCombinePositionsUv0);
    const Vector2f uv[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(0.5f, 0.25f) };
    source.SetUv(0, uv, 4);
    CombineInstance input = Instance(source);
    input.lightmapScaleOffset = Vector4f(2, 2, 0.5f, 0.5f);
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(input);
    Mesh& target = m_Meshes.Make();
    ASSERT_TRUE(CombineMeshes(inputs, target, true, false));
    ASSERT_TRUE(target.HasChannel(kShaderChannelTexCoord1));
    StrideIterator<Vector2f> set0 = target.GetUvBegin(0), set1 = target.GetUvBegin(1);
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(uv[v], set0[v]);
        EXPECT_EQ(Vector2f(uv[v].x * 2 + 0.5f, uv[v].y * 2 + 0.5f), set1[v]);
    }
}

TEST_F(CombineMeshesTest, AMirroredTransformReversesTheIndicesAndOffsetsFollowTheInputs)
{
    CombineInstance plain = Instance(MakeQuad());
    CombineInstance mirrored = Instance(MakeQuad());
    mirrored.transform.SetScale(Vector3f(-1, 1, 1));
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(plain);
    inputs.push_back(mirrored);
    Mesh& target = m_Meshes.Make();
    ASSERT_TRUE(CombineMeshes(inputs, target, false, true));
    ASSERT_EQ(2, target.GetSubMeshCount());
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 2, 1, 3 }), Triangles(target, 0));
    EXPECT_EQ((std::vector<uint32_t> { 7, 5, 6, 6, 5, 4 }), Triangles(target, 1));
    EXPECT_EQ(Vector3f(-1, 2, -1), target.GetVertexBegin()[5]);

    ASSERT_TRUE(CombineMeshes(inputs, target, true, true));
    ASSERT_EQ(1, target.GetSubMeshCount());
    EXPECT_EQ(12u, target.GetSubMesh(0).indexCount);
}

TEST_F(CombineMeshesTest, MissingNormalsAndColoursGetDefaults)
{
    Mesh& lit = MakeQuad((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelColor));
    const Vector3f normals[4] = { Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0) };
    lit.SetNormals(normals, 4);
    const ColorRGBA32 colors[4]
        = { ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4) };
    lit.SetColors(colors, 4);
    CombineInstance scaled = Instance(lit);
    scaled.transform.SetScale(Vector3f(2, 2, 2));
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(scaled);
    inputs.push_back(Instance(MakeQuad()));
    Mesh& target = m_Meshes.Make();
    ASSERT_TRUE(CombineMeshes(inputs, target, true, true));
    ASSERT_EQ(8u, target.GetVertexCount());
    // A uniform scale is divided out of the normals.
    EXPECT_EQ(Vector3f(1, 0, 0), target.GetNormalBegin()[0]);
    EXPECT_EQ(Vector3f(0, 1, 0), target.GetNormalBegin()[4]);
    EXPECT_TRUE(target.GetColorBegin()[0] == ColorRGBA32(1, 2, 3, 4));
    EXPECT_TRUE(target.GetColorBegin()[7] == ColorRGBA32(255, 255, 255, 255));
}

TEST_F(CombineMeshesTest, SkinnedInputsShiftTheSecondsBonesByTheFirstsBindPoses)
{
    Mesh& first = MakeQuad();
    Mesh& second = MakeQuad();
    std::vector<BoneInfluence> skin(4);
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = 1;
    }
    ASSERT_TRUE(first.SetBoneWeights(skin.data(), 4));
    ASSERT_TRUE(second.SetBoneWeights(skin.data(), 4));
    const Matrix4x4f poses[3] = { Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity };
    first.SetBindposes(poses, 3);
    second.SetBindposes(poses, 2);
    first.SetRootBoneNameHash(42);
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(Instance(first));
    inputs.push_back(Instance(second));
    Mesh& target = m_Meshes.Make();
    ASSERT_TRUE(CombineMeshes(inputs, target, true, false));
    ASSERT_EQ(8u, target.GetBoneWeights().size());
    EXPECT_EQ(1, target.GetBoneWeights()[0].boneIndex[0]);
    EXPECT_EQ(4, target.GetBoneWeights()[4].boneIndex[0]);
    EXPECT_EQ(5u, target.GetBindposes().size());
    EXPECT_EQ(5u, target.GetBoneNameHashes().size());
    EXPECT_EQ(42u, target.GetRootBoneNameHash());
}

TEST_F(CombineMeshesTest, MoreVerticesThanSixteenBitIndicesReachAreRefused)
{
    Mesh& big = m_Meshes.Make();
    TestMeshes::FillPositions(big, 40000);
    TestMeshes::SetIndices(big, { 0, 1, 2 });
    TestMeshes::AddSubMesh(big, kPrimitiveTriangles, 0, 3);
    CombineInstances inputs(kMemTempAlloc);
    inputs.push_back(Instance(big));
    inputs.push_back(Instance(big));
    Mesh& target = MakeQuad();
    ConsoleCapture console;
    EXPECT_FALSE(CombineMeshes(inputs, target, true, false));
    EXPECT_TRUE(console.Contains("Cannot combine meshes into 80000 vertices")) << console.Get();
    EXPECT_EQ(4u, target.GetVertexCount());
    EXPECT_FALSE(CombineMeshVerticesForStaticBatching(inputs, "batch", target, false));
    EXPECT_FALSE(CombineMeshIndicesForStaticBatching(inputs, target, true, false));
    EXPECT_EQ(6u, target.GetTotalIndexCount());

    // Without merging, a skipped input keeps an empty sub-mesh of its own.
    CombineInstances mixed(kMemTempAlloc);
    mixed.push_back(Instance(MakeQuad()));
    mixed.push_back(CombineInstance());
    ASSERT_TRUE(CombineMeshIndicesForStaticBatching(mixed, target, false, false));
    ASSERT_EQ(2, target.GetSubMeshCount());
    EXPECT_EQ(0u, target.GetSubMesh(1).indexCount);
}

TEST_F(CombineMeshesTest, ACopyTransformedMovesPositionsAndKeepsNormalsUnitLength)
{
    Mesh& source
        = MakeQuad((1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent));
    const Vector3f normals[4]
        = { Vector3f(1, 0, 0), Vector3f(0, 1, 0), Normalize(Vector3f(1, 1, 0)), Vector3f(0, 0, 1) };
    source.SetNormals(normals, 4);
    const Vector4f tangents[4]
        = { Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, 1) };
    source.SetTangents(tangents, 4);
    Matrix4x4f stretch;
    stretch.SetScale(Vector3f(2, 1, 1));
    Mesh& copy = m_Meshes.Make();
    copy.CopyTransformed(source, stretch);
    ASSERT_EQ(4u, copy.GetVertexCount());
    EXPECT_EQ(Vector3f(6, 6, -3), copy.GetVertexBegin()[3]);
    EXPECT_EQ(Vector3f(1, 0, 0), copy.GetNormalBegin()[0]);
    const Vector3f slanted = copy.GetNormalBegin()[2];
    EXPECT_NEAR(1.0f, Magnitude(slanted), 1e-5f);
    EXPECT_NEAR(0.5f / std::sqrt(1.25f), slanted.x, 1e-5f);
    const Vector4f tangent = copy.GetTangentBegin()[0];
    EXPECT_EQ(1.0f, tangent.x);
    EXPECT_EQ(-1.0f, tangent.w);
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2, 2, 1, 3 }), Triangles(copy, 0));
}
