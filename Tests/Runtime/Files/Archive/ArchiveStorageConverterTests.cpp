#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ArchiveStorageHeader;

namespace
{
// Picks the target as soon as the blocks info is known, the way a bundle load does.
class TargetListener : public IArchiveStorageConverterListener
{
public:
    TargetListener(const std::string& path, CompressionType type)
        : m_Path(path)
        , m_Type(type)
    {
    }
    bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter* converter, ArchiveStorageReader*) override
    {
        ++blocksInfoCalls;
        return converter->InitializeTargetArchive(m_Path, m_Type, 131072);
    }
    bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader* reader) override
    {
        ++directoryCalls;
        nodesSeen = reader->m_DirectoryInfo.nodes.size();
        return true;
    }
    int blocksInfoCalls = 0;
    int directoryCalls = 0;
    size_t nodesSeen = 0;

private:
    std::string m_Path;
    CompressionType m_Type;
};

struct ConvertedArchive
{
    Header header;
    std::vector<StorageBlock> blocks;
    std::vector<Node> nodes;
    std::vector<uint8_t> dataStream;
    uint32_t crc = 1;
};

bool Convert(const std::vector<uint8_t>& input, size_t pieceSize, bool useThread, const std::string& target,
    CompressionType type, ConvertedArchive& out, TargetListener* listenerOut = nullptr)
{
    TargetListener listener(target, type);
    {
        ArchiveStorageConverter converter(&listener, useThread);
        for (size_t at = 0; at < input.size(); at += pieceSize)
        {
            const uint32_t piece = static_cast<uint32_t>(std::min(pieceSize, input.size() - at));
            if (converter.ProcessData(input.data() + at, piece) < 0)
                return false;
            if (!useThread && at + piece <= 12)
            {
                EXPECT_FALSE(converter.IsHeaderProcessed()); // nothing happens before 13 bytes are in
            }
        }
        if (!converter.FinalizeTargetArchive(&out.crc))
            return false;
    }
    if (listenerOut != nullptr)
        *listenerOut = listener;

    ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    const int result = reader->Initialize(target, 0);
    if (result == 0)
    {
        out.header = reader->m_Header;
        out.blocks.assign(reader->m_BlocksInfo.blocks.begin(), reader->m_BlocksInfo.blocks.end());
        out.nodes.assign(reader->m_DirectoryInfo.nodes.begin(), reader->m_DirectoryInfo.nodes.end());
        out.dataStream.resize(reader->GetDataStreamSize());
        uint64_t actual = 0;
        EXPECT_TRUE(reader->Read(0, out.dataStream.size(), out.dataStream.data(), &actual));
        EXPECT_EQ(out.dataStream.size(), actual);
        reader->MakeStorageUnused();
    }
    reader->Release();
    return result == 0;
}

class ArchiveStorageConverterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        files = { { "CAB-legacy", ArchiveTest::SampleBytes(200000, 3) },
            { "CAB-legacy.resS", ArchiveTest::SampleBytes(100000, 4) },
            { "readme.txt", ArchiveTest::SampleBytes(1000, 5) } };
        legacy = ArchiveTest::BuildLegacyStreamedArchive(files, true);
        dataStream = ArchiveTest::LegacyDataStream(files);
    }

    TemporaryFolder folder { "archive" };
    ArchiveTest::NamedFiles files;
    std::vector<uint8_t> legacy;
    std::vector<uint8_t> dataStream;
};
} // namespace

TEST_F(ArchiveStorageConverterTest, LegacyLzmaBecomesLz4BlocksWithTheSameDirectoryAndBytes)
{
    ConvertedArchive whole;
    TargetListener listener("", kCompressionNone);
    ASSERT_TRUE(Convert(legacy, legacy.size(), false, folder.Path("whole.archive"), kCompressionLz4, whole, &listener));
    EXPECT_EQ(1, listener.blocksInfoCalls);
    EXPECT_EQ(1, listener.directoryCalls);
    EXPECT_EQ(3u, listener.nodesSeen);

    EXPECT_EQ("VeltoFS", whole.header.signature);
    EXPECT_EQ(6u, whole.header.version);
    EXPECT_TRUE(whole.header.flags & kInfoAtFileEnd);
    ASSERT_EQ(3u, whole.blocks.size());
    for (size_t i = 0; i < whole.blocks.size(); ++i)
    {
        const uint32_t expectedSize
            = i + 1 < whole.blocks.size() ? 131072u : static_cast<uint32_t>(dataStream.size() - 2 * 131072);
        EXPECT_EQ(expectedSize, whole.blocks[i].uncompressedSize);
        const uint32_t type = whole.blocks[i].flags & kBlockCompressionMask;
        EXPECT_TRUE(type == kCompressionLz4 || type == kCompressionNone);
        EXPECT_EQ(0, whole.blocks[i].flags & kBlockStreamed);
    }
    EXPECT_EQ(dataStream, whole.dataStream);
    ASSERT_EQ(files.size(), whole.nodes.size());
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].first, whole.nodes[i].path);
        EXPECT_EQ(files[i].second.size(), whole.nodes[i].size);
        EXPECT_TRUE(
            std::equal(files[i].second.begin(), files[i].second.end(), dataStream.begin() + whole.nodes[i].offset));
    }
    EXPECT_EQ(kNodeSerializedFile, whole.nodes[0].flags);
    EXPECT_EQ(0, whole.nodes[1].flags);

    // Five bytes at a time, inline and on the worker thread, give the same archive.
    for (bool useThread : { false, true })
    {
        ConvertedArchive pieces;
        ASSERT_TRUE(Convert(legacy, 5, useThread, folder.Path(useThread ? "thread.archive" : "pieces.archive"),
            kCompressionLz4, pieces))
            << useThread;
        EXPECT_EQ(whole.crc, pieces.crc);
        EXPECT_EQ(whole.dataStream, pieces.dataStream);
        ASSERT_EQ(whole.nodes.size(), pieces.nodes.size());
        for (size_t i = 0; i < whole.nodes.size(); ++i)
        {
            EXPECT_EQ(whole.nodes[i].path, pieces.nodes[i].path);
            EXPECT_EQ(whole.nodes[i].offset, pieces.nodes[i].offset);
        }
        EXPECT_EQ(ArchiveTest::ReadWholeFile(folder.Path("whole.archive")),
            ArchiveTest::ReadWholeFile(folder.Path(useThread ? "thread.archive" : "pieces.archive")));
    }
}

TEST_F(ArchiveStorageConverterTest, RandomAccessArchiveIsCopiedByteForByteOrRestreamed)
{
    const std::string source = folder.Path("source.archive");
    {
        ArchiveStorageCreator creator;
        ASSERT_TRUE(creator.Initialize(source, false, false));
        ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 1, 65536));
        for (const auto& file : files)
            ASSERT_TRUE(creator.AppendData(
                file.first, kNodeSerializedFile, file.second.data(), static_cast<uint32_t>(file.second.size())));
        ASSERT_TRUE(creator.Finalize(nullptr));
    }
    const std::vector<uint8_t> bytes = ArchiveTest::ReadWholeFile(source);

    ConvertedArchive copied;
    ASSERT_TRUE(Convert(bytes, 7000, false, folder.Path("copy.archive"), kCompressionLz4, copied));
    EXPECT_EQ(0u, copied.crc); // a copy reports no checksum
    EXPECT_EQ(bytes, ArchiveTest::ReadWholeFile(folder.Path("copy.archive")));

    ConvertedArchive restreamed;
    ASSERT_TRUE(Convert(bytes, bytes.size(), false, folder.Path("none.archive"), kCompressionNone, restreamed));
    ASSERT_EQ(1u, restreamed.blocks.size());
    EXPECT_EQ(kBlockStreamed, restreamed.blocks[0].flags);
    EXPECT_EQ(files[0].second.size(), restreamed.nodes[0].size);
    EXPECT_TRUE(std::equal(
        files[1].second.begin(), files[1].second.end(), restreamed.dataStream.begin() + restreamed.nodes[1].offset));
}

TEST_F(ArchiveStorageConverterTest, GarbageFailsAndAListenerCanAbort)
{
    std::vector<uint8_t> garbage(100, 'z');
    TargetListener listener(folder.Path("never.archive"), kCompressionLz4);
    ArchiveStorageConverter converter(&listener, false);
    EXPECT_EQ(-1, converter.ProcessData(garbage.data(), static_cast<uint32_t>(garbage.size())));
    EXPECT_EQ(nullptr, converter.GetBlocksInfo());
    EXPECT_EQ(0.0f, converter.GetProgress());

    struct Refuser : IArchiveStorageConverterListener
    {
        bool OnArchiveStorageBlocksInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override
        {
            return false;
        }
        bool OnArchiveStorageDirectoryInfoProcessed(ArchiveStorageConverter*, ArchiveStorageReader*) override
        {
            return true;
        }
    } refuser;
    ArchiveStorageConverter refused(&refuser, false);
    EXPECT_EQ(-1, refused.ProcessData(legacy.data(), static_cast<uint32_t>(legacy.size())));
    EXPECT_TRUE(refused.IsHeaderProcessed());
    EXPECT_NE(nullptr, refused.GetBlocksInfo());
    EXPECT_GT(refused.GetUncompressedArchiveSize(), dataStream.size());
}
