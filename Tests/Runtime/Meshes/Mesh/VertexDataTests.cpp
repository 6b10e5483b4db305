#include "Runtime/Core/Math/Half.h"
#include "Runtime/Meshes/Mesh/VertexData.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace MeshTestSupport;

namespace
{
// Vertex data laid out as a file may hold it: any channel table, any byte count.
struct StoredVertexData
{
    uint32_t channelMask = 0;
    uint32_t vertexCount = 0;
    dynamic_array<ChannelInfo> table;
    dynamic_array<uint8_t> bytes;

    static const char* GetTypeString() { return "VertexData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "m_CurrentChannels");
        transfer.Transfer(vertexCount, "m_VertexCount");
        transfer.Transfer(table, "m_Channels");
        unsigned size = bytes.size();
        transfer.TransferTypeless(&size, "m_DataSize");
        transfer.TransferTypelessData(size, bytes.data());
    }
};

VertexData& MakeVertices(VertexData& data, unsigned count, unsigned mask,
    const VertexStreamsLayout& streams = VertexLayouts::kVertexStreamsDefault,
    const VertexChannelsLayout& channels = VertexLayouts::kVertexChannelsDefault)
{
    data.Resize(count, mask, 0, streams, channels);
    for (unsigned i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = static_cast<uint8_t>(i * 7 + 1);
    return data;
}

VertexChannelsLayout LayoutWith(int channel, int format, int dimension)
{
    VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
    layout.channels[channel].format = static_cast<uint8_t>(format);
    layout.channels[channel].dimension = static_cast<uint8_t>(dimension);
    return layout;
}
} // namespace

TEST(VertexDataLayoutTest, StreamsFollowTheLayoutRules)
{
    struct Case
    {
        const char* what;
        unsigned mask;
        VertexStreamsLayout streams;
        unsigned vertexCount;
        int strides[2];
        unsigned stream1Offset;
        unsigned dataSize;
    } cases[] = {
        { "all channels, one stream", 0xFF, VertexLayouts::kVertexStreamsDefault, 1, { 76, 0 }, 0, 76 },
        { "position only", 0x01, VertexLayouts::kVertexStreamsDefault, 2, { 12, 0 }, 0, 24 },
        { "hot/cold split", 0xFF, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, 3, { 40, 36 }, 128, 236 },
    };
    for (const Case& c : cases)
    {
        VertexDataInfo info;
        EXPECT_TRUE(info.UpdateStreams(c.vertexCount, c.mask, 0, c.streams, VertexLayouts::kVertexChannelsDefault));
        EXPECT_EQ(c.strides[0], info.GetStream(0).stride) << c.what;
        EXPECT_EQ(c.strides[1], info.GetStream(1).stride) << c.what;
        EXPECT_EQ(c.stream1Offset, info.GetStream(1).offset) << c.what;
        EXPECT_EQ(c.dataSize, info.GetDataSize()) << c.what;
        EXPECT_EQ(c.mask, info.GetChannelMask()) << c.what;
        EXPECT_EQ(unsigned(c.strides[0] + c.strides[1]), info.GetVertexSize()) << c.what;
    }
}

TEST(VertexDataLayoutTest, ChannelsMissingFromEveryStreamAreDropped)
{
    VertexDataInfo info;
    const VertexStreamsLayout positionsOnly = { { 0x01, 0, 0, 0 } };
    info.UpdateStreams(4, 0x03, 0, positionsOnly, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(0x01u, info.GetChannelMask());
    EXPECT_FALSE(info.HasChannel(kShaderChannelNormal));
    EXPECT_EQ(-1, info.GetStreamIndex(kShaderChannelNormal));
}

TEST(VertexDataLayoutTest, VertexCountsWhoseBlockPassesFourGigabytesAreRefused)
{
    VertexDataInfo info;
    EXPECT_FALSE(info.UpdateStreams(
        0x7FFFFFFF, 0xFF, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault));
    EXPECT_EQ(0u, info.GetVertexCount());
    EXPECT_EQ(0u, info.GetDataSize());
}

TEST(VertexDataLayoutTest, LegacyMaskMovesTheTangentBit)
{
    EXPECT_EQ(0x9Fu, ConvertLegacyShaderChannelMask(0x3F));
    EXPECT_EQ(0x01u, ConvertLegacyShaderChannelMask(0x01));
}

TEST(VertexDataResizeTest, ZeroVerticesFreeTheBlockAndGrowingBackZeroesIt)
{
    VertexData data;
    MakeVertices(data, 3, 0x03);
    data.Resize(0, 0, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(nullptr, data.GetDataPtr());
    data.Resize(2, 0, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
    ASSERT_NE(nullptr, data.GetDataPtr());
    for (unsigned i = 0; i < data.GetDataSize() + 16; ++i)
        ASSERT_EQ(0, data.GetDataPtr()[i]) << i;
}

TEST(VertexDataResizeTest, SurvivingVerticesKeepTheirValuesAcrossLayouts)
{
    VertexData data;
    MakeVertices(data, 3, 0x07);
    const Vector3f second = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal, 1)[0];
    data.Resize(5, 0x08, 0, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, VertexLayouts::kVertexChannelsDefault);
    EXPECT_EQ(0x0Fu, data.GetChannelMask());
    const Vector3f moved = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal, 1)[0];
    EXPECT_EQ(0, memcmp(&second, &moved, sizeof(moved)));
    // New vertices start zeroed; cleared colours are opaque white.
    ClearVertexDataChannels(3, 2, 0x04, data);
    const uint8_t white[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
    EXPECT_EQ(0, memcmp(white, &data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor, 4)[0], 4));
    EXPECT_EQ(0.0f, data.MakeStrideIterator<Vector3f>(kShaderChannelVertex, 4)->x);
}

TEST(VertexDataCopyTest, CopiesRestrictToTheirMask)
{
    VertexData source;
    MakeVertices(source, 4, 0x0F);
    VertexData positions(source, 0x01);
    EXPECT_EQ(0x01u, positions.GetChannelMask());
    EXPECT_EQ(12u * 4, positions.GetDataSize());
    EXPECT_EQ(
        0, memcmp(&*source.MakeStrideIterator<Vector3f>(0, 3), &*positions.MakeStrideIterator<Vector3f>(0, 3), 12));
    VertexData whole(source, source.GetChannelMask());
    ASSERT_EQ(source.GetDataSize(), whole.GetDataSize());
    EXPECT_EQ(0, memcmp(source.GetDataPtr(), whole.GetDataPtr(), source.GetDataSize()));
}

TEST(VertexDataConversionTest, FormatsConvertByTheirRules)
{
    struct Case
    {
        const char* what;
        int channel;
        int fromFormat, fromDimension, toFormat, toDimension;
        uint8_t source[8];
        float expected[4];
    } cases[] = {
        { "half position gets w 1", 0, kVertexFormatFloat16, 3, kVertexFormatFloat, 4,
            { 0x00, 0x3C, 0x00, 0x7C, 0x01, 0x00 },
            { 1.0f, std::numeric_limits<float>::infinity(), std::ldexp(1.0f, -24), 1.0f } },
        { "float position of the same format pads with 0", 0, kVertexFormatFloat, 1, kVertexFormatFloat, 4,
            { 0x00, 0x00, 0x80, 0x3F }, { 1.0f, 0.0f, 0.0f, 0.0f } },
        { "byte coordinates pad z and w with 0", 3, kVertexFormatColor, 2, kVertexFormatFloat, 4, { 255, 51 },
            { 1.0f, 0.2f, 0.0f, 0.0f } },
        { "signed bytes", 1, kVertexFormatByte, 2, kVertexFormatFloat, 2, { 0x81, 127 }, { -1.0f, 1.0f } },
    };
    for (const Case& c : cases)
    {
        VertexDataInfo source;
        ChannelFormatDimension from = { static_cast<uint8_t>(c.fromFormat), static_cast<uint8_t>(c.fromDimension) };
        uint8_t sourceBytes[8];
        memcpy(sourceBytes, c.source, sizeof(sourceBytes));
        source.SetAsSingleChannel(sourceBytes, 1, c.channel, from);
        float out[4] = { 9, 9, 9, 9 };
        VertexDataInfo destination;
        ChannelFormatDimension to = { static_cast<uint8_t>(c.toFormat), static_cast<uint8_t>(c.toDimension) };
        destination.SetAsSingleChannel(out, 1, c.channel, to);
        ConsoleCapture console;
        CopyVertexDataChannels(1, 1u << c.channel, source, destination);
        EXPECT_TRUE(console.Logged(kNothingLogged)) << c.what;
        for (int i = 0; i < c.toDimension; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], out[i]) << c.what << " component " << i;
    }
}

TEST(VertexDataConversionTest, FloatsBecomeBytesRoundedAndClamped)
{
    float values[4] = { 0.5f, -2.0f, 2.0f, -0.5f };
    VertexDataInfo source;
    source.SetAsSingleChannel(values, 1, kShaderChannelNormal, { kVertexFormatFloat, 4 });
    uint8_t unsignedBytes[4];
    uint8_t signedBytes[4];
    VertexDataInfo toUnsigned;
    toUnsigned.SetAsSingleChannel(unsignedBytes, 1, kShaderChannelNormal, { kVertexFormatColor, 4 });
    VertexDataInfo toSigned;
    toSigned.SetAsSingleChannel(signedBytes, 1, kShaderChannelNormal, { kVertexFormatByte, 4 });
    CopyVertexDataChannels(1, 0x02, source, toUnsigned);
    CopyVertexDataChannels(1, 0x02, source, toSigned);
    const uint8_t expectedUnsigned[4] = { 128, 0, 255, 0 };
    const int8_t expectedSigned[4] = { 64, -127, 127, -63 };
    EXPECT_EQ(0, memcmp(expectedUnsigned, unsignedBytes, 4));
    EXPECT_EQ(0, memcmp(expectedSigned, signedBytes, 4));
}

TEST(VertexDataConversionTest, UnsupportedPairsLogAndLeaveTheDestination)
{
    uint16_t halves[2] = { 0x3C00, 0x3C00 };
    uint8_t bytes[2] = { 7, 7 };
    VertexDataInfo source;
    source.SetAsSingleChannel(halves, 1, kShaderChannelTexCoord0, { kVertexFormatFloat16, 2 });
    VertexDataInfo destination;
    destination.SetAsSingleChannel(bytes, 1, kShaderChannelTexCoord0, { kVertexFormatColor, 2 });
    ConsoleCapture console;
    CopyVertexDataChannels(1, 0x08, source, destination);
    EXPECT_TRUE(console.Logged("Unsupported conversion of vertex formats"));
    EXPECT_EQ(7, bytes[0]);
    EXPECT_EQ(7, bytes[1]);
}

TEST(VertexDataRemapTest, OutOfRangeEntriesLogAndStayZero)
{
    VertexData data;
    MakeVertices(data, 3, 0x01);
    const Vector3f third = data.MakeStrideIterator<Vector3f>(0, 2)[0];
    const uint32_t remap[2] = { 2, 9 };
    ConsoleCapture console;
    RemapVertexDataChannels(remap, 2, data);
    EXPECT_EQ(1, console.Count("Index out of range in RemapVertexDataChannels()"));
    ASSERT_EQ(2u, data.GetVertexCount());
    EXPECT_EQ(0, memcmp(&third, &data.MakeStrideIterator<Vector3f>(0, 0)[0], 12));
    EXPECT_EQ(0.0f, data.MakeStrideIterator<Vector3f>(0, 1)->y);
}

TEST(VertexDataTransferTest, RoundTripsThroughEveryReader)
{
    VertexData data;
    MakeVertices(
        data, 3, 0xFF, VertexLayouts::kVertexStreamsSkinnedHotColdSplit, LayoutWith(1, kVertexFormatFloat16, 4));
    const dynamic_array<uint8_t> stored = WriteStream<false>(data);

    VertexData little;
    ASSERT_TRUE(ReadStream<false>(little, stored));
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(little)));

    VertexData big;
    ASSERT_TRUE(ReadStream<true>(big, WriteStream<true>(data)));
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(big)));

    VertexData safe;
    ReadSafe(data, stored, safe);
    EXPECT_TRUE(SameBytes(stored, WriteStream<false>(safe)));
}

TEST(VertexDataTransferTest, SwappingTurnsOnlyFloatAndHalfComponents)
{
    VertexData data;
    MakeVertices(data, 1, 0x05, VertexLayouts::kVertexStreamsDefault, LayoutWith(0, kVertexFormatFloat16, 2));
    uint8_t before[8];
    memcpy(before, data.GetDataPtr(), 8);
    data.SwapEndianess();
    const uint8_t* after = data.GetDataPtr();
    EXPECT_EQ(before[1], after[0]);
    EXPECT_EQ(before[0], after[1]);
    EXPECT_EQ(before[3], after[2]);
    EXPECT_EQ(0, memcmp(before + 4, after + 4, 4)) << "colour bytes stay";
}

TEST(VertexDataTransferTest, StoredTablesAreReadOrRefused)
{
    struct Case
    {
        const char* what;
        int tableLength;
        unsigned mask;
        ChannelInfo first;
        int dataBytes;
        const char* error;
        unsigned expectedMask;
        unsigned expectedVertices;
    } cases[] = {
        { "eight entries", 8, 0x01, { 0, 0, 0, 3 }, 24, kNothingLogged, 0x01, 2 },
        { "offsets are recomputed", 8, 0x01, { 0, 40, 0, 3 }, 24, kNothingLogged, 0x01, 2 },
        { "legacy mask with no table", 0, 0x21, {}, 56, kNothingLogged, 0x81, 2 },
        { "seven entries", 7, 0x01, { 0, 0, 0, 3 }, 24, "Unknown shader channel count", 0, 2 },
        { "too few bytes", 8, 0x01, { 0, 0, 0, 3 }, 23, "where its layout of 2 vertices needs 24", 0x01, 0 },
        { "unknown format", 8, 0x01, { 0, 0, 9, 3 }, 24, "unknown format 9", 0, 0 },
        { "dimension past 4", 8, 0x01, { 0, 0, 0, 200 }, 24, "dimension 200", 0, 0 },
        { "stream past the last", 8, 0x01, { 4, 0, 0, 3 }, 24, "stream 4", 0, 0 },
    };
    for (const Case& c : cases)
    {
        StoredVertexData stored;
        stored.channelMask = c.mask;
        stored.vertexCount = 2;
        stored.table.resize_initialized(static_cast<uint32_t>(c.tableLength), ChannelInfo());
        if (c.tableLength > 0)
            stored.table[0] = c.first;
        stored.bytes.resize_initialized(static_cast<uint32_t>(c.dataBytes), 0x5A);
        const dynamic_array<uint8_t> bytes = WriteStream<false>(stored);
        VertexData data;
        ConsoleCapture console;
        EXPECT_TRUE(ReadStream<false>(data, bytes)) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        EXPECT_EQ(c.expectedMask, data.GetChannelMask()) << c.what;
        EXPECT_EQ(c.expectedVertices, data.GetVertexCount()) << c.what;
        if (c.expectedVertices == 0)
        {
            EXPECT_EQ(nullptr, data.GetDataPtr()) << c.what;
        }
        if (data.HasChannel(0))
        {
            EXPECT_EQ(0, data.GetChannel(0).offset) << c.what;
        }
    }
}
