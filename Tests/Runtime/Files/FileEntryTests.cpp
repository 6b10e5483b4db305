#include "Runtime/Files/FileEntry.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(FileNameInPathTest, NamesTheLastComponentOfEitherSeparator)
{
    const struct
    {
        const char* path;
        const char* name;
    } cases[] = {
        { "a/b/c.txt", "c.txt" },
        { "a\\b\\c.txt", "c.txt" },
        { "a\\b/c", "c" }, // the forward slash wins over an earlier backslash
        { "a/b\\c", "b\\c" }, // a backslash is only looked for without any forward slash
        { "folder/", "" },
        { "plain", "plain" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FileNameInPath(c.path)), c.name) << c.path;
}

TEST(FlaggedAsSkippedTest, NameFiltersIgnoreLetterCase)
{
    EXPECT_TRUE(FlaggedAsSkipped("Backup.TMP", false, false, kSkipTmpFiles));
    EXPECT_FALSE(FlaggedAsSkipped("tmp", false, false, kSkipTmpFiles));
    EXPECT_FALSE(FlaggedAsSkipped("Folder.tmp", true, false, kSkipTmpFiles));
    EXPECT_TRUE(FlaggedAsSkipped("CVS", true, false, kSkipDotCvsAndTildeNames));
    EXPECT_FALSE(FlaggedAsSkipped("cvsroot", true, false, kSkipDotCvsAndTildeNames));
    EXPECT_TRUE(FlaggedAsSkipped("notes~", false, false, kSkipDotCvsAndTildeNames));
    EXPECT_FALSE(FlaggedAsSkipped("Backup.TMP", false, false, kEnumerateAll));
}
} // namespace
