#include "Runtime/Files/AssetBundleFileSystem.h"

#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace ArchiveStorageHeader;

namespace
{
typedef std::vector<std::pair<std::string, std::string>> TextNodes;

void WriteBundle(const std::string& path, const TextNodes& nodes)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 1, 131072));
    for (const auto& node : nodes)
        ASSERT_TRUE(creator.AppendData(
            node.first, kNodeSerializedFile, node.second.data(), static_cast<uint32_t>(node.second.size())));
    ASSERT_TRUE(creator.Finalize(nullptr));
}

// What a loading thread sees for a path: the handler that serves it and its text, or a marker.
std::string ReadPath(const std::string& path)
{
    FileSystemEntry entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, kReadPermission, kFileAutoBehaviorNone))
        return "<not opened>";
    std::string text(static_cast<size_t>(file.Size()), '\0');
    uint64_t got = 0;
    if (!text.empty() && !file.Read(0, text.size(), &text[0], &got))
        return "<read failed>";
    text.resize(got);
    return text;
}

const char* HandlerNameFor(const std::string& path)
{
    return GetFileSystem()->GetHandlerForPath(path.c_str())->Name();
}

class AssetBundleFileSystemTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        first = Path("first.bundle");
        second = Path("second.bundle");
        WriteBundle(first, { { "CAB-1", "first cab" }, { "shared", "from first" } });
        WriteBundle(second, { { "CAB-2", "second cab" }, { "shared", "from second" } });
    }

    std::string first;
    std::string second;
};
} // namespace

TEST_F(AssetBundleFileSystemTest, ClaimsTheRootOnlyWhileABundleIsMounted)
{
    AssetBundleFileSystem bundles;
    EXPECT_STREQ("Local", HandlerNameFor("archive:/CAB-1")); // nothing claims the root yet
    EXPECT_EQ("<not opened>", ReadPath("archive:/CAB-1"));

    ASSERT_TRUE(bundles.AddArchive(first));
    ASSERT_TRUE(bundles.AddArchive(second));
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_STREQ("ArchiveRedirect", HandlerNameFor("archive:/CAB-1"));
    // The entry ends up on the archive file system, which serves the reads directly.
    FileSystemEntry entry("archive:/CAB-1");
    ASSERT_NE(nullptr, entry.handler);
    EXPECT_STREQ("Archive", entry.handler->Name());
    EXPECT_EQ("first cab", ReadPath("archive:/CAB-1"));
    EXPECT_EQ("second cab", ReadPath("archive:/CAB-2"));
    EXPECT_EQ("from second", ReadPath("archive:/shared"));
    EXPECT_EQ("<not opened>", ReadPath("archive:/CAB-3"));

    // Unloading one bundle keeps the handler; unloading the last takes it out of the table.
    EXPECT_TRUE(bundles.RemoveArchive(first));
    EXPECT_FALSE(bundles.RemoveArchive(first));
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_EQ("<not opened>", ReadPath("archive:/CAB-1"));
    EXPECT_EQ("second cab", ReadPath("archive:/CAB-2"));
    EXPECT_TRUE(bundles.RemoveArchive(second));
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_STREQ("Local", HandlerNameFor("archive:/CAB-2"));
}

TEST_F(AssetBundleFileSystemTest, OpenedReadersMountAndAFailedFirstAddUnmountsAgain)
{
    AssetBundleFileSystem bundles;
    EXPECT_FALSE(bundles.RemoveArchive(first)); // nothing was ever mounted
    ConsoleCapture console;
    EXPECT_FALSE(bundles.AddArchive(Path("missing.bundle")));
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_STREQ("Local", HandlerNameFor("archive:/CAB-1"));

    // A bundle loader mounts the reader it opened and keeps it.
    ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    ASSERT_EQ(0, reader->Initialize(first, 0));
    reader->MakeStorageUnused();
    ASSERT_TRUE(bundles.AddArchive(reader));
    EXPECT_EQ("first cab", ReadPath("archive:/CAB-1"));
    EXPECT_TRUE(bundles.RemoveArchive(reader));
    EXPECT_FALSE(bundles.IsMounted());
    EXPECT_EQ("<not opened>", ReadPath("archive:/CAB-1"));
    reader->Release();
}

TEST_F(AssetBundleFileSystemTest, RedirectsHandEntriesToTheTargetsHandler)
{
    const std::string loose = Path("loose.txt");
    ArchiveTest::WriteWholeFile(loose, { 'l', 'o', 'o', 's', 'e' });
    AssetBundleFileSystem bundles;
    bundles.AddPath("archive:/alias", loose);
    bundles.AddPath("/loop", "archive:/loop"); // points back below the root
    bundles.AddPath("archive:/", loose); // the root itself cannot be redirected
    EXPECT_TRUE(bundles.IsMounted());

    FileSystemEntry alias("archive:/alias");
    EXPECT_STREQ(loose.c_str(), alias.Path());
    ASSERT_NE(nullptr, alias.handler);
    EXPECT_STREQ("Local", alias.handler->Name());
    EXPECT_EQ("loose", ReadPath("archive:/alias"));
    // The looping redirect resolves once and stops, with nothing behind it.
    EXPECT_EQ("<not opened>", ReadPath("archive:/loop"));

    // A redirect and a bundle side by side; the handler stays while either remains.
    ASSERT_TRUE(bundles.AddArchive(first));
    EXPECT_EQ("loose", ReadPath("archive:/alias"));
    bundles.RemovePath("alias");
    bundles.RemovePath("loop");
    EXPECT_TRUE(bundles.IsMounted());
    EXPECT_EQ("<not opened>", ReadPath("archive:/alias"));
    EXPECT_TRUE(bundles.RemoveArchive(first));
    EXPECT_FALSE(bundles.IsMounted());
}

TEST(AssetBundleFileSystem, PathsRelativeToTheRoot)
{
    AssetBundleFileSystem bundles;
    const struct
    {
        const char* path;
        const char* relative;
        bool claimed;
    } cases[] = {
        { "archive:/CAB-1/file", "CAB-1/file", true },
        { "archive:///CAB-1", "CAB-1", true },
        { "archive:/", "", true },
        { "//Data/x", "Data/x", false },
        { "CAB-1", "CAB-1", false },
        { "archive:", "archive:", false },
        { "x/archive:/y", "x/archive:/y", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(c.relative, bundles.GetRelativeFileSystemPath(c.path)) << c.path;
        EXPECT_EQ(c.claimed, bundles.CanHandle(c.path)) << c.path;
        EXPECT_EQ(c.claimed, bundles.IsAbsoluteFilePath(c.path)) << c.path;
    }
    EXPECT_EQ("archive:/CAB-1", bundles.ToAbsolute("CAB-1"));
    EXPECT_EQ("archive:/CAB-1", bundles.ToAbsolute("archive:/CAB-1"));

    FileEntryData entry;
    EXPECT_FALSE(bundles.Open(entry, kReadPermission, kFileAutoBehaviorNone));
    EXPECT_FALSE(bundles.Exists(entry));
    EXPECT_EQ(0u, bundles.Size(entry));
}

TEST(AssetBundleFileSystem, OneSharedInstance)
{
    AssetBundleFileSystem* instance = GetAssetBundleFileSystem();
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(instance, GetAssetBundleFileSystem());
    EXPECT_FALSE(instance->IsMounted());
}

// Loading threads resolve and read bundle paths while the main thread mounts and unmounts
// bundles and redirects. Every read must either fail to open or return the node's exact bytes.
TEST_F(AssetBundleFileSystemTest, ResolvingWhileBundlesComeAndGoIsSafe)
{
    const std::string loose = Path("loose.txt");
    ArchiveTest::WriteWholeFile(loose, { 'l', 'o', 'o', 's', 'e' });
    AssetBundleFileSystem bundles;
    std::atomic<bool> stop(false);
    std::atomic<int> wrong(0);
    std::atomic<int> served(0);
    std::vector<std::thread> loaders;
    for (int t = 0; t < 3; ++t)
    {
        loaders.emplace_back(
            [&]
            {
                while (!stop.load())
                {
                    const std::string cab = ReadPath("archive:/CAB-1");
                    const std::string alias = ReadPath("archive:/alias");
                    if (cab != "first cab" && cab != "<not opened>")
                        ++wrong;
                    if (alias != "loose" && alias != "<not opened>")
                        ++wrong;
                    if (cab == "first cab")
                        ++served;
                }
            });
    }
    for (int round = 0; round < 150; ++round)
    {
        ASSERT_TRUE(bundles.AddArchive(first));
        bundles.AddPath("alias", loose);
        ASSERT_TRUE(bundles.AddArchive(second));
        EXPECT_TRUE(bundles.RemoveArchive(first));
        bundles.RemovePath("alias");
        EXPECT_TRUE(bundles.RemoveArchive(second));
    }
    // Leave one bundle mounted until every loader has been served from it at least once.
    ASSERT_TRUE(bundles.AddArchive(first));
    for (int wait = 0; wait < 2000 && served.load() < 3; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop.store(true);
    for (std::thread& loader : loaders)
        loader.join();
    EXPECT_TRUE(bundles.RemoveArchive(first));
    EXPECT_EQ(0, wrong.load());
    EXPECT_GE(served.load(), 1);
    EXPECT_FALSE(bundles.IsMounted());
}
