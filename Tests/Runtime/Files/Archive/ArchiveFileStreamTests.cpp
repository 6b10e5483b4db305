#include "Runtime/Files/Archive/ArchiveFileStream.h"

#include "Runtime/Files/FileSystem.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Archives are written into the memory file system when a bundle is converted without a disk
// cache, and onto disk otherwise: the stream must behave the same over both.
class ArchiveFileStreamTest : public TemporaryFolderTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        GetFileSystem()->MountMemoryFileSystem();
    }
    void TearDown() override
    {
        GetFileSystem()->Delete("mem:/archive-stream", true);
        GetFileSystem()->UnmountMemoryFileSystem();
        TemporaryFolderTest::TearDown();
    }
    std::string StreamPath() { return GetParam() ? std::string("mem:/archive-stream/__data") : Path("__data"); }
};
} // namespace

TEST_P(ArchiveFileStreamTest, WritesSeeksReadsBackAndTruncates)
{
    const std::string path = StreamPath();
    {
        ArchiveFileStream stream;
        ASSERT_TRUE(stream.Open(path, ArchiveFileStream::kOpenWrite)) << path;
        uint64_t count = 0;
        ASSERT_TRUE(stream.Write(10, "0123456789", &count));
        EXPECT_EQ(count, 10u);
        ASSERT_TRUE(stream.Seek(-4, kArchiveSeekEnd));
        EXPECT_EQ(stream.Position(), 6u);
        char bytes[8] = {};
        ASSERT_TRUE(stream.Read(8, bytes, &count));
        EXPECT_EQ(count, 4u); // a read past the end is short, not a failure
        EXPECT_EQ(std::string(bytes, 4), "6789");
        ASSERT_TRUE(stream.SetLength(3));
        EXPECT_EQ(stream.Size(), 3u);
        EXPECT_TRUE(stream.Close());
    }
    ArchiveFileStream reread;
    ASSERT_TRUE(reread.Open(path, ArchiveFileStream::kOpenRead));
    char bytes[4] = {};
    uint64_t count = 0;
    ASSERT_TRUE(reread.Read(4, bytes, &count));
    EXPECT_EQ(std::string(bytes, count), "012");

    // Opening for writing starts the file over.
    ArchiveFileStream rewritten;
    ASSERT_TRUE(rewritten.Open(path, ArchiveFileStream::kOpenWrite));
    EXPECT_EQ(rewritten.Size(), 0u);
}

TEST_P(ArchiveFileStreamTest, AMissingFileDoesNotOpenForReading)
{
    ArchiveFileStream stream;
    EXPECT_FALSE(stream.Open(StreamPath() + "-missing", ArchiveFileStream::kOpenRead));
    EXPECT_FALSE(stream.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, ArchiveFileStreamTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& row) { return row.param ? "Memory" : "Disk"; });
