#include "Runtime/Files/Archive/ArchiveFileStream.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <thread>

using namespace ArchiveStorageHeader;

namespace
{
struct OpenedReader
{
    explicit OpenedReader(const std::string& path)
        : reader(new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader())
    {
        result = reader->Initialize(path, 0);
    }
    ~OpenedReader()
    {
        if (result == 0)
            reader->MakeStorageUnused();
        reader->Release();
    }
    ArchiveStorageReader* reader;
    int result;
};

std::vector<uint8_t> ReadRange(ArchiveStorageReader& reader, uint64_t offset, uint64_t size)
{
    std::vector<uint8_t> out(size);
    uint64_t actual = 0;
    EXPECT_TRUE(reader.Read(offset, size, out.data(), &actual));
    out.resize(actual);
    return out;
}

class ArchiveRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serialized = ArchiveTest::SampleBytes(300000, 1);
        resource = ArchiveTest::SampleBytes(70000, 2);
        path = folder.Path("bundle.archive");
    }

    bool Write(bool infoAtStart, CompressionType type, uint32_t* crc)
    {
        ArchiveStorageCreator creator;
        return creator.Initialize(path, infoAtStart, false) && creator.BeginBlock(type, 1, 131072)
            && creator.AppendData(
                "CAB-1", kNodeSerializedFile, serialized.data(), static_cast<uint32_t>(serialized.size()))
            && creator.AppendData(
                "CAB-1.resS", static_cast<NodeFlags>(0), resource.data(), static_cast<uint32_t>(resource.size()))
            && creator.Finalize(crc);
    }

    TemporaryFolder folder { "archive" };
    std::string path;
    std::vector<uint8_t> serialized;
    std::vector<uint8_t> resource;
};
} // namespace

TEST_F(ArchiveRoundTrip, Lz4InfoAtEndReadsBackEveryNode)
{
    uint32_t crc = 0;
    ASSERT_TRUE(Write(false, kCompressionLz4, &crc));

    std::vector<uint8_t> all = serialized;
    all.insert(all.end(), resource.begin(), resource.end());
    EXPECT_EQ(static_cast<uint32_t>(crc32(0, all.data(), static_cast<uInt>(all.size()))), crc);

    const std::vector<uint8_t> file = ArchiveTest::ReadWholeFile(path);
    std::vector<uint8_t> start;
    ArchiveTest::PutString(start, "VeltoFS");
    ArchiveTest::PutU32(start, 6);
    ArchiveTest::PutString(start, "5.x.x");
    ArchiveTest::PutString(start, "5.3.4z4");
    ASSERT_GT(file.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), file.begin()));

    OpenedReader opened(path);
    ASSERT_EQ(0, opened.result);
    ArchiveStorageReader& reader = *opened.reader;
    EXPECT_EQ(file.size(), reader.m_Header.size);
    EXPECT_EQ(uint32_t(kInfoAtFileEnd | kInfoHoldsDirectory), reader.m_Header.flags);
    ASSERT_EQ(3u, reader.m_BlocksInfo.blocks.size()); // 370,000 bytes in 131,072-byte chunks
    for (const StorageBlock& block : reader.m_BlocksInfo.blocks)
        EXPECT_LT(block.compressedSize, block.uncompressedSize);
    EXPECT_EQ(131072u, reader.m_BlocksInfo.blocks[0].uncompressedSize);
    EXPECT_EQ(all.size(), reader.GetDataStreamSize());

    const Node* cab = reader.FindNode("CAB-1");
    const Node* resS = reader.FindNode("CAB-1.resS");
    ASSERT_NE(nullptr, cab);
    ASSERT_NE(nullptr, resS);
    EXPECT_EQ(nullptr, reader.FindNode("cab-1"));
    EXPECT_EQ(kNodeSerializedFile, cab->flags);
    EXPECT_EQ(0u, cab->offset);
    EXPECT_EQ(serialized.size(), resS->offset);
    EXPECT_EQ(serialized, ReadRange(reader, cab->offset, cab->size));
    EXPECT_EQ(resource, ReadRange(reader, resS->offset, resS->size));

    // One read spanning all three blocks.
    const uint64_t from = 100000, count = 200000;
    EXPECT_EQ(std::vector<uint8_t>(all.begin() + from, all.begin() + from + count), ReadRange(reader, from, count));
    // At exactly the end of the data stream nothing can be read.
    uint8_t byte;
    uint64_t actual = 7;
    EXPECT_FALSE(reader.Read(all.size(), 1, &byte, &actual));
    EXPECT_EQ(0u, actual);
    // A read past the end is cut to the data stream.
    EXPECT_EQ(std::vector<uint8_t>(all.end() - 10, all.end()), ReadRange(reader, all.size() - 10, 100));
}

TEST_F(ArchiveRoundTrip, InfoAtFrontAndUncompressedBlocks)
{
    ASSERT_TRUE(Write(true, kCompressionNone, nullptr));
    EXPECT_FALSE(ArchiveFileExists(path + ".tmp"));
    OpenedReader opened(path);
    ASSERT_EQ(0, opened.result);
    ArchiveStorageReader& reader = *opened.reader;
    EXPECT_EQ(uint32_t(kInfoHoldsDirectory), reader.m_Header.flags);
    EXPECT_EQ(GetHeaderSize(reader.m_Header) + reader.m_Header.compressedInfoSize, GetDataOffset(reader.m_Header));
    for (const StorageBlock& block : reader.m_BlocksInfo.blocks)
        EXPECT_EQ(0, block.flags);
    EXPECT_EQ(resource, ReadRange(reader, serialized.size(), resource.size()));
}

TEST_F(ArchiveRoundTrip, ThreadsShareDecodedBlocks)
{
    ASSERT_TRUE(Write(false, kCompressionLz4, nullptr));
    OpenedReader opened(path);
    ASSERT_EQ(0, opened.result);
    std::vector<uint8_t> all = serialized;
    all.insert(all.end(), resource.begin(), resource.end());
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                bool good = true;
                for (int round = 0; round < 20; ++round)
                {
                    const uint64_t offset = (round * 7919 + t * 104729) % (all.size() - 5000);
                    std::vector<uint8_t> out(5000);
                    uint64_t actual = 0;
                    good = good && opened.reader->Read(offset, out.size(), out.data(), &actual) && actual == out.size()
                        && std::memcmp(out.data(), all.data() + offset, out.size()) == 0;
                }
                ok[t] = good;
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (bool good : ok)
        EXPECT_TRUE(good);
}

TEST(ArchiveStorageCreator, NodeRules)
{
    TemporaryFolder folder { "archive" };
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(folder.Path("nodes.archive"), false, false));
    ASSERT_TRUE(creator.AppendRawNode("a", static_cast<NodeFlags>(0), 0, 100));
    ConsoleCapture console;
    EXPECT_FALSE(creator.AppendRawNode("b", static_cast<NodeFlags>(0), 50, 100));
    EXPECT_FALSE(creator.AppendRawNode("a", static_cast<NodeFlags>(0), 200, 1));
    const std::string log = console.Take();
    EXPECT_NE(std::string::npos, log.find("Node 'b' overlaps with existing node 'a' in the archive"));
    EXPECT_NE(std::string::npos, log.find("Node 'a' already exists in the archive"));
    EXPECT_TRUE(creator.AppendRawNode("empty", static_cast<NodeFlags>(0), 100, 0)); // at the end of "a"
    EXPECT_TRUE(creator.AppendRawNode("c", static_cast<NodeFlags>(0), 100, 10));

    console.Clear();
    EXPECT_FALSE(creator.AppendData("x", 1));
    EXPECT_NE(
        std::string::npos, console.Take().find("BeginBlock must be called before adding any data to the archive"));
    // Only LZ4 compresses here: LZMA and LZ4HC blocks cannot be begun.
    EXPECT_FALSE(creator.BeginBlock(kCompressionLzma, 1, 131072));
    EXPECT_FALSE(creator.BeginBlock(kCompressionLz4HC, 1, 131072));
    EXPECT_TRUE(creator.BeginStreamBlock(kCompressionNone, 1));
    EXPECT_FALSE(creator.BeginStreamBlock(kCompressionLz4, 1));
}

TEST(ArchiveStorageCreator, WebLabelledStreamedBlockAndFileNodes)
{
    TemporaryFolder folder { "archive" };
    const std::vector<uint8_t> payload = ArchiveTest::SampleBytes(200000, 9);
    ArchiveTest::WriteWholeFile(folder.Path("source.bin"), payload);
    const std::string path = folder.Path("web.archive");
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, true, true));
    ASSERT_TRUE(creator.BeginStreamBlock(kCompressionNone, 1));
    ASSERT_TRUE(creator.AppendDataFromFile(folder.Path("source.bin"), "data/source.bin", static_cast<NodeFlags>(0)));
    ASSERT_TRUE(creator.AppendDataFromFile(folder.Path(), "data", static_cast<NodeFlags>(0)));
    ConsoleCapture console;
    EXPECT_FALSE(creator.AppendDataFromFile(folder.Path("missing.bin"), "missing", static_cast<NodeFlags>(0)));
    EXPECT_EQ("", console.Take()); // an unopenable source fails silently
    uint32_t crc = 0;
    ASSERT_TRUE(creator.Finalize(&crc));
    EXPECT_EQ(static_cast<uint32_t>(crc32(0, payload.data(), static_cast<uInt>(payload.size()))), crc);

    const std::vector<uint8_t> file = ArchiveTest::ReadWholeFile(path);
    EXPECT_EQ(0, std::memcmp(file.data(), "VeltoWeb", 9));
    OpenedReader opened(path);
    ASSERT_EQ(0, opened.result);
    ArchiveStorageReader& reader = *opened.reader;
    EXPECT_EQ("VeltoFS", reader.m_Header.signature);
    EXPECT_TRUE(reader.m_Header.flags & kWebLabelled);
    ASSERT_EQ(1u, reader.m_BlocksInfo.blocks.size());
    EXPECT_EQ(kBlockStreamed, reader.m_BlocksInfo.blocks[0].flags);
    EXPECT_FALSE(reader.HasStreamBlocks()); // an uncompressed stream reads at random
    const Node* directory = reader.FindNode("data");
    ASSERT_NE(nullptr, directory);
    EXPECT_EQ(kNodeDirectory, directory->flags & kNodeDirectory);
    EXPECT_EQ(0u, directory->size);
    EXPECT_EQ(payload, ReadRange(reader, 0, payload.size()));
}

TEST(ArchiveStorageCreator, EstimatedHeaderSize)
{
    EXPECT_EQ(2u * 2072 + 1024 + (1000000 / 131072 + 1) * 12,
        ArchiveStorageCreator::GetEstimatedHeaderSize(2, 1000000, 131072));
}
