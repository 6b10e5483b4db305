#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/RavidoDev/GpuProgramData.h"
#include "Runtime/Shaders/RavidoDev/ParserSubProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Shaders/ShaderRegistryFixtures.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ShaderDataWriter::GpuProgramEntry;

namespace
{
struct ParserSubProgramDeleter
{
    void operator()(RavidoDev::ParserSubProgram* record) const { VELTO_DELETE(record, kMemShader); }
};
typedef std::unique_ptr<RavidoDev::ParserSubProgram, ParserSubProgramDeleter> ParserSubProgramPtr;

ParserSubProgramPtr LoadEntryBytes(const std::vector<uint8_t>& bytes)
{
    return ParserSubProgramPtr(RavidoDev::LoadGpuProgramFromData(bytes.data(), bytes.data() + bytes.size()));
}
} // namespace

class GpuProgramDataTest : public FreshShaderRegistriesTest
{
};

TEST_F(GpuProgramDataTest, EightBytesGiveTheTypeButNoRecord)
{
    GpuProgramEntry entry;
    entry.programType = 5;
    std::vector<uint8_t> bytes = ShaderDataWriter::WriteGpuProgramEntry(entry);
    bytes.resize(8);
    EXPECT_EQ(5, RavidoDev::GetGpuProgramTypeFromData(bytes.data(), bytes.data() + bytes.size()));
    EXPECT_EQ(nullptr, LoadEntryBytes(bytes));
    EXPECT_EQ(0, RavidoDev::GetGpuProgramTypeFromData(bytes.data(), bytes.data() + 7));
    bytes[0] ^= 1;
    EXPECT_EQ(0, RavidoDev::GetGpuProgramTypeFromData(bytes.data(), bytes.data() + bytes.size()));
}

TEST_F(GpuProgramDataTest, EntryWithCodeOnlyDecodesToCodeOnly)
{
    GpuProgramEntry entry;
    entry.code = "void main(){}";
    ParserSubProgramPtr record = LoadEntryBytes(ShaderDataWriter::WriteGpuProgramEntry(entry));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(5, record->gpuProgramType);
    EXPECT_EQ(entry.code, std::string(record->programCode.begin(), record->programCode.end()));
    EXPECT_EQ(0, record->keywords.CountEnabled());
    EXPECT_EQ(0u, record->channels.componentMask);
    EXPECT_TRUE(record->vectorParams.empty());
    EXPECT_TRUE(record->constantBuffers.empty());
    EXPECT_TRUE(record->textureParams.empty());
}

TEST_F(GpuProgramDataTest, KeywordOfFiveBytesTakesTwelve)
{
    GpuProgramEntry entry;
    std::vector<uint8_t> without = ShaderDataWriter::WriteGpuProgramEntry(entry);
    entry.keywords = { "FOG_X" };
    std::vector<uint8_t> with = ShaderDataWriter::WriteGpuProgramEntry(entry);
    EXPECT_EQ(without.size() + 12, with.size());
    ParserSubProgramPtr record = LoadEntryBytes(with);
    ASSERT_NE(nullptr, record);
    EXPECT_TRUE(record->keywords.IsEnabled(keywords::Create("FOG_X")));
    EXPECT_EQ(1, record->keywords.CountEnabled());
}

TEST_F(GpuProgramDataTest, EveryFieldReachesTheRecord)
{
    GpuProgramEntry entry;
    entry.keywords = { "FOG_LINEAR", "SHADOWS_SCREEN" };
    entry.code = "abcde";
    entry.flags = 3;
    entry.bindings = { { 0, 0 }, { 3, 4 } };
    ShaderDataWriter::ConstantBlock loose;
    loose.name = "$Globals";
    loose.params.push_back({ "_Color", 0, 1, 4, false, 7 });
    loose.params.push_back({ "_Matrix", 0, 4, 4, true, 9 });
    ShaderDataWriter::ConstantBlock buffer;
    buffer.name = "PerDraw";
    buffer.size = 20;
    buffer.params.push_back({ "_Tint", 3, 1, 3, false, 16 });
    entry.blocks = { loose, buffer };
    entry.resources = {
        { "_MainTex", 0, 2, 0xFFFFFF02u },
        { "_Cube", 0, 3, 0x00000304u },
        { "Ignored", 7, 1, 1 },
        { "PerDraw", 1, 5, 0 },
        { "_Data", 2, 6, 0 },
    };
    ParserSubProgramPtr record = LoadEntryBytes(ShaderDataWriter::WriteGpuProgramEntry(entry));
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(2, record->keywords.CountEnabled());
    EXPECT_EQ(3u, record->flags);
    EXPECT_EQ(kShaderChannelTexCoord0, record->channels.components[kVertexCompTexCoord0]);
    ASSERT_EQ(1u, record->vectorParams.size());
    EXPECT_EQ("_Color", record->vectorParams[0].name);
    EXPECT_EQ(7, record->vectorParams[0].index);
    EXPECT_EQ(4, record->vectorParams[0].dimension);
    ASSERT_EQ(1u, record->matrixParams.size());
    EXPECT_EQ(4, record->matrixParams[0].rowCount);
    ASSERT_EQ(1u, record->constantBuffers.size());
    EXPECT_EQ("PerDraw", record->constantBuffers[0].name);
    EXPECT_EQ(20, record->constantBuffers[0].size);
    ASSERT_EQ(1u, record->constantBuffers[0].vectorParams.size());
    EXPECT_EQ(kShaderParamHalf, record->constantBuffers[0].vectorParams[0].type);
    ASSERT_EQ(2u, record->textureParams.size());
    EXPECT_EQ(kTexDim2D, record->textureParams[0].dimension);
    EXPECT_EQ(-1, record->textureParams[0].samplerIndex);
    EXPECT_EQ(kTexDimCUBE, record->textureParams[1].dimension);
    EXPECT_EQ(3, record->textureParams[1].samplerIndex);
    ASSERT_EQ(1u, record->constantBufferBindings.size());
    EXPECT_EQ(5, record->constantBufferBindings[0].index);
    ASSERT_EQ(1u, record->bufferParams.size());
    EXPECT_EQ("_Data", record->bufferParams[0].name);
}

// Every cut of a whole entry is refused, and none reads past the cut (the sanitizers see to that).
TEST_F(GpuProgramDataTest, EveryTruncationIsRefused)
{
    GpuProgramEntry entry;
    entry.keywords = { "A" };
    entry.code = "code";
    entry.bindings = { { 0, 0 } };
    entry.resources = { { "_MainTex", 0, 0, 2 } };
    const std::vector<uint8_t> bytes = ShaderDataWriter::WriteGpuProgramEntry(entry);
    ASSERT_NE(nullptr, LoadEntryBytes(bytes));
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
        EXPECT_EQ(nullptr, LoadEntryBytes(cut)) << size;
    }
}

TEST_F(GpuProgramDataTest, CodePastTheEndIsRefused)
{
    GpuProgramEntry entry;
    entry.code = "code";
    std::vector<uint8_t> bytes = ShaderDataWriter::WriteGpuProgramEntry(entry);
    // The code size sits after magic, type, three words and the keyword count.
    bytes[24] = 0xFF;
    bytes[25] = 0xFF;
    bytes[26] = 0xFF;
    bytes[27] = 0xFF;
    EXPECT_EQ(nullptr, LoadEntryBytes(bytes));
}

// The data type of a value parameter is stored as a number: a short reads as an int, and a number
// that names no type refuses the entry (it would not fit the type's enumeration).
TEST_F(GpuProgramDataTest, ParameterTypesOutsideTheKnownOnesAreRefused)
{
    struct Case
    {
        uint32_t type;
        bool isMatrix;
        bool loads;
        ShaderParamType read;
    };
    const Case cases[] = {
        { 3, false, true, kShaderParamHalf },
        { 4, false, true, kShaderParamInt },
        { 4, true, true, kShaderParamInt },
        { 5, false, false, kShaderParamFloat },
        { 64, true, false, kShaderParamFloat },
        { 0xFFFFFFFF, false, false, kShaderParamFloat },
    };
    for (const Case& c : cases)
    {
        ShaderDataWriter::GpuProgramEntry entry;
        entry.code = "code";
        ShaderDataWriter::ConstantBlock loose;
        ShaderDataWriter::ValueParam param;
        param.name = "_Value";
        param.type = c.type;
        param.isMatrix = c.isMatrix;
        param.rows = c.isMatrix ? 4 : 1;
        loose.params.push_back(param);
        entry.blocks = { loose };
        ParserSubProgramPtr record = LoadEntryBytes(ShaderDataWriter::WriteGpuProgramEntry(entry));
        ASSERT_EQ(c.loads, record != nullptr) << c.type;
        if (!c.loads)
            continue;
        if (c.isMatrix)
        {
            ASSERT_EQ(1u, record->matrixParams.size());
            EXPECT_EQ(c.read, record->matrixParams[0].type) << c.type;
        }
        else
        {
            ASSERT_EQ(1u, record->vectorParams.size());
            EXPECT_EQ(c.read, record->vectorParams[0].type) << c.type;
        }
    }
}

TEST_F(GpuProgramDataTest, TextureDimensionsPastTheKnownOnesAreRefused)
{
    for (uint32_t dimension : { 5u, 6u, 127u })
    {
        ShaderDataWriter::GpuProgramEntry entry;
        entry.code = "code";
        entry.resources = { { "_MainTex", 0, 0, 0xFFFFFF00 | dimension } };
        ParserSubProgramPtr record = LoadEntryBytes(ShaderDataWriter::WriteGpuProgramEntry(entry));
        EXPECT_EQ(dimension < kTexDimCount, record != nullptr) << dimension;
    }
}

// A binding's channel and vertex component are stored as numbers: one that names neither a channel
// nor a component (nor "none") refuses the entry, since it would not fit the enumeration.
TEST_F(GpuProgramDataTest, BindingsOutsideTheChannelsAndComponentsAreRefused)
{
    struct Case
    {
        uint32_t channel;
        uint32_t component;
        bool loads;
    };
    const Case cases[] = {
        { 0, 0, true },
        { 7, 27, true },
        { 0xFFFFFFFF, 0xFFFFFFFF, true },
        { 8, 0, false },
        { 69, 0, false },
        { 0, 28, false },
        { 0, 0x4500, false },
        { 0xFFFFFFFE, 0, false },
        { 0, 0x80000000, false },
    };
    for (const Case& c : cases)
    {
        GpuProgramEntry entry;
        entry.code = "code";
        entry.bindings = { { c.channel, c.component } };
        EXPECT_EQ(c.loads, LoadEntryBytes(ShaderDataWriter::WriteGpuProgramEntry(entry)) != nullptr)
            << c.channel << " " << c.component;
    }
}
