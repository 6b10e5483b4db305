#include "Runtime/Meshes/Mesh/ScriptingVertexLayout.h"

#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
ScriptingVertexDataLayout EmptyScriptLayout()
{
    ScriptingVertexDataLayout layout = {};
    return layout;
}

struct ScriptTypeCase
{
    int type;
    ChannelFormatDimension native;
    const char* error;
};

const ScriptTypeCase kScriptTypeCases[] = {
    { kScriptingVertexDataFloat1, { kVertexFormatFloat, 1 }, kNothingLogged },
    { kScriptingVertexDataFloat4, { kVertexFormatFloat, 4 }, kNothingLogged },
    { kScriptingVertexDataHalf2, { kVertexFormatFloat16, 2 }, kNothingLogged },
    { kScriptingVertexDataHalf4, { kVertexFormatFloat16, 4 }, kNothingLogged },
    { kScriptingVertexDataColor, { kVertexFormatColor, 4 }, kNothingLogged },
    { kScriptingVertexDataNone, { kVertexFormatFloat, 0 }, "Unknown VertexDataType" },
    { 8, { kVertexFormatFloat, 0 }, "Unknown VertexDataType" },
    { -1, { kVertexFormatFloat, 0 }, "Unknown VertexDataType" },
};

TEST(ScriptingVertexLayoutTest, ScriptTypesNameTheirNativeFormats)
{
    for (const ScriptTypeCase& row : kScriptTypeCases)
    {
        ConsoleCapture console;
        const ChannelFormatDimension native = ScriptingToNativeVertexDataType(row.type);
        EXPECT_EQ(row.native.format, native.format) << row.type;
        EXPECT_EQ(row.native.dimension, native.dimension) << row.type;
        EXPECT_TRUE(console.Logged(row.error)) << row.type;
    }
}

struct NativeFormatCase
{
    ChannelFormatDimension native;
    int type;
    const char* error;
};

const NativeFormatCase kNativeFormatCases[] = {
    { { kVertexFormatFloat, 3 }, kScriptingVertexDataFloat3, kNothingLogged },
    { { kVertexFormatFloat16, 2 }, kScriptingVertexDataHalf2, kNothingLogged },
    { { kVertexFormatColor, 4 }, kScriptingVertexDataColor, kNothingLogged },
    { { kVertexFormatColor, 1 }, kScriptingVertexDataColor, kNothingLogged },
    { { kVertexFormatFloat16, 3 }, kScriptingVertexDataNone, "Format does not match a VertexDataType" },
    { { kVertexFormatByte, 4 }, kScriptingVertexDataNone, "Format does not match a VertexDataType" },
    { { kVertexFormatUInt32, 1 }, kScriptingVertexDataNone, "Format does not match a VertexDataType" },
};

TEST(ScriptingVertexLayoutTest, NativeFormatsNameTheirScriptTypes)
{
    for (const NativeFormatCase& row : kNativeFormatCases)
    {
        ConsoleCapture console;
        EXPECT_EQ(row.type, NativeToScriptingVertexDataType(row.native))
            << int(row.native.format) << "/" << int(row.native.dimension);
        EXPECT_TRUE(console.Logged(row.error)) << int(row.native.format) << "/" << int(row.native.dimension);
    }
}

TEST(ScriptingVertexLayoutTest, ALayoutOfTwoStreamsGivesTheirMasksAndFormats)
{
    ScriptingVertexDataLayout layouts[2] = { EmptyScriptLayout(), EmptyScriptLayout() };
    layouts[0].channels[kShaderChannelVertex] = kScriptingVertexDataFloat3;
    layouts[0].channels[kShaderChannelNormal] = kScriptingVertexDataFloat3;
    layouts[1].channels[kShaderChannelColor] = kScriptingVertexDataColor;
    layouts[1].channels[kShaderChannelTexCoord0] = kScriptingVertexDataHalf2;
    VertexStreamsLayout streams;
    VertexChannelsLayout channels;
    ConsoleCapture console;
    ASSERT_TRUE(ScriptingToNativeVertexLayout(layouts, 2, streams, channels));
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(0x3u, streams.channelMasks[0]);
    EXPECT_EQ(0xCu, streams.channelMasks[1]);
    EXPECT_EQ(0u, streams.channelMasks[2]);
    EXPECT_EQ(kVertexFormatFloat16, channels.channels[kShaderChannelTexCoord0].format);
    EXPECT_EQ(0, channels.channels[kShaderChannelTangent].dimension);
}

struct RefusedLayoutCase
{
    const char* name;
    int streamCount;
    int secondStreamNormal; // the normal's type in stream 1
    int positionType;
    const char* error;
};

const RefusedLayoutCase kRefusedLayoutCases[] = {
    { "no streams", 0, kScriptingVertexDataNone, kScriptingVertexDataFloat3, "Invalid number of vertex streams" },
    { "five streams", 5, kScriptingVertexDataNone, kScriptingVertexDataFloat3, "Invalid number of vertex streams" },
    { "normal twice", 2, kScriptingVertexDataFloat3, kScriptingVertexDataFloat3,
        "Channel was already defined in another vertex stream: normal" },
    { "Float2 position", 1, kScriptingVertexDataNone, kScriptingVertexDataFloat2,
        "Vertex layout requires Float3 or Float4 positions" },
    { "half position", 1, kScriptingVertexDataNone, kScriptingVertexDataHalf4,
        "Vertex layout requires Float3 or Float4 positions" },
    { "Float4 position", 1, kScriptingVertexDataNone, kScriptingVertexDataFloat4, kNothingLogged },
};

TEST(ScriptingVertexLayoutTest, LayoutsThatCannotBeBuiltAreRefusedWithTheirReason)
{
    for (const RefusedLayoutCase& row : kRefusedLayoutCases)
    {
        ScriptingVertexDataLayout layouts[5] = { EmptyScriptLayout(), EmptyScriptLayout(), EmptyScriptLayout(),
            EmptyScriptLayout(), EmptyScriptLayout() };
        layouts[0].channels[kShaderChannelVertex] = row.positionType;
        layouts[0].channels[kShaderChannelNormal] = kScriptingVertexDataFloat3;
        layouts[1].channels[kShaderChannelNormal] = row.secondStreamNormal;
        VertexStreamsLayout streams;
        VertexChannelsLayout channels;
        ConsoleCapture console;
        EXPECT_EQ(
            row.error == kNothingLogged, ScriptingToNativeVertexLayout(layouts, row.streamCount, streams, channels))
            << row.name;
        EXPECT_TRUE(console.Logged(row.error)) << row.name;
    }
}

TEST(ScriptingVertexLayoutTest, AMeshsChannelsComeBackAsTheLayoutTheyWereBuiltFrom)
{
    ChannelInfo infos[kShaderChannelCount] = {};
    infos[kShaderChannelVertex] = { 0, 0, kVertexFormatFloat, 3 };
    infos[kShaderChannelColor] = { 0, 12, kVertexFormatColor, 4 };
    infos[kShaderChannelTexCoord1] = { 2, 0, kVertexFormatFloat16, 2 };
    ScriptingVertexDataLayout layouts[kMaxVertexStreams];
    int streamCount = -1;
    NativeToScriptingVertexLayout(infos, layouts, streamCount);
    EXPECT_EQ(3, streamCount);
    EXPECT_EQ(kScriptingVertexDataColor, layouts[0].channels[kShaderChannelColor]);
    EXPECT_EQ(kScriptingVertexDataHalf2, layouts[2].channels[kShaderChannelTexCoord1]);
    EXPECT_EQ(kScriptingVertexDataNone, layouts[1].channels[kShaderChannelTexCoord1]);

    VertexStreamsLayout streams;
    VertexChannelsLayout channels;
    ASSERT_TRUE(ScriptingToNativeVertexLayout(layouts, streamCount, streams, channels));
    EXPECT_EQ(0x5u, streams.channelMasks[0]);
    EXPECT_EQ(0u, streams.channelMasks[1]);
    EXPECT_EQ(1u << kShaderChannelTexCoord1, streams.channelMasks[2]);

    ChannelInfo none[kShaderChannelCount] = {};
    NativeToScriptingVertexLayout(none, layouts, streamCount);
    EXPECT_EQ(0, streamCount);
}
} // namespace
