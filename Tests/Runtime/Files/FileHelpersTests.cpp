#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Helpers/WorkingFolder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
class FileHelpersTest : public TemporaryFolderTest
{
};

TEST_F(FileHelpersTest, MissingFileLeavesOutputsUnchanged)
{
    std::string text = "unchanged";
    EXPECT_FALSE(ReadStringFromFile(&text, Path("missing")));
    EXPECT_EQ(text, "unchanged");
    dynamic_array<uint8_t> bytes;
    bytes.push_back(7);
    EXPECT_FALSE(ReadBufferFromFile(&bytes, Path("missing")));
    EXPECT_EQ(bytes.size(), 1u);
    char buffer[4];
    EXPECT_FALSE(ReadFromFile(Path("missing"), buffer, 0, 4));
    EXPECT_EQ(GetFileLength(Path("missing")), 0u);
    EXPECT_FALSE(IsFileCreated(Path("missing")));
}

TEST_F(FileHelpersTest, ReadsWholeFilesAndEmptyOnes)
{
    WriteText(Path("empty"), "");
    std::string text = "x";
    EXPECT_TRUE(ReadStringFromFile(&text, Path("empty")));
    EXPECT_EQ(text, "");
    WriteText(Path("f"), "longer old content");
    ASSERT_TRUE(WriteBytesToFile("new", 3, Path("f")));
    EXPECT_TRUE(ReadStringFromFile(&text, Path("f")));
    EXPECT_EQ(text, "new");
    dynamic_array<uint8_t> bytes;
    EXPECT_TRUE(ReadBufferFromFile(&bytes, Path("f")));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

TEST_F(FileHelpersTest, FolderWhereAFileIsExpected)
{
    std::string text = "unchanged";
    EXPECT_FALSE(ReadStringFromFile(&text, Folder()));
    EXPECT_FALSE(WriteBytesToFile("x", 1, Folder()));
    EXPECT_FALSE(IsFileCreated(Folder()));
    EXPECT_TRUE(IsDirectoryCreated(Folder()));
    EXPECT_FALSE(CreateAsFileIfNotExists(Folder().c_str()));
}

TEST_F(FileHelpersTest, FullDiskIsReportedAsAFailedWrite)
{
    if (!Exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string data(64 * 1024, 'f');
    EXPECT_FALSE(WriteBytesToFile(data.data(), data.size(), "/dev/full"));
}

TEST_F(FileHelpersTest, ReadOnlyFolderRefusesNewFilesAndKeepsExistingOnes)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permission checks do not apply to the super-user";
    mkdir(Path("ro").c_str(), 0755);
    WriteText(Path("ro/kept"), "kept");
    chmod(Path("ro").c_str(), 0555);
    FileSystemEntry entry(Path("ro/new").c_str());
    EXPECT_FALSE(entry.CreateAsFile());
    EXPECT_EQ(entry.lastError, kFileSystemErrorAccessDenied);
    EXPECT_FALSE(MoveReplaceFile(Path("ro/kept"), Path("ro/other")));
    chmod(Path("ro").c_str(), 0755);
    EXPECT_EQ(ReadText(Path("ro/kept")), "kept");
}

TEST_F(FileHelpersTest, CreateDirectoryAndCreateFile)
{
    ConsoleCapture console;
    EXPECT_TRUE(CreateDirectory(Folder()));
    WriteText(Path("file"), "");
    EXPECT_FALSE(CreateDirectory(Path("file")));
    EXPECT_FALSE(CreateFile(Path("nofolder/file")));
    EXPECT_EQ(console.Take(), "");
    EXPECT_FALSE(Exists(Path("nofolder")));
    console.Clear();
    EXPECT_FALSE(CreateDirectory(Path("nofolder/sub")));
    EXPECT_NE(console.Take().find("CreateDirectory '"), std::string::npos);
}

TEST_F(FileHelpersTest, FolderContentsWithFlags)
{
    mkdir(Path("dir").c_str(), 0755);
    WriteText(Path("file"), "");
    WriteText(Path(".hidden"), "");
    std::set<std::string> folders;
    EXPECT_TRUE(GetFolderContentsAtPath(Folder(), FileEnumerationFlag(kSkipFiles | kSkipHiddenFiles), folders));
    EXPECT_EQ(folders, (std::set<std::string> { Path("dir") }));
    std::set<std::string> all;
    EXPECT_TRUE(GetDeepFolderContentsAtPath(Folder(), all));
    EXPECT_EQ(all.size(), 3u);
}

TEST_F(FileHelpersTest, FilesOfFourGibibytesAndMoreUse64BitSizesAndPositions)
{
    const uint64_t beyond = (uint64_t(1) << 32) + 10;
    {
        File file;
        ASSERT_TRUE(file.Open(Path("huge"), kWritePermission));
        if (!file.SetFileLength(beyond + 100))
            GTEST_SKIP() << "the temporary folder can not hold a sparse 4 GiB file";
        ASSERT_TRUE(file.Write(beyond, "far", 3));
        EXPECT_EQ(file.GetPosition(), beyond + 3);
    }
    EXPECT_EQ(GetFileLength(Path("huge")), beyond + 100);
    char back[3] = {};
    EXPECT_TRUE(ReadFromFile(Path("huge"), back, beyond, 3));
    EXPECT_EQ(std::string(back, 3), "far");
    File file;
    ASSERT_TRUE(file.Open(Path("huge"), kReadPermission));
    EXPECT_EQ(file.Read(10, back, 3), 3u);
    EXPECT_EQ(std::string(back, 3), std::string(3, '\0')); // the low 32 bits of the position hold nothing
}

TEST_F(FileHelpersTest, FilePositionsAndRetries)
{
    File file;
    ASSERT_TRUE(file.Open(Path("p"), kWritePermission));
    EXPECT_TRUE(file.Write(100, "0123456789", 10));
    EXPECT_EQ(file.GetPosition(), 110u);
    EXPECT_EQ(file.GetFileLength(), 110u);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.IsValid());
    EXPECT_FALSE(file.Write("x", 1));
    EXPECT_EQ(file.Read(nullptr, 1), 0u);
    File missing;
    EXPECT_FALSE(missing.Open(Path("never"), kReadPermission, File::kNoBehavior));
    EXPECT_FALSE(missing.IsValid());
}

TEST_F(FileHelpersTest, CreateDirectoryRecursive)
{
    EXPECT_TRUE(CreateDirectoryRecursive(Path("a/b/c")));
    EXPECT_TRUE(IsDirectoryCreated(Path("a/b/c")));
    WriteText(Path("a/file"), "");
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file/c")));
    EXPECT_FALSE(CreateDirectoryRecursive(Path("a/file")));
    EXPECT_TRUE(CreateDirectoryRecursive(""));
}

// A relative path starts in the working folder; its first folder has no parent to make first.
TEST_F(FileHelpersTest, CreateDirectoryRecursiveMakesTheFirstFolderOfARelativePath)
{
    ScopedWorkingFolder working(Folder());
    ASSERT_TRUE(working.IsEntered());
    WriteText(Path("file"), "");
    const struct
    {
        const char* path;
        bool created;
    } cases[] = {
        { "single", true },
        { "first/second/third", true },
        { "first/second/third", true },
        { "file", false },
        { "file/inside", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.created, CreateDirectoryRecursive(c.path)) << c.path;
        EXPECT_EQ(c.created, IsDirectoryCreated(Path(c.path))) << c.path;
    }
}

TEST_F(FileHelpersTest, CreateAndDeleteIfNeeded)
{
    EXPECT_TRUE(CreateAsFileIfNotExists(Path("f").c_str()));
    WriteText(Path("f"), "content");
    EXPECT_TRUE(CreateAsFileIfNotExists(Path("f").c_str()));
    EXPECT_EQ(ReadText(Path("f")), "content");
    EXPECT_TRUE(CreateAsDirectoryIfNotExists(Path("d").c_str()));
    EXPECT_FALSE(CreateAsDirectoryIfNotExists(Path("f").c_str()));
    EXPECT_FALSE(DeleteFileOrDirectoryIfExists(Path("none").c_str(), true));
    EXPECT_TRUE(DeleteFileOrDirectoryIfExists(Path("d").c_str(), false));
    EXPECT_TRUE(IsParentDirectoryCreated("noparent"));
    EXPECT_FALSE(IsParentDirectoryCreated(Path("none/x")));
}

TEST_F(FileHelpersTest, MoveFileOrDirectory)
{
    mkdir(Path("Name").c_str(), 0755);
    mkdir(Path("b").c_str(), 0755);
    WriteText(Path("a"), "a");
    EXPECT_TRUE(MoveFileOrDirectory(Path("Name"), Path("NAME"))); // a case-only rename is attempted
    EXPECT_TRUE(IsDirectoryCreated(Path("NAME")));
    EXPECT_FALSE(MoveFileOrDirectory(Path("a"), Path("b")));
    EXPECT_EQ(ReadText(Path("a")), "a");
    EXPECT_FALSE(MoveFileOrDirectory(Path("a"), Path("none/a")));
}

TEST_F(FileHelpersTest, UniqueTemporaryNamesAreCreatedExclusively)
{
    const std::string path = GetUniqueTempPath(Path("tmp-"));
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(Exists(path)); // the name is reserved by creating the file
    EXPECT_EQ(path.size(), Path("tmp-").size() + 32);
    EXPECT_NE(GetUniqueTempPath(Path("tmp-")), path);
    EXPECT_TRUE(IsDirectoryWritable(Folder()));

    ConsoleCapture console;
    EXPECT_EQ(GetUniqueTempPath(Path("nofolder/tmp-")), ""); // bounded, not endless
    EXPECT_NE(console.Take().find("Could not create a unique temporary file"), std::string::npos);
    EXPECT_FALSE(IsDirectoryWritable(Path("nofolder")));
}

TEST_F(FileHelpersTest, UniqueTemporaryDirectories)
{
    EXPECT_EQ(CreateUniqueTempDirectory(Path("cache-"), 0), "");
    const std::string folder = CreateUniqueTempDirectory(Path("cache-"), 3);
    EXPECT_TRUE(IsDirectoryCreated(folder));
    ConsoleCapture console;
    EXPECT_EQ(CreateUniqueTempDirectory(Path("nofolder/cache-"), 2), "");
    const std::string log = console.Take();
    EXPECT_NE(log.find("Failed to create temporary cache directory"), std::string::npos);
}

TEST_F(FileHelpersTest, SymlinksAndRelativePaths)
{
    WriteText(Path("real"), "");
    ASSERT_EQ(symlink(Path("real").c_str(), Path("alias").c_str()), 0);
    EXPECT_TRUE(IsSymlink(Path("alias")));
    EXPECT_EQ(ResolveSymlinks(Path("alias")), Path("real"));
    EXPECT_EQ(ResolveSymlinks(Path("real")), Path("real"));
    EXPECT_EQ(ResolveSymlinks(""), "");

    const std::string previous = GetFileSystem()->SetCurrentDirectory(Folder());
    EXPECT_EQ(GetProjectRelativePath(Path("Assets/x")), "Assets/x");
    EXPECT_EQ(GetProjectRelativePath("/elsewhere/x"), "");
    EXPECT_TRUE(IsFileCreated("real")); // relative paths are joined to the current directory
    GetFileSystem()->SetCurrentDirectory(previous);
}
} // namespace
