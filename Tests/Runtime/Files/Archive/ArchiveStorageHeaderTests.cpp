#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

using namespace ArchiveStorageHeader;

namespace
{
std::vector<uint8_t> HeaderBytes(const Header& header)
{
    ArchiveMemoryStream out;
    EXPECT_TRUE(WriteHeader(out, header));
    return out.Bytes();
}

// Parses the signature and then the header, as the reader does.
int ParseHeader(const std::vector<uint8_t>& bytes, Header& header)
{
    ArchiveMemoryStream in(bytes.data(), bytes.size());
    const int signature = ReadHeaderSignature(in, header);
    if (signature != 0)
        return signature;
    return ReadHeader(in, header);
}

Header SampleHeader()
{
    Header header;
    header.size = 1000;
    header.compressedInfoSize = 40;
    header.uncompressedInfoSize = 60;
    header.flags = kInfoHoldsDirectory | kCompressionLz4HC;
    return header;
}
} // namespace

TEST(ArchiveStorageHeader, DefaultHeaderWritesTheCurrentLayout)
{
    const std::vector<uint8_t> bytes = HeaderBytes(Header());
    std::vector<uint8_t> expected;
    ArchiveTest::PutString(expected, "VeltoFS");
    ArchiveTest::PutU32(expected, 6);
    ArchiveTest::PutString(expected, "5.x.x");
    ArchiveTest::PutString(expected, "5.3.4z4");
    ArchiveTest::PutU64(expected, 0);
    ArchiveTest::PutU32(expected, 0);
    ArchiveTest::PutU32(expected, 0);
    ArchiveTest::PutU32(expected, 0);
    EXPECT_EQ(expected, bytes);
    EXPECT_EQ(bytes.size(), GetHeaderSize(Header()));
}

TEST(ArchiveStorageHeader, RoundTripsPlainAndWebLabelled)
{
    for (bool web : { false, true })
    {
        Header header = SampleHeader();
        if (web)
            header.MakeWebPluginCompatible();
        const std::vector<uint8_t> bytes = HeaderBytes(header);
        // The web label adds one zero byte after the fields.
        EXPECT_EQ(bytes.size(), GetHeaderSize(header)) << web;
        if (web)
        {
            EXPECT_EQ(0, bytes.back());
        }
        Header parsed;
        ASSERT_EQ(0, ParseHeader(bytes, parsed)) << web;
        EXPECT_EQ("VeltoFS", parsed.signature);
        EXPECT_EQ(header.size, parsed.size);
        EXPECT_EQ(header.compressedInfoSize, parsed.compressedInfoSize);
        EXPECT_EQ(header.uncompressedInfoSize, parsed.uncompressedInfoSize);
        EXPECT_EQ(header.flags, parsed.flags);
        EXPECT_EQ(GetHeaderSize(header), GetHeaderSize(parsed));
        EXPECT_EQ(GetHeaderSize(parsed), GetBlocksInfoOffset(parsed)); // the info follows the padding
    }
}

TEST(ArchiveStorageHeader, ReadHeaderRefusesInvalidAndReportsCutHeaders)
{
    struct Case
    {
        const char* name;
        uint32_t version;
        uint32_t compressedInfo;
        uint32_t uncompressedInfo;
        uint32_t flags;
        size_t cut; // bytes removed from the end
        int expected;
    };
    const Case cases[] = {
        { "valid", 6, 40, 60, 0x43, 0, 0 },
        { "older version", 3, 40, 60, 0x43, 0, 0 },
        { "version 7", 7, 40, 60, 0x43, 0, -1 },
        { "compressed info larger", 6, 61, 60, 0x43, 0, -1 },
        { "flag 0x200", 6, 40, 60, 0x200, 0, -1 },
        { "high flag", 6, 40, 60, 0x80000000u, 0, -1 },
        { "cut in flags", 6, 40, 60, 0x43, 2, 1 },
        { "cut in size", 6, 40, 60, 0x43, 16, 1 },
        { "cut in revision", 6, 40, 60, 0x43, 22, 1 },
    };
    for (const Case& c : cases)
    {
        Header header = SampleHeader();
        header.version = c.version;
        header.compressedInfoSize = c.compressedInfo;
        header.uncompressedInfoSize = c.uncompressedInfo;
        header.flags = c.flags;
        std::vector<uint8_t> bytes = HeaderBytes(header);
        bytes.resize(bytes.size() - c.cut);
        Header parsed;
        EXPECT_EQ(c.expected, ParseHeader(bytes, parsed)) << c.name;
    }
}

TEST(ArchiveStorageHeader, SignatureClassification)
{
    struct Case
    {
        const char* signature;
        uint32_t followingVersion;
        int expected;
        const char* parsedSignature;
        uint32_t flagsAfter; // starting from 0xFF
    };
    const Case cases[] = {
        { "VeltoFS", 6, 0, "VeltoFS", 0xFF },
        { "VeltoWeb", 6, 0, "VeltoFS", 0x180 }, // current layout under the web label
        { "VeltoWeb", 5, 0, "VeltoWeb", 0x80 },
        { "VeltoRaw", 3, 0, "VeltoRaw", 0xC0 },
        { "VeltoArchive", 5, 0, "VeltoArchive", 0xC0 },
        { "VeltoZip", 6, -1, "VeltoZip", 0xFF },
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes;
        ArchiveTest::PutString(bytes, c.signature);
        ArchiveTest::PutU32(bytes, c.followingVersion);
        ArchiveMemoryStream in(bytes.data(), bytes.size());
        Header header;
        header.flags = 0xFF;
        EXPECT_EQ(c.expected, ReadHeaderSignature(in, header)) << c.signature;
        EXPECT_EQ(c.parsedSignature, header.signature) << c.signature;
        EXPECT_EQ(c.flagsAfter, header.flags) << c.signature;
        if (c.expected == 0)
        {
            // The reader continues just past the signature.
            EXPECT_EQ(std::string(c.signature).size() + 1, in.Position()) << c.signature;
        }
        ArchiveMemoryStream again(bytes.data(), bytes.size());
        EXPECT_EQ(c.expected == 0, IsArchiveFile(again)) << c.signature;
    }
}

TEST(ArchiveStorageHeader, MeasuresAndOffsets)
{
    BlocksInfo blocks;
    EXPECT_EQ(20u, GetBlocksInfoSize(blocks));
    blocks.blocks.resize(3);
    EXPECT_EQ(50u, GetBlocksInfoSize(blocks));
    DirectoryInfo directory;
    EXPECT_EQ(4u, GetDirectoryInfoSize(directory));
    directory.nodes.resize(2);
    directory.nodes[0].path = "CAB-1";
    directory.nodes[1].path = "CAB-1.resS";
    EXPECT_EQ(4u + 26 + 31, GetDirectoryInfoSize(directory));

    Header front = SampleHeader();
    EXPECT_EQ(GetHeaderSize(front), GetBlocksInfoOffset(front));
    EXPECT_EQ(GetHeaderSize(front) + 40u, GetDataOffset(front));
    EXPECT_EQ(GetHeaderSize(front) + 40u, GetSizeRequiredToParseHeaderAndBlocksInfo(front));

    Header atEnd = SampleHeader();
    atEnd.flags |= kInfoAtFileEnd;
    EXPECT_EQ(960u, GetBlocksInfoOffset(atEnd));
    EXPECT_EQ(GetHeaderSize(atEnd), GetDataOffset(atEnd));
    EXPECT_EQ(1000u, GetSizeRequiredToParseHeaderAndBlocksInfo(atEnd));
    atEnd.size = 0; // unknown size: no info offset, and a stream parser cannot know what it needs
    EXPECT_EQ(~uint64_t(0), GetBlocksInfoOffset(atEnd));
    EXPECT_EQ(0u, GetSizeRequiredToParseHeaderAndBlocksInfo(atEnd));
    atEnd.size = 10; // smaller than its own info blob
    EXPECT_EQ(~uint64_t(0), GetBlocksInfoOffset(atEnd));
}

TEST(ArchiveStorageHeader, BlocksAndDirectoryRoundTrip)
{
    BlocksInfo blocks;
    blocks.hash[3] = 7;
    blocks.blocks.push_back({ 131072, 4000, kCompressionLz4 });
    blocks.blocks.push_back({ 100, 100, kCompressionNone });
    DirectoryInfo directory;
    directory.nodes.push_back({ 0, 131000, kNodeSerializedFile, "CAB-1" });
    directory.nodes.push_back({ 131000, 172, static_cast<NodeFlags>(0), "CAB-1.resS" });
    ArchiveMemoryStream out;
    ASSERT_TRUE(WriteBlocksInfo(out, blocks));
    ASSERT_TRUE(WriteDirectoryInfo(out, directory));
    EXPECT_EQ(GetBlocksInfoSize(blocks) + GetDirectoryInfoSize(directory), out.Bytes().size());

    Header header;
    header.flags = kInfoHoldsDirectory;
    ArchiveMemoryStream in(out.Bytes().data(), out.Bytes().size());
    BlocksInfo readBlocks;
    DirectoryInfo readDirectory;
    ASSERT_EQ(0, ReadBlocksInfo(in, header, readBlocks));
    ASSERT_EQ(0, ReadDirectoryInfo(in, header, readDirectory));
    EXPECT_EQ(7, readBlocks.hash[3]);
    ASSERT_EQ(2u, readBlocks.blocks.size());
    EXPECT_EQ(4000u, readBlocks.blocks[0].compressedSize);
    ASSERT_EQ(2u, readDirectory.nodes.size());
    EXPECT_EQ("CAB-1.resS", readDirectory.nodes[1].path);
    EXPECT_EQ(131000u, readDirectory.nodes[1].offset);
    EXPECT_EQ(kNodeSerializedFile, readDirectory.nodes[0].flags);
}

TEST(ArchiveStorageHeader, CountsBeyondTheBytesAvailableAreRefusedBeforeAllocating)
{
    // A crafted count of four billion records in a few bytes must not reserve memory for them.
    std::vector<uint8_t> blocks(16, 0);
    ArchiveTest::PutU32(blocks, 0xFFFFFFFFu);
    ArchiveMemoryStream blockStream(blocks.data(), blocks.size());
    Header header;
    BlocksInfo blocksInfo;
    EXPECT_EQ(1, ReadBlocksInfo(blockStream, header, blocksInfo));
    EXPECT_TRUE(blocksInfo.blocks.empty());

    std::vector<uint8_t> nodes;
    ArchiveTest::PutU32(nodes, 0x10000000u);
    nodes.resize(64, 0);
    ArchiveMemoryStream nodeStream(nodes.data(), nodes.size());
    DirectoryInfo directory;
    EXPECT_EQ(1, ReadDirectoryInfo(nodeStream, header, directory));
    EXPECT_TRUE(directory.nodes.empty());

    Header legacy;
    legacy.signature = "VeltoWeb";
    ArchiveMemoryStream legacyStream(nodes.data(), nodes.size());
    EXPECT_EQ(1, ReadDirectoryInfo(legacyStream, legacy, directory));

    // A path that never ends within any sensible length is invalid, not a reason to grow a string.
    std::vector<uint8_t> longPath;
    ArchiveTest::PutU32(longPath, 1);
    longPath.resize(longPath.size() + 20, 0);
    longPath.resize(longPath.size() + kMaxStringLength + 10, 'x');
    longPath.push_back(0);
    ArchiveMemoryStream longStream(longPath.data(), longPath.size());
    EXPECT_EQ(-1, ReadDirectoryInfo(longStream, header, directory));
}

TEST(ArchiveStorageHeader, LegacyStreamedHeaderAndDirectory)
{
    ArchiveTest::NamedFiles files = { { "CAB-abc", std::vector<uint8_t>(10, 1) }, { "mesh.resS", { 2, 3 } },
        { "level0.sharedAssets", { 4 } }, { "dir.v1/level1", { 5 } } };
    const std::vector<uint8_t> raw = ArchiveTest::BuildLegacyStreamedArchive(files, false);
    ArchiveMemoryStream in(raw.data(), raw.size());
    Header header;
    ASSERT_EQ(0, ReadHeaderSignature(in, header));
    ASSERT_TRUE(CanReadAll(header));
    BlocksInfo blocks;
    DirectoryInfo directory;
    ASSERT_EQ(0, ReadAll(in, header, blocks, directory));
    EXPECT_EQ(3u, header.version);
    EXPECT_EQ(raw.size(), header.size);
    ASSERT_EQ(1u, blocks.blocks.size());
    EXPECT_EQ(kBlockStreamed | kCompressionNone, blocks.blocks[0].flags);
    ASSERT_EQ(4u, directory.nodes.size());
    // Serialized files: no extension, "assets" or "sharedAssets"; a dot in a folder name does not count.
    EXPECT_EQ(kNodeSerializedFile, directory.nodes[0].flags);
    EXPECT_EQ(0, directory.nodes[1].flags);
    EXPECT_EQ(kNodeSerializedFile, directory.nodes[2].flags);
    EXPECT_EQ(kNodeSerializedFile, directory.nodes[3].flags);
    EXPECT_EQ(header.compressedInfoSize, GetSizeRequiredToParseHeaderAndBlocksInfo(header));

    // A first count above the entry count means the header is not complete yet.
    std::vector<uint8_t> bad = raw;
    const size_t firstCountAt = 9 + 4 + 6 + 8 + 4 + 4;
    bad[firstCountAt + 3] = 2;
    ArchiveMemoryStream badStream(bad.data(), bad.size());
    Header badHeader;
    ASSERT_EQ(0, ReadHeaderSignature(badStream, badHeader));
    EXPECT_EQ(1, ReadHeaderAndBlocksInfo(badStream, badHeader, blocks));
}

TEST(ArchiveStorageHeader, LegacyBlockTableArchive)
{
    // "VeltoArchive": a header at P, a directory at P + D with node records and running offsets.
    for (uint32_t blockCount : { 0u, 2u })
    {
        std::vector<uint8_t> bytes;
        ArchiveTest::PutString(bytes, "VeltoArchive");
        ArchiveTest::PutU64(bytes, 32);
        bytes.resize(32, 0);
        ArchiveTest::PutU32(bytes, 5);
        ArchiveTest::PutString(bytes, "4.x");
        ArchiveTest::PutString(bytes, "4.6.1");
        bytes.resize(bytes.size() + 24, 0);
        const uint32_t directoryPosition = static_cast<uint32_t>(bytes.size() + 4 - 32);
        ArchiveTest::PutU32(bytes, directoryPosition);
        ArchiveTest::PutU32(bytes, 512); // data offset
        ArchiveTest::PutU32(bytes, 1);
        ArchiveTest::PutU64(bytes, 0);
        ArchiveTest::PutU64(bytes, 300);
        ArchiveTest::PutU32(bytes, 4);
        ArchiveTest::PutString(bytes, "CAB-x");
        ArchiveTest::PutU32(bytes, blockCount);
        if (blockCount > 0)
        {
            for (uint64_t offset : { 0, 200, 300 })
                ArchiveTest::PutU64(bytes, offset);
            const uint64_t compressed[] = { 0, 80, 180 };
            for (int entry = 0; entry < 3; ++entry)
            {
                ArchiveTest::PutU64(bytes, compressed[entry]);
                ArchiveTest::PutU32(bytes, entry == 0 ? kCompressionLz4 : kCompressionNone);
                ArchiveTest::PutU32(bytes, entry == 1 ? 1 : 0);
            }
        }
        ArchiveMemoryStream in(bytes.data(), bytes.size());
        Header header;
        BlocksInfo blocks;
        DirectoryInfo directory;
        ASSERT_EQ(0, ReadHeaderSignature(in, header));
        ASSERT_EQ(0, ReadAll(in, header, blocks, directory)) << blockCount;
        EXPECT_EQ(512u, GetDataOffset(header));
        EXPECT_EQ(uint32_t(kInfoHoldsDirectory), header.flags);
        ASSERT_EQ(1u, directory.nodes.size());
        EXPECT_EQ("CAB-x", directory.nodes[0].path);
        ASSERT_EQ(blockCount, blocks.blocks.size());
        if (blockCount == 2)
        {
            EXPECT_EQ(200u, blocks.blocks[0].uncompressedSize);
            EXPECT_EQ(80u, blocks.blocks[0].compressedSize);
            EXPECT_EQ(kCompressionLz4, blocks.blocks[0].flags);
            EXPECT_EQ(100u, blocks.blocks[1].uncompressedSize);
            EXPECT_EQ(100u, blocks.blocks[1].compressedSize);
            EXPECT_EQ(kBlockStreamed, blocks.blocks[1].flags);
        }
    }
}

// The block-table archive's counts and positions come from the file: a crafted one must read as
// cut short before any table is sized from it.
TEST(ArchiveStorageHeader, LegacyBlockTableCountsAndPositionsBeyondTheFile)
{
    auto build = [](uint64_t headerPosition, uint32_t nodeCount, uint32_t blockCount)
    {
        std::vector<uint8_t> bytes;
        ArchiveTest::PutString(bytes, "VeltoArchive");
        ArchiveTest::PutU64(bytes, headerPosition);
        bytes.resize(32, 0);
        ArchiveTest::PutU32(bytes, 5);
        ArchiveTest::PutString(bytes, "4.x");
        ArchiveTest::PutString(bytes, "4.6.1");
        bytes.resize(bytes.size() + 24, 0);
        ArchiveTest::PutU32(bytes, static_cast<uint32_t>(bytes.size() + 4 - 32));
        ArchiveTest::PutU32(bytes, 512);
        ArchiveTest::PutU32(bytes, nodeCount);
        for (uint32_t i = 0; i < nodeCount && i < 1; ++i)
        {
            ArchiveTest::PutU64(bytes, 0);
            ArchiveTest::PutU64(bytes, 10);
            ArchiveTest::PutU32(bytes, 0);
            ArchiveTest::PutString(bytes, "n");
        }
        ArchiveTest::PutU32(bytes, blockCount);
        bytes.resize(bytes.size() + 64, 0); // a little table, far short of the count
        return bytes;
    };
    const struct
    {
        const char* name;
        std::vector<uint8_t> bytes;
        int expected;
    } cases[] = {
        { "sound", build(32, 1, 1), 0 },
        { "header past the end", build(1u << 30, 1, 1), 1 },
        { "header position beyond any seek", build(~uint64_t(0), 1, 1), 1 },
        { "two billion nodes", build(32, 0x80000000u, 1), 1 },
        { "two billion blocks", build(32, 1, 0x7FFFFFFFu), 1 },
        { "every block count", build(32, 1, 0xFFFFFFFFu), 1 },
    };
    for (const auto& c : cases)
    {
        ArchiveMemoryStream in(c.bytes.data(), c.bytes.size());
        Header header;
        BlocksInfo blocks;
        DirectoryInfo directory;
        ASSERT_EQ(0, ReadHeaderSignature(in, header)) << c.name;
        EXPECT_EQ(c.expected, ReadAll(in, header, blocks, directory)) << c.name;
        if (c.expected != 0)
        {
            EXPECT_LE(blocks.blocks.size(), 1u) << c.name;
            EXPECT_LE(directory.nodes.size(), 1u) << c.name;
        }
    }
}
