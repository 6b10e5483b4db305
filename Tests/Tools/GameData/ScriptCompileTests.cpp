// How the builder has the compiler record a game's sources: by the path the developer gave the
// builder, not the absolute one the compiler would make of it.
#include "Tools/GameData/Description/ScriptCompile.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <unistd.h>

TEST(ScriptCompile, ARelativeFolderIsRecordedAsGivenAndAnAbsoluteOneAsItIs)
{
    char workingFolder[PATH_MAX];
    ASSERT_NE(nullptr, getcwd(workingFolder, sizeof(workingFolder)));
    const std::string here(workingFolder);
    const std::string parent = here.substr(0, here.rfind('/'));
    const struct
    {
        std::string folder;
        std::string mapping;
    } cases[] = {
        { "project/Scripts", "-pathmap:" + here + "/project/Scripts=project/Scripts" },
        // The compiler takes "." and ".." steps before it records a path; so does the mapping.
        { "./Scripts", "-pathmap:" + here + "/Scripts=./Scripts" },
        { "a/../b/./Scripts", "-pathmap:" + here + "/b/Scripts=a/../b/./Scripts" },
        { "../Scripts", "-pathmap:" + (parent.empty() ? std::string() : parent) + "/Scripts=../Scripts" },
        { "/games/Scripts", "" },
        // The option cannot say a path holding its own separators: such sources keep absolute paths.
        { "a,b/Scripts", "" },
        { "a=b/Scripts", "" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mapping, SourcePathMapping(c.folder)) << c.folder;
}
