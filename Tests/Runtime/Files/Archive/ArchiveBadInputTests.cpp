#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <vector>

namespace
{
bool FolderExists(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (dir != nullptr)
        closedir(dir);
    return dir != nullptr;
}

// Crafted archives: a name starting with "invalid-" must be refused as unreadable (-1, with the
// header message), one starting with "missing-" reads as cut short (1, silently).
// A relative source path counts from the build folder, which is the test's working folder when run
// by hand and its parent when ctest runs it from the build's Tests folder.
std::string BadArchiveFolder()
{
    std::string path = __FILE__;
    path.resize(path.rfind("/Runtime/Files/Archive/"));
    const std::string folder = path + "/Data/Archive/bad";
    if (folder[0] == '/' || FolderExists(folder))
        return folder;
    return "../" + folder;
}

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* item = readdir(dir))
        {
            const std::string name = item->d_name;
            if (name.size() > 8 && name.compare(name.size() - 8, 8, ".archive") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    return names;
}
} // namespace

TEST(ArchiveBadInput, CraftedArchivesGetTheirErrorWithoutHugeAllocations)
{
    const std::string folder = BadArchiveFolder();
    const std::vector<std::string> names = ListFolder(folder);
    ASSERT_GE(names.size(), 10u) << folder;
    for (const std::string& name : names)
    {
        const bool invalid = name.compare(0, 8, "invalid-") == 0;
        ASSERT_TRUE(invalid || name.compare(0, 8, "missing-") == 0) << name;
        ArchiveStorageReader* reader = new (kMemFile, 16, __FILE__, __LINE__) ArchiveStorageReader();
        ConsoleCapture console;
        const int result = reader->Initialize(folder + "/" + name, 0);
        const std::string log = console.Take();
        EXPECT_EQ(invalid ? -1 : 1, result) << name;
        EXPECT_EQ(
            invalid, log.find("Unable to read header from archive file: " + folder + "/" + name) != std::string::npos)
            << name << ": " << log;
        reader->Release();
    }
}
