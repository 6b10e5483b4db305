#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kHeaderError = "Unable to read header from archive file: ";

// One crafted archive of Tests/Data/Archive/bad: what opening it gives (-1 refused as invalid, 1
// cut short, so more data may yet come), what it must log, and its one fault put right (these bytes
// at this offset), after which it opens. The reader logs the same line for every invalid header,
// so the repair is what shows that a file is refused for its own fault and not for another.
struct BadArchive
{
    const char* name;
    int result;
    const char* error;
    size_t repairAt;
    std::vector<uint8_t> repair; // empty: nothing else in the file is read
};

const BadArchive kBadArchives[] = {
    // A 4-byte LZ4 block claiming 4 GiB; 16 bytes is within the ratio.
    { "invalid-block-ratio.archive", -1, kHeaderError, 0x42, { 0, 0, 0, 0x10 } },
    { "invalid-blocks-beyond-file.archive", -1, kHeaderError, 0x46, { 0, 0, 0, 4 } },
    // Flag 0x200 is not defined.
    { "invalid-flags.archive", -1, kHeaderError, 0x2A, { 0, 0, 0, 0x40 } },
    // Version 7 is newer than any this reader knows.
    { "invalid-version.archive", -1, kHeaderError, 0x08, { 0, 0, 0, 6 } },
    // 10 bytes of LZ4 info claiming 4 GiB; its real size is 24.
    { "invalid-info-expansion.archive", -1, kHeaderError, 0x26, { 0, 0, 0, 0x18 } },
    // A block-table archive of version 9; only 5 has that form.
    { "invalid-legacy-version.archive", -1, kHeaderError, 0x15, { 0, 0, 0, 5 } },
    { "invalid-node-beyond-data.archive", -1, kHeaderError, 0x58, { 0, 0, 0, 0, 0, 0, 0, 2 } },
    // Offset plus size wraps around to exactly the 4 bytes of data.
    { "invalid-node-offset-overflow.archive", -1, kHeaderError, 0x50, { 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "invalid-signature.archive", -1, kHeaderError, 0, {} },
    // Undecodable LZ4 info; put right, it decodes to the 40 bytes of an empty listing.
    { "missing-corrupt-lz4-info.archive", 1, kNothingLogged, 0x2E, { 0x2F, 0, 0, 1, 0, 0x0E, 0x50, 0, 0, 0, 0, 0 } },
    { "missing-cut-header.archive", 1, kNothingLogged, 0, {} },
    { "missing-huge-block-count.archive", 1, kNothingLogged, 0x3E, { 0, 0, 0, 1 } },
    { "missing-huge-node-count.archive", 1, kNothingLogged, 0x4C, { 0, 0, 0, 1 } },
    // Both info sizes say 256 MiB in a 78-byte file.
    { "missing-info-beyond-file.archive", 1, kNothingLogged, 0x22, { 0, 0, 0, 0x18, 0, 0, 0, 0x18 } },
};

const std::string kFolder = VELTO_TEST_DATA_DIR "/Archive/bad";

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int Open(const std::string& path, ConsoleCapture& console)
{
    console.Clear();
    ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
    const int result = reader->Initialize(path, 0);
    reader->Release();
    return result;
}
} // namespace

TEST(ArchiveBadInput, EveryCraftedArchiveHasItsRow)
{
    std::set<std::string> files;
    for (const auto& item : std::filesystem::directory_iterator(kFolder))
        files.insert(item.path().filename().string());
    std::set<std::string> rows;
    for (const BadArchive& c : kBadArchives)
        rows.insert(c.name);
    EXPECT_EQ(files, rows);
}

TEST(ArchiveBadInput, CraftedArchivesGetTheirErrorWithoutHugeAllocations)
{
    ConsoleCapture console;
    for (const BadArchive& c : kBadArchives)
    {
        const std::string path = kFolder + "/" + c.name;
        EXPECT_EQ(c.result, Open(path, console)) << c.name;
        if (c.error == kNothingLogged)
            EXPECT_TRUE(console.Logged(kNothingLogged)) << c.name;
        else
            EXPECT_TRUE(console.Logged((c.error + path).c_str())) << c.name;
    }
}

TEST(ArchiveBadInput, EachCraftedArchiveOpensWithItsFaultPutRight)
{
    const TemporaryFolder folder;
    ASSERT_TRUE(folder.IsMade());
    ConsoleCapture console;
    for (const BadArchive& c : kBadArchives)
    {
        if (c.repair.empty())
            continue;
        std::vector<uint8_t> bytes = ReadBytes(kFolder + "/" + c.name);
        ASSERT_LE(c.repairAt + c.repair.size(), bytes.size()) << c.name;
        std::copy(c.repair.begin(), c.repair.end(), bytes.begin() + static_cast<std::ptrdiff_t>(c.repairAt));
        const std::string path = folder.Path(c.name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        EXPECT_EQ(0, Open(path, console)) << c.name;
        EXPECT_TRUE(console.Logged(kNothingLogged)) << c.name;
    }
}
