#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/IFile.h"
#include "Runtime/Files/IFileAdapter.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <cstring>
#include <sys/stat.h>

namespace
{
// A memory handler whose folders can not be moved or deleted and whose files can not be written:
// it drives a folder move into its rollback.
class StubbornFileSystem : public MemoryFileSystem
{
public:
    StubbornFileSystem()
        : MemoryFileSystem("stubborn:/")
    {
    }
    bool refuseWrites = false;

    bool AtomicMove(FileEntryData& from, FileEntryData&) override
    {
        from.lastError = kFileSystemErrorNotSupported;
        return false;
    }
    bool Delete(FileEntryData&, bool) override { return false; }
    bool Open(FileEntryData& entry, FilePermission permission, FileAutoBehavior behavior) override
    {
        if (refuseWrites && permission != kReadPermission)
            return false;
        return MemoryFileSystem::Open(entry, permission, behavior);
    }
};

// A file that reports more bytes than it delivers: reads succeed with nothing once "abc" is read,
// as a file that shrank after its size was taken.
class ShrunkFile : public IFile
{
public:
    bool IsOpen() const override { return true; }
    bool Close() override { return true; }
    bool Read(uint64_t, uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        return Read(size, buffer, bytesRead);
    }
    bool Read(uint64_t size, void* buffer, uint64_t* bytesRead) override
    {
        const uint64_t count = m_Delivered ? 0 : (size < 3 ? size : 3);
        memcpy(buffer, "abc", static_cast<size_t>(count));
        m_Delivered = true;
        *bytesRead = count;
        return true;
    }
    bool Write(uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(uint64_t, const void*, uint64_t*) override { return false; }
    bool Seek(int64_t, FileOrigin) override { return false; }
    uint64_t Position() const override { return 0; }
    bool SetLength(uint64_t) override { return false; }
    uint64_t Size() const override { return 100; }
    bool Flush() override { return true; }

private:
    bool m_Delivered = false;
};

class FileSystemCopyMoveTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        GetFileSystem()->MountMemoryFileSystem();
    }
    void TearDown() override
    {
        GetFileSystem()->Delete("mem:/src", true);
        GetFileSystem()->UnmountMemoryFileSystem();
        TemporaryFolderTest::TearDown();
    }
};

TEST_F(FileSystemCopyMoveTest, MoveFromMemoryToLocalFallsBackToCopyAndDeletesTheSource)
{
    ASSERT_TRUE(WriteBytesToFile("bytes", 5, "mem:/src"));
    FileSystemEntry from("mem:/src");
    FileSystemEntry to(Path("dest").c_str());
    EXPECT_FALSE(from.AtomicMove(to));
    EXPECT_EQ(from.lastError, kFileSystemErrorDifferentDevices);
    EXPECT_TRUE(from.Move(to, kCopyMoveNone));
    EXPECT_EQ(ReadText(Path("dest")), "bytes");
    EXPECT_FALSE(FileSystemEntry("mem:/src").Exists());
}

TEST_F(FileSystemCopyMoveTest, FailedCopyOfAMoveWithBackupRestoresTheDestination)
{
    WriteText(Path("dest"), "original");
    ASSERT_TRUE(WriteBytesToFile("new", 3, "mem:/src"));
    FileAccessor writer; // an open writer makes the memory source unreadable, so the copy fails
    ASSERT_TRUE(writer.Open("mem:/src", kAppendPermission, kFileAutoBehaviorNone));

    FileSystemEntry from("mem:/src");
    FileSystemEntry to(Path("dest").c_str());
    ConsoleCapture console;
    EXPECT_FALSE(from.Move(to, kCopyMoveBackup));
    EXPECT_EQ(ReadText(Path("dest")), "original");
    EXPECT_FALSE(Exists(Path("dest.bak")));
    writer.Close();
}

TEST_F(FileSystemCopyMoveTest, SuccessfulMoveWithBackupRemovesTheBackup)
{
    WriteText(Path("dest"), "original");
    ASSERT_TRUE(WriteBytesToFile("new", 3, "mem:/src"));
    EXPECT_TRUE(MoveReplaceFile("mem:/src", Path("dest")));
    EXPECT_EQ(ReadText(Path("dest")), "new");
    EXPECT_FALSE(Exists(Path("dest.bak")));
}

TEST_F(FileSystemCopyMoveTest, MoveReplaceFileRefusesAFolderSource)
{
    ConsoleCapture console;
    EXPECT_FALSE(MoveReplaceFile(Folder(), Path("elsewhere")));
    EXPECT_NE(console.Take().find("is a directory"), std::string::npos);
}

TEST_F(FileSystemCopyMoveTest, CopiesBetweenHandlersAreByteIdenticalInChunks)
{
    for (size_t size : { size_t(0), size_t(1000), size_t(200000) })
    {
        std::string content(size, '\0');
        for (size_t i = 0; i < size; ++i)
            content[i] = static_cast<char>(i * 7 + (i >> 16));
        ASSERT_TRUE(WriteBytesToFile(content.data(), content.size(), "mem:/src"));
        FileSystemEntry from("mem:/src");
        FileSystemEntry to(Path("copy").c_str());
        EXPECT_TRUE(from.CopyTo(to, kCopyMoveNone)) << size;
        EXPECT_EQ(ReadText(Path("copy")), content) << size;
    }
}

TEST_F(FileSystemCopyMoveTest, ByteCopyFailsWhenTheSourceEndsBeforeItsSize)
{
    ShrunkFile file;
    const FileSystemEntry from = IFileAdapter::CreateFileSystemEntry(kMemFile, &file, false);
    const FileSystemEntry to(Path("copy").c_str());
    int destinationError = -1;
    EXPECT_FALSE(CopyFileBytes(from, to, &destinationError));
    EXPECT_EQ(destinationError, kFileSystemErrorNone); // the destination itself closed cleanly
    EXPECT_EQ(ReadText(Path("copy")), "abc");
}

TEST_F(FileSystemCopyMoveTest, RollbackBitOnAFileCopiesAndTellsTheTruth)
{
    WriteText(Path("a"), "copied");
    FileSystemEntry source(Path("a").c_str());
    FileSystemEntry destination("mem:/src");
    EXPECT_TRUE(source.CopyTo(destination, kCopyMoveRollback));
    std::string read;
    EXPECT_TRUE(ReadStringFromFile(&read, "mem:/src"));
    EXPECT_EQ(read, "copied");

    FileSystemEntry missing(Path("missing").c_str());
    EXPECT_FALSE(missing.CopyTo(destination, kCopyMoveRollback));
}

TEST_F(FileSystemCopyMoveTest, FolderCopyRecreatesTheTree)
{
    mkdir(Path("tree").c_str(), 0755);
    mkdir(Path("tree/sub").c_str(), 0755);
    WriteText(Path("tree/sub/leaf"), "leaf");
    FileSystemEntry from(Path("tree").c_str());
    FileSystemEntry to(Path("copy").c_str());
    EXPECT_TRUE(from.CopyTo(to, kCopyMoveNone));
    EXPECT_EQ(ReadText(Path("copy/sub/leaf")), "leaf");
}

TEST_F(FileSystemCopyMoveTest, FailedRollbackOfAFolderMoveNamesWhereTheSourceIs)
{
    StubbornFileSystem stubborn;
    GetFileSystem()->MountHandler(&stubborn);
    FileSystemEntry folder("stubborn:/src");
    ASSERT_TRUE(folder.CreateAsDir());
    ASSERT_TRUE(WriteBytesToFile("x", 1, "stubborn:/src/item"));
    stubborn.refuseWrites = true;

    FileSystemEntry to(Path("moved").c_str());
    ConsoleCapture console;
    EXPECT_FALSE(folder.Move(to, kCopyMoveNone));
    const std::string log = console.Take();
    GetFileSystem()->UnmountHandler(&stubborn);

    const std::string expected
        = "from 'stubborn:/src' to '" + Path("moved") + "'. Backup is located at 'stubborn:/src'";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(ReadText(Path("moved/item")), "x"); // the complete copy stays at the destination
}

TEST_F(FileSystemCopyMoveTest, CreatePathCreatesEveryMissingFolder)
{
    mkdir(Path("one").c_str(), 0755);
    EXPECT_TRUE(GetFileSystem()->CreatePath(Path("one/two/three").c_str()));
    EXPECT_TRUE(IsDirectoryCreated(Path("one/two/three")));
    WriteText(Path("file"), "");
    EXPECT_TRUE(GetFileSystem()->CreatePath(Path("file/below").c_str())); // true even when a step fails
}
} // namespace
