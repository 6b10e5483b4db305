#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace ArchiveStorageHeader;

namespace
{
typedef std::vector<std::pair<std::string, std::string>> TextNodes;

void WriteArchive(const std::string& path, const TextNodes& nodes)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 1, 131072));
    for (const auto& node : nodes)
    {
        if (node.second == "<dir>")
            ASSERT_TRUE(creator.AppendNode(node.first, kNodeDirectory, 0));
        else
            ASSERT_TRUE(creator.AppendData(
                node.first, static_cast<NodeFlags>(0), node.second.data(), static_cast<uint32_t>(node.second.size())));
    }
    ASSERT_TRUE(creator.Finalize(nullptr));
}

std::string ReadThrough(FileSystemHandler& handler, const std::string& path)
{
    FileSystemEntry entry(path.c_str(), handler);
    FileAccessor file;
    if (!file.Open(entry, kReadPermission, kFileAutoBehaviorNone))
        return "<not opened>";
    std::string text(static_cast<size_t>(file.Size()), '\0');
    uint64_t got = 0;
    if (!file.Read(0, text.size(), &text[0], &got))
        return "<read failed>";
    text.resize(got);
    return text;
}

class ArchiveFileSystemTest : public TemporaryFolderTest
{
protected:
};
} // namespace

TEST_F(ArchiveFileSystemTest, ServesNodesAndRefusesASecondMountOfOnePath)
{
    const std::string first = Path("first.archive");
    const std::string second = Path("second.archive");
    WriteArchive(first,
        { { "dir", "<dir>" }, { "dir/a", "alpha" }, { "dir/b/c", "gamma" }, { "dirx", "x" }, { "both", "first" } });
    WriteArchive(second, { { "both", "second" } });

    ArchiveFileSystem fileSystem("archive:/root/");
    EXPECT_FALSE(fileSystem.HasMountedArchives());
    ASSERT_TRUE(fileSystem.MountArchive(first.c_str(), nullptr));
    EXPECT_FALSE(fileSystem.MountArchive(first.c_str(), nullptr));
    EXPECT_FALSE(fileSystem.MountArchive(Path("missing").c_str(), nullptr));
    EXPECT_TRUE(fileSystem.HasMountedArchives());

    EXPECT_EQ("a/b", fileSystem.GetLocalPath("archive:/root/a/b"));
    EXPECT_EQ("a/b", fileSystem.GetLocalPath("a/b"));
    EXPECT_TRUE(fileSystem.CanHandle("xx archive:/root yy"));
    EXPECT_EQ("alpha", ReadThrough(fileSystem, "archive:/root/dir/a"));
    EXPECT_EQ("first", ReadThrough(fileSystem, "both"));
    EXPECT_EQ("<not opened>", ReadThrough(fileSystem, "dir/zzz"));

    // The later mount's node wins; unmounting either removes the path.
    ASSERT_TRUE(fileSystem.MountArchive(second.c_str(), nullptr));
    EXPECT_EQ("second", ReadThrough(fileSystem, "both"));
    ASSERT_TRUE(fileSystem.UnmountArchive(first.c_str()));
    EXPECT_EQ("<not opened>", ReadThrough(fileSystem, "both"));
    EXPECT_FALSE(fileSystem.UnmountArchive(first.c_str()));
    ASSERT_TRUE(fileSystem.UnmountArchive(second.c_str()));
    EXPECT_FALSE(fileSystem.HasMountedArchives());
}

TEST_F(ArchiveFileSystemTest, EnumerateSeekAndReadAtTheEnd)
{
    const std::string path = Path("tree.archive");
    WriteArchive(path,
        { { "dir", "<dir>" }, { "dir/a", "alpha" }, { "dir/b/c", "gamma" }, { "dirx", "x" }, { "last", "tail" } });
    ArchiveFileSystem fileSystem("root");
    ASSERT_TRUE(fileSystem.MountArchive(path.c_str(), "pre/"));

    struct Case
    {
        bool recursive;
        std::vector<std::string> expected;
    };
    const Case cases[] = { { false, { "pre/dir/a" } }, { true, { "pre/dir/a", "pre/dir/b/c" } } };
    for (const Case& c : cases)
    {
        FileEntryInfoList listed;
        ASSERT_TRUE(fileSystem.Enumerate("pre/dir", &listed, c.recursive, nullptr, kEnumerateAll));
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : listed)
            paths.push_back(info.path);
        EXPECT_EQ(c.expected, paths) << c.recursive;
    }
    FileEntryInfoList absolute;
    ASSERT_TRUE(fileSystem.Enumerate("root/pre/dir", &absolute, false, nullptr, kEnumerateAll));
    ASSERT_EQ(1u, absolute.size());
    EXPECT_STREQ("root/pre/dir/a", absolute[0].path);
    FileEntryInfoList none;
    EXPECT_FALSE(fileSystem.Enumerate("pre/nothing", &none, true, nullptr, kEnumerateAll));

    FileSystemEntry entry("pre/dir/a", fileSystem);
    EXPECT_TRUE(entry.Exists());
    EXPECT_FALSE(entry.IsDir());
    EXPECT_EQ(5u, entry.Size());
    EXPECT_TRUE(FileSystemEntry("pre/dir", fileSystem).IsDir());
    FileAccessor file;
    ASSERT_TRUE(file.Open(entry, kReadPermission, kFileAutoBehaviorNone));
    EXPECT_FALSE(file.Seek(5, kFileOriginBegin)); // exactly the size is refused
    EXPECT_TRUE(file.Seek(4, kFileOriginBegin));
    char byte = 0;
    uint64_t got = 9;
    ASSERT_TRUE(file.Read(5, 1, &byte, &got)); // at the node's end: nothing, but no failure
    EXPECT_EQ(0u, got);
    FileAccessor writer;
    EXPECT_FALSE(writer.Open(entry, kWritePermission, kFileAutoBehaviorNone));

    // The last node ends with the data stream; reading at its end still reports an empty read.
    FileSystemEntry last("pre/last", fileSystem);
    FileAccessor lastFile;
    ASSERT_TRUE(lastFile.Open(last, kReadPermission, kFileAutoBehaviorNone));
    got = 9;
    EXPECT_TRUE(lastFile.Read(4, 1, &byte, &got));
    EXPECT_EQ(0u, got);
    EXPECT_FALSE(lastFile.Read(5, 1, &byte, &got));
}

TEST_F(ArchiveFileSystemTest, PlayerDataArchiveShadowsLooseFiles)
{
    const std::string dataFolder = Path("Data");
    ASSERT_EQ(0, mkdir(dataFolder.c_str(), 0755));
    ArchiveTest::WriteWholeFile(dataFolder + "/shared.txt", { 'd', 'i', 's', 'k' });
    ArchiveTest::WriteWholeFile(dataFolder + "/loose.txt", { 'l', 'o', 'o', 's', 'e' });
    const std::string archive = dataFolder + "/data.velto3d";
    WriteArchive(archive, { { "shared.txt", "archive" }, { "packed.txt", "packed" } });

    FileSystem fileSystem;
    ConsoleCapture console;
    fileSystem.MountDataFolderFileSystem(dataFolder, dataFolder + "/missing.velto3d");
    EXPECT_EQ("", console.Take()); // no archive: nothing changes
    EXPECT_EQ(&fileSystem.LocalFileSystem(), static_cast<void*>(fileSystem.DefaultHandler()));

    fileSystem.MountDataFolderFileSystem(dataFolder, archive);
    FileSystemHandler* chain = fileSystem.GetHandlerForPath((dataFolder + "/shared.txt").c_str());
    ASSERT_STREQ("Chain", chain->Name());
    EXPECT_EQ("archive", ReadThrough(*chain, dataFolder + "/shared.txt"));
    EXPECT_EQ("packed", ReadThrough(*chain, dataFolder + "/packed.txt"));
    EXPECT_EQ("loose", ReadThrough(*chain, dataFolder + "/loose.txt"));
    // Listing the data folder shows each source's items, once per source.
    FileEntryInfoList listed;
    ASSERT_TRUE(fileSystem.Enumerate(dataFolder.c_str(), &listed, false, kEnumerateAll));
    std::map<std::string, int> seen;
    for (const FileEntryInfo& info : listed)
        ++seen[FileNameInPath(info.path)];
    const std::map<std::string, int> expected
        = { { "data.velto3d", 1 }, { "loose.txt", 1 }, { "packed.txt", 1 }, { "shared.txt", 2 } };
    EXPECT_EQ(expected, seen);

    console.Clear();
    fileSystem.MountDataFolderFileSystem(dataFolder, archive);
    EXPECT_NE(std::string::npos, console.Take().find("Player data archive is already mounted!"));

    ArchiveTest::WriteWholeFile(dataFolder + "/broken.velto3d", std::vector<uint8_t>(64, 'q'));
    FileSystem other;
    console.Clear();
    other.MountDataFolderFileSystem(dataFolder, dataFolder + "/broken.velto3d");
    EXPECT_NE(std::string::npos,
        console.Take().find("Failed to install Player data archive: " + dataFolder + "/broken.velto3d!"));
    EXPECT_STRNE("Chain", other.DefaultHandler()->Name());
}

TEST_F(ArchiveFileSystemTest, MountsArchivesHeldInMemory)
{
    const std::string path = Path("memory.archive");
    WriteArchive(path, { { "CAB-mem", "in memory" }, { "shared", "borrowed" } });
    const std::vector<uint8_t> borrowed = ArchiveTest::ReadWholeFile(path);
    WriteArchive(path, { { "CAB-owned", "owned bytes" }, { "shared", "owned" } });
    const std::vector<uint8_t> ownedSource = ArchiveTest::ReadWholeFile(path);
    auto ownedCopy = [&]
    {
        void* bytes = malloc_internal(ownedSource.size(), 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
        std::memcpy(bytes, ownedSource.data(), ownedSource.size());
        return bytes;
    };

    ArchiveFileSystem fileSystem("bundles");
    const uint32_t borrowedSize = static_cast<uint32_t>(borrowed.size());
    ASSERT_TRUE(fileSystem.MountArchiveFromMemory(borrowed.data(), borrowedSize, false));
    EXPECT_FALSE(fileSystem.MountArchiveFromMemory(borrowed.data(), borrowedSize, false)); // one address, once
    EXPECT_EQ("in memory", ReadThrough(fileSystem, "bundles/CAB-mem"));

    // Owned bytes belong to the file system from the call on: freed with the mount, or at once
    // when they hold no archive (the leak checker of the sanitizer build watches both).
    void* owned = ownedCopy();
    ASSERT_TRUE(fileSystem.MountArchiveFromMemory(owned, static_cast<uint32_t>(ownedSource.size()), true));
    EXPECT_EQ("owned", ReadThrough(fileSystem, "bundles/shared"));
    void* garbage = malloc_internal(64, 16, kMemFile, kAllocateOptionNone, __FILE__, __LINE__);
    std::memset(garbage, 'q', 64);
    ConsoleCapture console;
    EXPECT_FALSE(fileSystem.MountArchiveFromMemory(garbage, 64, true));
    EXPECT_NE(std::string::npos, console.Take().find("Unable to read header from archive file"));

    // A file opened before the unmount keeps reading its archive.
    FileSystemEntry entry("bundles/CAB-owned", fileSystem);
    FileAccessor open;
    ASSERT_TRUE(open.Open(entry, kReadPermission, kFileAutoBehaviorNone));
    EXPECT_TRUE(fileSystem.UnmountArchiveFromMemory(owned));
    EXPECT_FALSE(fileSystem.UnmountArchiveFromMemory(owned));
    EXPECT_EQ("<not opened>", ReadThrough(fileSystem, "bundles/CAB-owned"));
    char text[11] = {};
    uint64_t got = 0;
    ASSERT_TRUE(open.Read(0, 11, text, &got));
    EXPECT_EQ("owned bytes", std::string(text, got));
    open.Close();

    // Unmounting the later archive's shared item removes the path altogether.
    EXPECT_EQ("<not opened>", ReadThrough(fileSystem, "bundles/shared"));
    EXPECT_EQ("in memory", ReadThrough(fileSystem, "bundles/CAB-mem"));
    EXPECT_TRUE(fileSystem.UnmountArchiveFromMemory(borrowed.data()));
    EXPECT_FALSE(fileSystem.HasMountedArchives());

    // An owned archive still mounted when the file system goes is freed with it.
    ASSERT_TRUE(fileSystem.MountArchiveFromMemory(ownedCopy(), static_cast<uint32_t>(ownedSource.size()), true));
}
