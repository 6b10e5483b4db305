#include "Runtime/Files/Archive/ArchiveFileSystem.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileSystemEntry.h"
#include "Runtime/Files/MemoryFileSystem.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ArchiveStorageHeader;

namespace
{
void WriteArchive(const std::string& path, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& nodes)
{
    ArchiveStorageCreator creator;
    ASSERT_TRUE(creator.Initialize(path, false, false));
    ASSERT_TRUE(creator.BeginBlock(kCompressionLz4, 1, 131072));
    for (const auto& node : nodes)
        ASSERT_TRUE(creator.AppendData(
            node.first, kNodeSerializedFile, node.second.data(), static_cast<uint32_t>(node.second.size())));
    ASSERT_TRUE(creator.Finalize(nullptr));
}

std::vector<uint8_t> Bytes(const char* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text));
}

std::vector<uint8_t> ReadNode(ArchiveStorageReader& reader, const char* path)
{
    const Node* node = reader.FindNode(path);
    if (node == nullptr)
        return {};
    std::vector<uint8_t> out(node->size);
    uint64_t got = 0;
    if (!reader.Read(node->offset, node->size, out.data(), &got))
        return {};
    out.resize(got);
    return out;
}

class ArchiveStorageReaderTest : public TemporaryFolderTest
{
protected:
};
} // namespace

TEST_F(ArchiveStorageReaderTest, EnumeratesTheRunOfNodesUnderAPrefix)
{
    const std::string path = Path("listed.archive");
    WriteArchive(path,
        { { "a/one", Bytes("1") }, { "a/two.tmp", Bytes("2") }, { "b/three", Bytes("3") }, { "a/late", Bytes("4") },
            { std::string(kMaxPathLength, 'x'), Bytes("5") } });
    ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    ASSERT_EQ(0, reader->Initialize(path, 0));

    const struct
    {
        const char* prefix;
        FileEnumerationFlag flags;
        std::vector<std::string> expected;
    } cases[] = {
        // The over-long node path is left out rather than listed cut.
        { "", kEnumerateAll, { "a/one", "a/two.tmp", "b/three", "a/late" } },
        // The walk ends at the first node after the run of matches.
        { "a/", kEnumerateAll, { "a/one", "a/two.tmp" } },
        { "a/", kSkipTmpFiles, { "a/one" } },
        // Every item is listed as a plain file, directories included.
        { "b", kSkipFolders, { "b/three" } },
        { "b", kSkipFiles, {} },
        { "zzz", kEnumerateAll, {} },
    };
    for (const auto& c : cases)
    {
        FileEntryInfoList listed;
        ConsoleCapture console; // the over-long path is reported
        const bool enumerated = reader->Enumerate(c.prefix, &listed, c.flags);
        ASSERT_TRUE(enumerated);
        std::vector<std::string> paths;
        for (const FileEntryInfo& info : listed)
        {
            paths.push_back(info.path);
            EXPECT_FALSE(info.isDirectory || info.isHidden || info.isSymbolicLink);
        }
        EXPECT_EQ(c.expected, paths) << "'" << c.prefix << "' " << c.flags;
    }
    EXPECT_FALSE(reader->Enumerate("", nullptr, kEnumerateAll));
    reader->MakeStorageUnused();
    reader->Release();
}

TEST_F(ArchiveStorageReaderTest, OpensArchivesAnywhereTheFileSystemReaches)
{
    const std::vector<uint8_t> payload = ArchiveTest::SampleBytes(200000, 7);
    const std::string innerPath = Path("inner.archive");
    WriteArchive(innerPath, { { "CAB-inner", payload } });
    const std::vector<uint8_t> inner = ArchiveTest::ReadWholeFile(innerPath);

    // An archive held as a file of the memory file system, by its "mem:/" path.
    GetFileSystem()->MountMemoryFileSystem();
    MemoryFileSystem& memory = GetFileSystem()->GetMemoryFileSystem();
    ASSERT_TRUE(memory.CreateFileFromData(
        "mem:/readertest/inner.archive", const_cast<uint8_t*>(inner.data()), inner.size(), false));
    ArchiveStorageReader* fromMemory = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    ASSERT_EQ(0, fromMemory->Initialize("mem:/readertest/inner.archive", 0));
    EXPECT_EQ(payload, ReadNode(*fromMemory, "CAB-inner"));
    fromMemory->MakeStorageUnused();
    fromMemory->Release();
    FileSystemEntry(("mem:/readertest/inner.archive")).Delete(false);
    GetFileSystem()->UnmountMemoryFileSystem();

    // An archive stored as a node of another archive, read through that archive's file system.
    const std::string outerPath = Path("outer.archive");
    WriteArchive(outerPath, { { "inner.archive", inner } });
    ArchiveFileSystem outer("outer");
    ASSERT_TRUE(outer.MountArchive(outerPath.c_str(), nullptr));
    ArchiveStorageReader* nested = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    ASSERT_EQ(0, nested->Initialize(FileSystemEntry("outer/inner.archive", outer), 0));
    EXPECT_EQ(payload, ReadNode(*nested, "CAB-inner"));
    nested->MakeStorageUnused();
    nested->Release();

    // A missing file is reported like any unopened archive.
    ArchiveStorageReader* missing = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    ConsoleCapture console;
    EXPECT_EQ(-1, missing->Initialize(Path("nothing.archive"), 0));
    EXPECT_NE(std::string::npos, console.Take().find("Unable to open archive file: "));
    missing->Release();
}

// A legacy streamed archive carries its directory at the front of its data stream; the reader
// picks it up from the first sequential reads.
TEST_F(ArchiveStorageReaderTest, LegacyDirectoryIsFoundInTheFirstReadsOrGivenUp)
{
    const ArchiveTest::NamedFiles files = { { "level0", ArchiveTest::SampleBytes(5000, 3) },
        { "sharedassets0.resS", ArchiveTest::SampleBytes(90, 4) } };
    std::vector<uint8_t> crafted = ArchiveTest::SampleBytes(300000, 5);
    crafted[0] = 0x10; // node count 0x10000000: more records than the whole stream could hold
    crafted[1] = crafted[2] = crafted[3] = 0;

    const struct
    {
        const char* name;
        std::vector<uint8_t> data;
        size_t nodesExpected;
    } cases[] = {
        { "directory in two reads", ArchiveTest::LegacyDataStream(files), 2 },
        { "impossible node count", crafted, 0 },
    };
    for (const auto& c : cases)
    {
        const std::string path = Path("legacy.archive");
        ArchiveTest::WriteWholeFile(path, ArchiveTest::BuildLegacyStreamedArchiveFromData(c.data, true));
        ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
        ASSERT_EQ(0, reader->Initialize(path, 0)) << c.name;
        EXPECT_FALSE(reader->m_DirectoryKnown) << c.name;

        // The first read holds part of the directory only; the impossible count is refused at once.
        std::vector<uint8_t> piece(10);
        uint64_t got = 0;
        ASSERT_TRUE(reader->Read(0, piece.size(), piece.data(), &got)) << c.name;
        EXPECT_EQ(c.nodesExpected == 0, reader->m_DirectoryKnown) << c.name;
        piece.resize(65536);
        ASSERT_TRUE(reader->Read(10, piece.size(), piece.data(), &got)) << c.name;
        EXPECT_TRUE(reader->m_DirectoryKnown) << c.name;
        EXPECT_EQ(c.nodesExpected, reader->m_DirectoryInfo.nodes.size()) << c.name;
        if (c.nodesExpected != 0)
        {
            EXPECT_EQ(files[0].second, ReadNode(*reader, "level0"));
        }
        reader->MakeStorageUnused();
        reader->Release();
    }
}
