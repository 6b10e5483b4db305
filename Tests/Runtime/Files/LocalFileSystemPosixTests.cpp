#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/LocalFileSystemPosix.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/DeathTestStyle.h"
#include "Tests/Helpers/TemporaryFolderTest.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <vector>

namespace
{
class LocalFileSystemPosixTest : public TemporaryFolderTest
{
protected:
    LocalFileSystemPosix m_Handler;

    FileSystemEntry Entry(const std::string& name) { return FileSystemEntry(Path(name).c_str(), m_Handler); }
};

// Exits with 0 when the clock starts at its first call and never runs backwards.
[[noreturn]] void CheckTheFirstCallsOfTheClock()
{
    const bool startsAtZero = GetTimeSinceStartup() == 0.0;
    const double later = GetTimeSinceStartup();
    const bool grows = later >= 0.0 && GetTimeSinceStartup() >= later;
    std::_Exit(startsAtZero && grows ? 0 : 1);
}

TEST(LocalFileSystemPosixClock, TimeSinceStartupIsZeroOnTheFirstCallAndGrowsAfter)
{
    EXPECT_EQ(TimeToNanoseconds(12345u), 12345u);
    // The first call of the process is needed: a fresh child process makes it.
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckTheFirstCallsOfTheClock(), testing::ExitedWithCode(0), "");
}

TEST(LocalFileSystemPosixErrors, ErrnoConvertsToFileSystemErrors)
{
    const int cases[][2] = { { 0, 0 }, { EPERM, 9 }, { ENOENT, 1 }, { EACCES, 9 }, { EXDEV, 10 }, { EIO, 14 },
        { ENOSPC, 14 }, { EROFS, 14 } };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertErrnoToFileSystemError(c[0]), c[1]) << c[0];
}

TEST_F(LocalFileSystemPosixTest, ReadWriteOpenKeepsAnExistingFileAndCreatesAMissingOne)
{
    WriteText(Path("existing"), "keep me");
    FileSystemEntry existing = Entry("existing");
    FileAccessor update;
    ASSERT_TRUE(update.Open(existing, kReadWritePermission, kFileAutoBehaviorNone));
    char buffer[4] = {};
    uint64_t read = 0;
    EXPECT_TRUE(update.Read(4, buffer, &read));
    EXPECT_EQ(std::string(buffer, 4), "keep");
    update.Close();
    EXPECT_EQ(ReadText(Path("existing")), "keep me");

    FileAccessor created;
    EXPECT_TRUE(created.Open(Entry("missing"), kReadWritePermission, kFileAutoBehaviorNone));
    created.Close();
    EXPECT_TRUE(Exists(Path("missing")));
}

TEST_F(LocalFileSystemPosixTest, ReadWriteOpenOfAFileItMayNotReadNeverTruncatesIt)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permission checks do not apply to the super-user";
    WriteText(Path("writeonly"), "precious");
    chmod(Path("writeonly").c_str(), 0200);
    FileAccessor file;
    EXPECT_FALSE(file.Open(Entry("writeonly"), kReadWritePermission, kFileAutoBehaviorNone));
    EXPECT_EQ(file.Entry().lastError, kFileSystemErrorAccessDenied);
    chmod(Path("writeonly").c_str(), 0600);
    EXPECT_EQ(ReadText(Path("writeonly")), "precious");
}

TEST_F(LocalFileSystemPosixTest, ReadAtTheEndFailsButThePositionedReadSucceeds)
{
    WriteText(Path("f"), "abc");
    FileAccessor file;
    ASSERT_TRUE(file.Open(Entry("f"), kReadPermission, kFileAutoBehaviorNone));
    char buffer[8];
    uint64_t read = 99;
    EXPECT_TRUE(file.Read(8, buffer, &read));
    EXPECT_EQ(read, 3u);
    EXPECT_FALSE(file.Read(8, buffer, &read));
    EXPECT_EQ(read, 0u);
    EXPECT_TRUE(file.Read(3, 8, buffer, &read));
    EXPECT_EQ(read, 0u);
}

TEST_F(LocalFileSystemPosixTest, MissingFileReportsNotFound)
{
    FileAccessor file;
    EXPECT_FALSE(file.Open(Entry("nothing"), kReadPermission, kFileAutoBehaviorNone));
    EXPECT_EQ(file.Entry().lastError, kFileSystemErrorNotFound);
    EXPECT_EQ(Entry("nothing").Size(), 0u);
    EXPECT_FALSE(Entry("nothing").Exists());
}

TEST_F(LocalFileSystemPosixTest, ParentOfPaths)
{
    struct Case
    {
        const char* path;
        bool found;
        const char* parent;
    };
    const Case cases[] = { { "a/b/c/", true, "a/b" }, { "c", false, "" }, { "/c", true, "" }, { "a\\b", true, "a" } };
    for (const Case& c : cases)
    {
        FileSystemEntry entry(c.path, m_Handler);
        std::string parent;
        EXPECT_EQ(m_Handler.Parent(entry, parent), c.found) << c.path;
        if (c.found)
        {
            EXPECT_EQ(parent, c.parent) << c.path;
        }
    }
}

TEST_F(LocalFileSystemPosixTest, DeleteRemovesTreesOnlyWhenRecursive)
{
    mkdir(Path("tree").c_str(), 0755);
    mkdir(Path("tree/sub").c_str(), 0755);
    WriteText(Path("tree/a"), "1");
    WriteText(Path("tree/sub/b"), "2");
    FileSystemEntry tree = Entry("tree");
    EXPECT_FALSE(tree.Delete(false));
    EXPECT_TRUE(Exists(Path("tree/sub/b")));
    EXPECT_TRUE(tree.Delete(true));
    EXPECT_FALSE(Exists(Path("tree")));
}

TEST_F(LocalFileSystemPosixTest, DeleteOfASymbolicLinkToAFolderRemovesOnlyTheLink)
{
    mkdir(Path("target").c_str(), 0755);
    WriteText(Path("target/kept"), "1");
    ASSERT_EQ(symlink(Path("target").c_str(), Path("link").c_str()), 0);
    FileSystemEntry link = Entry("link");
    EXPECT_TRUE(link.IsSymLink());
    EXPECT_TRUE(link.Delete(true));
    EXPECT_TRUE(Exists(Path("target/kept")));
}

TEST_F(LocalFileSystemPosixTest, EnumerateSkipsDotCvsAndTildeNames)
{
    for (const char* name : { ".x", "CVS", "a~", "keep", "notes.TMP" })
        WriteText(Path(name), "");
    mkdir(Path("sub").c_str(), 0755);
    WriteText(Path("sub/inner"), "");

    FileEntryInfoList items;
    void* context = nullptr;
    ASSERT_TRUE(m_Handler.Enumerate(Folder().c_str(), &items, false, &context, kSkipDotCvsAndTildeNames));
    std::vector<std::string> names;
    for (const FileEntryInfo& item : items)
        names.push_back(GetLastPathNameComponent(item.path));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "keep", "notes.TMP", "sub" }));

    items.clear();
    ASSERT_TRUE(m_Handler.Enumerate(Folder().c_str(), &items, true, &context, kSkipTmpFiles));
    bool sawInner = false, sawTmp = false;
    for (const FileEntryInfo& item : items)
    {
        sawInner |= std::string(item.path) == Path("sub/inner");
        sawTmp |= GetLastPathNameComponent(item.path) == "notes.TMP";
        if (GetLastPathNameComponent(item.path) == ".x")
        {
            EXPECT_TRUE(item.isHidden);
        }
    }
    EXPECT_TRUE(sawInner);
    EXPECT_FALSE(sawTmp);
    EXPECT_FALSE(m_Handler.Enumerate(Path("missing").c_str(), &items, false, &context, kEnumerateAll));
}

TEST_F(LocalFileSystemPosixTest, CopyIsByteIdenticalForLargeAndEmptyFiles)
{
    std::string content(200 * 1024, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>((i * 131) ^ (i >> 9));
    WriteText(Path("big"), content);
    WriteText(Path("empty"), "");
    FileSystemEntry big = Entry("big"), bigCopy = Entry("bigCopy");
    FileSystemEntry empty = Entry("empty"), emptyCopy = Entry("emptyCopy");
    EXPECT_TRUE(m_Handler.Copy(big, bigCopy));
    EXPECT_TRUE(m_Handler.Copy(empty, emptyCopy));
    EXPECT_EQ(ReadText(Path("bigCopy")), content);
    EXPECT_EQ(ReadText(Path("emptyCopy")), "");
}

TEST_F(LocalFileSystemPosixTest, CopyFromAMissingSourceLeavesTheDestinationAlone)
{
    WriteText(Path("dest"), "old");
    FileSystemEntry missing = Entry("missing"), dest = Entry("dest");
    EXPECT_FALSE(m_Handler.Copy(missing, dest));
    EXPECT_EQ(ReadText(Path("dest")), "old");
}

TEST_F(LocalFileSystemPosixTest, ExclusiveLockHeldByAnotherProcessIsRefusedAtOnce)
{
    WriteText(Path("locked"), "x");
    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const int descriptor = open(Path("locked").c_str(), O_RDWR);
        const char ok = (descriptor >= 0 && flock(descriptor, LOCK_EX) == 0) ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        char unused;
        (void)!read(release[0], &unused, 1);
        _exit(0);
    }
    char ok = '0';
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    FileSystemEntry entry = Entry("locked");
    EXPECT_TRUE(entry.IsLocked());
    EXPECT_FALSE(entry.Lock(kFileLockExclusive, nullptr));
    EXPECT_EQ(entry.handlerData, nullptr); // closed again after the refusal

    (void)!write(release[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_FALSE(entry.IsLocked());
    EXPECT_TRUE(entry.Lock(kFileLockExclusive, nullptr));
    EXPECT_TRUE(entry.Lock(kFileLockRelease, nullptr));
    for (int descriptor : { ready[0], ready[1], release[0], release[1] })
        close(descriptor);
}

TEST_F(LocalFileSystemPosixTest, LockOfAMissingFileCreatesItEmpty)
{
    FileSystemEntry entry = Entry("new");
    EXPECT_TRUE(entry.Lock(kFileLockShared, nullptr));
    EXPECT_TRUE(entry.Lock(kFileLockRelease, nullptr));
    EXPECT_EQ(ReadText(Path("new")), "");
}

TEST_F(LocalFileSystemPosixTest, TargetAndAbsolutePaths)
{
    WriteText(Path("real"), "");
    ASSERT_EQ(symlink(Path("real").c_str(), Path("alias").c_str()), 0);
    FileSystemEntry target;
    EXPECT_TRUE(Entry("alias").Target(target));
    EXPECT_EQ(std::string(target.Path()), Path("real"));
    EXPECT_EQ(m_Handler.ToAbsolute("/abs"), "/abs");
    EXPECT_EQ(m_Handler.ToAbsolute("~/x"), m_Handler.GetHomeDirectoryPath() + "/x");
}

TEST_F(LocalFileSystemPosixTest, AvailableDiskSpaceIsA64BitCount)
{
    // Other processes write to the same disk, so the answer lies between a reading taken just
    // before and one taken just after.
    const auto available = [this]()
    {
        struct statvfs status;
        EXPECT_EQ(statvfs(Folder().c_str(), &status), 0);
        return static_cast<uint64_t>(status.f_frsize) * status.f_bavail;
    };
    const uint64_t before = available();
    uint64_t bytes = 0;
    EXPECT_TRUE(m_Handler.GetAvailableDiskSpace(Folder().c_str(), bytes));
    const uint64_t after = available();
    EXPECT_GE(bytes, std::min(before, after));
    EXPECT_LE(bytes, std::max(before, after));
    ConsoleCapture console;
    EXPECT_FALSE(m_Handler.GetAvailableDiskSpace(Path("missing/x").c_str(), bytes));
    EXPECT_NE(console.Take().find("statvfs failed with errno="), std::string::npos);
}

TEST_F(LocalFileSystemPosixTest, ApplicationAndUserFolders)
{
    const std::string previous = LocalFileSystemHandler::ApplicationPath();
    LocalFileSystemHandler::SetApplicationPath("/games/demo/app");
    EXPECT_EQ(m_Handler.GetApplicationFolder(), "/games/demo");
    EXPECT_EQ(m_Handler.GetApplicationContentsPath(), "/games/demo/Data");
    EXPECT_EQ(m_Handler.GetApplicationManagedPath(), "/games/demo/Data/Managed");
    LocalFileSystemHandler::SetApplicationPath(previous.c_str());

    const char* home = getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    setenv("HOME", Folder().c_str(), 1);
    ConsoleCapture console;
    EXPECT_EQ(m_Handler.GetUserConfigFolder(), Path(".config/velto3d"));
    EXPECT_NE(console.Take().find("Creating user config folder: "), std::string::npos);
    EXPECT_EQ(m_Handler.GetUserAppCacheFolder(), Path(".config/velto3d/Caches"));
    EXPECT_TRUE(Exists(Path(".config/velto3d/Caches")));
    setenv("HOME", "", 1);
    EXPECT_EQ(m_Handler.GetUserConfigFolder(), "");
    setenv("HOME", savedHome.c_str(), 1);
}
} // namespace
