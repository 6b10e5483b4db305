#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <atomic>
#include <string>
#include <thread>

namespace
{
class FileSystemTest : public TemporaryFolderTest
{
};

std::string HandlerName(const char* path)
{
    return GetFileSystem()->GetHandlerForPath(path)->Name();
}

TEST_F(FileSystemTest, CountedMemoryMountServesCaseInsensitivePathsUntilTheLastUnmount)
{
    FileSystem& fileSystem = *GetFileSystem();
    EXPECT_EQ(HandlerName("mem:/a"), "Local");
    fileSystem.MountMemoryFileSystem();
    fileSystem.MountMemoryFileSystem();
    fileSystem.UnmountMemoryFileSystem();
    EXPECT_EQ(HandlerName("mem:/a"), "Memory");

    FileSystemEntry folder("mem:/Dir");
    ASSERT_TRUE(folder.CreateAsDir());
    const std::string bytes("\x00\x01payload\xff", 10);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), "mem:/Dir/File.TXT"));
    std::string read;
    ASSERT_TRUE(ReadStringFromFile(&read, "mem:/dir/file.txt"));
    EXPECT_EQ(read, bytes);

    fileSystem.UnmountMemoryFileSystem();
    EXPECT_EQ(HandlerName("mem:/a"), "Local");
    fileSystem.GetMemoryFileSystem().Delete(folder, true);
}

TEST_F(FileSystemTest, LaterMountsShadowEarlierOnesUntilUnmounted)
{
    MemoryFileSystem first("same:/");
    MemoryFileSystem second("same:/");
    FileSystem& fileSystem = *GetFileSystem();
    fileSystem.MountHandler(&first);
    fileSystem.MountHandler(&second);
    EXPECT_EQ(fileSystem.GetHandlerForPath("same:/x"), &second);
    fileSystem.UnmountHandler(&second);
    EXPECT_EQ(fileSystem.GetHandlerForPath("same:/x"), &first);
    EXPECT_TRUE(fileSystem.IsAbsoluteFilePath("same:/x"));
    EXPECT_EQ(fileSystem.ToAbsolute("same:/x"), "same:/x");
    fileSystem.UnmountHandler(&first);
    EXPECT_EQ(fileSystem.GetHandlerForPath("same:/x"), fileSystem.DefaultHandler());
    EXPECT_FALSE(fileSystem.IsAbsoluteFilePath("same:/x"));
}

TEST_F(FileSystemTest, MountingWhileOtherThreadsResolvePathsIsSafe)
{
    FileSystem& fileSystem = *GetFileSystem();
    MemoryFileSystem handler("race:/");
    std::atomic<bool> stop { false };
    std::thread resolver(
        [&]
        {
            while (!stop.load())
            {
                FileSystemHandler* found = fileSystem.GetHandlerForPath("race:/x");
                ASSERT_TRUE(found == &handler || found == fileSystem.DefaultHandler());
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        fileSystem.MountHandler(&handler);
        fileSystem.UnmountHandler(&handler);
    }
    stop = true;
    resolver.join();
}

TEST_F(FileSystemTest, EntriesNormaliseSeparatorsAndAnswerFalseWithoutAHandler)
{
    FileSystemEntry entry("a\\b\\c");
    EXPECT_STREQ(entry.Path(), "a/b/c");
    EXPECT_STREQ(entry.Filename(), "c");
    FileSystemEntry empty;
    EXPECT_FALSE(empty.Exists());
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_FALSE(empty.Delete(true));
    FileAccessor neverOpened;
    EXPECT_TRUE(neverOpened.Close());
}

TEST_F(FileSystemTest, OverlongPathIsRefusedAndNeverCutToADifferentPath)
{
    // Cut to the record's length this path would name the victim folder itself.
    mkdir(Path("victim").c_str(), 0755);
    WriteText(Path("victim/data"), "keep");
    const std::string overlong = Path("victim") + std::string(kMaxPathLength, '/') + "child";

    ConsoleCapture console;
    FileSystemEntry entry(overlong.c_str());
    EXPECT_FALSE(entry.Delete(true));
    EXPECT_FALSE(DeleteFileOrDirectory(overlong));
    EXPECT_FALSE(GetFileSystem()->Enumerate(overlong.c_str(), nullptr, false, kEnumerateAll));
    const std::string log = console.Take();

    EXPECT_EQ(entry.lastError, kFileSystemErrorPathTooLong);
    EXPECT_EQ(entry.handler, nullptr);
    EXPECT_NE(log.find("Path is too long"), std::string::npos);
    EXPECT_EQ(ReadText(Path("victim/data")), "keep");

    const std::string longest = std::string(kMaxPathLength - 1, 'x');
    FileSystemEntry fits(longest.c_str());
    EXPECT_EQ(std::string(fits.Path()), longest);
}

TEST_F(FileSystemTest, AtomicMoveBetweenHandlersFailsWithDifferentDevices)
{
    GetFileSystem()->MountMemoryFileSystem();
    FileSystemEntry memory("mem:/m");
    FileSystemEntry local(Path("l").c_str());
    EXPECT_FALSE(memory.AtomicMove(local));
    EXPECT_EQ(memory.lastError, kFileSystemErrorDifferentDevices);
    GetFileSystem()->UnmountMemoryFileSystem();
}

TEST_F(FileSystemTest, DataFolderWithoutArchiveStaysOnTheLocalHandler)
{
    ConsoleCapture console;
    GetFileSystem()->MountDataFolderFileSystem(Folder(), Path("data.velto3d"));
    EXPECT_EQ(console.Take(), "");
    EXPECT_EQ(HandlerName(Path("globalgamemanagers").c_str()), "Local");
}
} // namespace
