#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"

#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace MeshTestSupport;

namespace
{
// Interleaved position, normal and tangent, as a skinning pass reads them.
struct BlendVertex
{
    Vector3f position;
    Vector3f normal;
    Vector4f tangent;
};

// One channel with frames at the given full weights; frame f moves vertex 0 by (f + 1, 0, 0)
// and its normal by (0, f + 1, 0).
BlendShapeData MakeChannel(const float* fullWeights, int frameCount)
{
    BlendShapeData data;
    for (int f = 0; f < frameCount; ++f)
    {
        const Vector3f position[2] = { Vector3f(float(f + 1), 0, 0), Vector3f(0, 0, 0) };
        const Vector3f normal[2] = { Vector3f(0, float(f + 1), 0), Vector3f(0, 0, 0) };
        BlendShape frame;
        SetBlendShapeVertices(position, normal, normal, data.vertices, frame, 2);
        data.shapes.push_back(frame);
        data.fullWeights.push_back(fullWeights[f]);
    }
    BlendShapeChannel channel;
    InitializeChannel("smile", 0, frameCount, channel);
    data.channels.push_back(channel);
    return data;
}

BlendVertex Apply(const BlendShapeData& data, float weight, bool skinNormals = true)
{
    BlendVertex input[2] = {};
    BlendVertex output[2];
    BlendShapeTarget target;
    target.inputVertices = input;
    target.inputStride = sizeof(BlendVertex);
    target.vertexCount = 2;
    target.normalOffset = 12;
    target.tangentOffset = 24;
    target.skinNormals = skinNormals;
    target.skinTangents = true;
    target.weights = &weight;
    target.blendShapeCount = 1;
    target.blendShapes = &data;
    ApplyBlendShapes(target, output);
    return output[0];
}
} // namespace

TEST(BlendShapesTest, FramesKeepOnlyTheVerticesThatMove)
{
    const Vector3f tiny[2] = { Vector3f(1e-6f, 0, 0), Vector3f(0, 0, 0) };
    BlendShapeVertices vertices;
    BlendShape frame;
    SetBlendShapeVertices(tiny, tiny, nullptr, vertices, frame, 2);
    EXPECT_EQ(0u, frame.vertexCount);

    const Vector3f still[2] = { Vector3f(0, 0, 0), Vector3f(0, 0, 0) };
    const Vector3f turn[2] = { Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0) };
    SetBlendShapeVertices(still, turn, nullptr, vertices, frame, 2);
    ASSERT_EQ(1u, frame.vertexCount);
    EXPECT_EQ(1u, vertices[frame.firstVertex].index);
    EXPECT_TRUE(frame.hasNormals);
    EXPECT_FALSE(frame.hasTangents);

    Vector3f positions[2];
    Vector3f normals[2];
    GetBlendShapeVertices(positions, normals, nullptr, vertices, frame, 2);
    EXPECT_EQ(0.5f, normals[1].y);
    EXPECT_EQ(0.0f, normals[0].y);
}

TEST(BlendShapesTest, ChannelsAreFoundByNameAndHash)
{
    const float weights[] = { 100.0f };
    const BlendShapeData data = MakeChannel(weights, 1);
    EXPECT_EQ(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>("smile"), 5)), data.channels[0].nameHash);
    EXPECT_EQ(0, GetChannelIndex(data, "smile"));
    EXPECT_EQ(-1, GetChannelIndex(data, "frown"));
    EXPECT_EQ(0, GetChannelIndex(data, data.channels[0].nameHash));
    EXPECT_STREQ("", GetChannelName(data, -1));
    EXPECT_STREQ("", GetChannelName(data, 1));
    EXPECT_STREQ("smile", GetChannelName(data, 0));
}

TEST(BlendShapesTest, WeightsBlendBetweenFrames)
{
    const float single[] = { 100.0f };
    const float pair[] = { 50.0f, 100.0f };
    struct Case
    {
        const char* what;
        const float* fullWeights;
        int frames;
        float weight;
        float expectedX;
    } cases[] = {
        { "half a single frame", single, 1, 50.0f, 0.5f },
        { "a single frame caps at 1", single, 1, 150.0f, 1.0f },
        { "between two frames", pair, 2, 75.0f, 0.5f * 1 + 0.5f * 2 },
        { "below the first frame", pair, 2, 25.0f, 0.5f },
        { "negligible weight", pair, 2, 0.0001f, 0.0f },
        { "past the last frame", pair, 2, 150.0f, 2.0f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expectedX, Apply(MakeChannel(c.fullWeights, c.frames), c.weight).position.x) << c.what;
}

TEST(BlendShapesTest, AWeightPastTheLastFrameReadsNoOtherChannel)
{
    const float pair[] = { 50.0f, 100.0f };
    BlendShapeData data = MakeChannel(pair, 2);
    // A second channel whose frame lies right after the first channel's.
    const Vector3f far[2] = { Vector3f(1000, 0, 0), Vector3f(0, 0, 0) };
    BlendShape frame;
    SetBlendShapeVertices(far, nullptr, nullptr, data.vertices, frame, 2);
    data.shapes.push_back(frame);
    data.fullWeights.push_back(1000.0f);
    BlendShapeChannel second;
    InitializeChannel("other", 2, 1, second);
    data.channels.push_back(second);
    EXPECT_FLOAT_EQ(2.0f, Apply(data, 400.0f).position.x);
}

TEST(BlendShapesTest, TangentsMoveOnlyWithNormals)
{
    const float single[] = { 100.0f };
    const BlendVertex moved = Apply(MakeChannel(single, 1), 100.0f);
    EXPECT_FLOAT_EQ(1.0f, moved.normal.y);
    EXPECT_FLOAT_EQ(1.0f, moved.tangent.y);
    EXPECT_EQ(0.0f, moved.tangent.w);
    const BlendVertex positionsOnly = Apply(MakeChannel(single, 1), 100.0f, false);
    EXPECT_EQ(0.0f, positionsOnly.normal.y);
    EXPECT_EQ(0.0f, positionsOnly.tangent.y);
}

TEST(BlendShapesTest, RoundTripsThroughEveryReader)
{
    const float pair[] = { 50.0f, 100.0f };
    BlendShapeData data = MakeChannel(pair, 2);
    const dynamic_array<uint8_t> stored = WriteStream<false>(data);
    BlendShapeData big;
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(data)));
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(big)));
    BlendShapeData safe;
    ReadSafe(data, stored, safe);
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(safe)));
    EXPECT_STREQ("smile", GetChannelName(safe, 0));
    ClearBlendShapes(safe);
    EXPECT_EQ(0u, safe.vertices.size());
    EXPECT_TRUE(safe.channels.empty());
}
