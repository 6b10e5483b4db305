#include "Tests/Helpers/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

TEST(TemporaryFolder, EachIsNewAndEmptyAndGoesWithEverythingInIt)
{
    std::string kept;
    {
        const TemporaryFolder first;
        const TemporaryFolder second;
        ASSERT_TRUE(first.IsMade());
        ASSERT_TRUE(second.IsMade());
        EXPECT_NE(first.Path(), second.Path());
        EXPECT_TRUE(std::filesystem::is_empty(first.Path()));
        std::filesystem::create_directories(first.Path("a/b"));
        std::ofstream(first.Path("a/b/c.txt")) << "text";
        EXPECT_EQ(first.Path() + "/a/b/c.txt", first.Path("a/b/c.txt"));
        kept = first.Path();
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(TemporaryFolder, WithoutATemporaryFolderNothingIsMadeOrRemoved)
{
    const char* saved = getenv("TMPDIR");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("TMPDIR", "/nonexistent-velto-temporary", 1);
    {
        const TemporaryFolder folder;
        EXPECT_FALSE(folder.IsMade());
        EXPECT_EQ("", folder.Path());
    }
    if (saved != nullptr)
        setenv("TMPDIR", previous.c_str(), 1);
    else
        unsetenv("TMPDIR");
}
