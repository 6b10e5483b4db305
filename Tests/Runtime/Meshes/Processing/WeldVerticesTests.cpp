#include "Runtime/Meshes/Processing/WeldVertices.h"

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
WeldVerticesInput PositionsInput(const std::vector<Vector3f>& positions, float tolerance)
{
    WeldVerticesInput input;
    input.vertexCount = static_cast<unsigned>(positions.size());
    const WeldVerticesChannel channel = { WeldVerticesChannel::kFloat, 3, positions.data(), 12, tolerance };
    input.channels.push_back(channel);
    return input;
}

std::vector<uint32_t> AsVector(const dynamic_array<uint32_t>& values)
{
    return std::vector<uint32_t>(values.begin(), values.end());
}
} // namespace

TEST(WeldVerticesTest, NearPositionsWeldOntoTheSmallerIndex)
{
    const std::vector<Vector3f> positions
        = { Vector3f(5, 0, 0), Vector3f(1, 1, 1), Vector3f(5.0005f, 0, 0), Vector3f(1, 1, 1.01f) };
    WeldVerticesOutput output;
    ASSERT_TRUE(WeldVertices(PositionsInput(positions, 0.001f), output));
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 3 }), AsVector(output.keptVertices));
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 0, 2 }), AsVector(output.remap));
}

TEST(WeldVerticesTest, OtherChannelsMustAgreeToo)
{
    const std::vector<Vector3f> positions = { Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0) };
    const uint32_t colors[3] = { 0xff0000ffu, 0xff00ff00u, 0xff0000ffu };
    WeldVerticesInput input = PositionsInput(positions, 0.001f);
    const WeldVerticesChannel colorChannel = { WeldVerticesChannel::kBytes, 4, colors, 4, 0.0f };
    input.channels.push_back(colorChannel);
    WeldVerticesOutput output;
    ASSERT_TRUE(WeldVertices(input, output));
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 0 }), AsVector(output.remap));
}

TEST(WeldVerticesTest, BadChannelsAreReported)
{
    const std::vector<Vector3f> positions = { Vector3f(0, 0, 0), Vector3f(0, 0, 0) };
    ConsoleCapture console;
    WeldVerticesInput input = PositionsInput(positions, 0.001f);
    input.channels[0].dimension = 2;
    WeldVerticesOutput output;
    output.remap.push_back(77);
    EXPECT_FALSE(WeldVertices(input, output));
    EXPECT_TRUE(console.Contains("WeldVertices expects float3 positions as first channel"));
    EXPECT_EQ((std::vector<uint32_t> { 77 }), AsVector(output.remap));
    EXPECT_FALSE(WeldVertices(WeldVerticesInput(), output));

    console.Clear();
    input = PositionsInput(positions, 0.001f);
    const WeldVerticesChannel odd = { 1, 2, positions.data(), 12, 0.0f };
    input.channels.push_back(odd);
    ASSERT_TRUE(WeldVertices(input, output));
    EXPECT_EQ(1, console.Count("Unsupported channel type in WeldVertices"));
    EXPECT_EQ(1u, output.keptVertices.size());
}

TEST(WeldVerticesTest, AMeshWeldsByItsChannelsAndKeysOfTheRightLengthOnly)
{
    TestMeshes meshes;
    Mesh& mesh = meshes.Make();
    TestMeshes::FillPositions(mesh, 3);
    const Vector3f same[3] = { Vector3f(1, 1, 1), Vector3f(1, 1, 1), Vector3f(2, 2, 2) };
    ASSERT_TRUE(mesh.SetVertices(same, 3));

    WeldVerticesOutput output;
    dynamic_array<uint32_t> keys(kMemTempAlloc);
    ASSERT_TRUE(WeldVertices(mesh.GetVertexData(), keys, 0.001f, output));
    EXPECT_EQ((std::vector<uint32_t> { 0, 0, 1 }), AsVector(output.remap));

    keys.push_back(1);
    keys.push_back(2);
    ASSERT_TRUE(WeldVertices(mesh.GetVertexData(), keys, 0.001f, output));
    EXPECT_EQ((std::vector<uint32_t> { 0, 0, 1 }), AsVector(output.remap));
    keys.push_back(3);
    ASSERT_TRUE(WeldVertices(mesh.GetVertexData(), keys, 0.001f, output));
    EXPECT_EQ((std::vector<uint32_t> { 0, 1, 2 }), AsVector(output.remap));
}
