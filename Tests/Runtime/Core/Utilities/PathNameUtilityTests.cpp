#include "Runtime/Core/Utilities/PathNameUtility.h"

#include <gtest/gtest.h>

namespace
{
struct TwoArgumentCase
{
    const char* a;
    const char* b;
    const char* expected;
};

struct OneArgumentCase
{
    const char* input;
    const char* expected;
};

TEST(PathNameUtility, AppendPathNameJoinsWithExactlyOneSeparator)
{
    const TwoArgumentCase cases[] = {
        { "a/", "/b", "a/b" },
        { "a", "b", "a/b" },
        { "", "b", "b" },
        { "a", "", "a" },
        { "a/", "b", "a/b" },
        { "a", "/b", "a/b" },
        { "/", "/", "/" },
    };
    for (const TwoArgumentCase& c : cases)
        EXPECT_EQ(AppendPathName(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

TEST(PathNameUtility, DeleteLastPathNameComponent)
{
    const OneArgumentCase cases[] = {
        { "a/b/c", "a/b" },
        { "a/b/c/", "a/b" },
        { "/a", "/" },
        { "a", "" },
        { "a//b", "a" },
        { "", "" },
        { "///", "" },
        { "//a", "/" },
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(DeleteLastPathNameComponent(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, ExtensionsBelongToTheLastComponentOnly)
{
    EXPECT_EQ(GetPathNameExtension("dir.x/file"), "");
    EXPECT_EQ(GetPathNameExtension("a/b.tar.gz"), "gz");
    EXPECT_EQ(GetPathNameExtension("a/.name"), "name");
    EXPECT_EQ(DeletePathNameExtension("dir.x/file"), "dir.x/file");
    EXPECT_EQ(DeletePathNameExtension("a/b.tar.gz"), "a/b.tar");
    EXPECT_EQ(AppendPathNameExtension("a", ""), "a");
    EXPECT_EQ(AppendPathNameExtension("a", "bak"), "a.bak");
    EXPECT_EQ(GetLastPathNameComponent("a/b/"), "");
    EXPECT_EQ(GetLastPathNameComponent("abc"), "abc");
    EXPECT_EQ(DeleteFirstPathNameComponent("a/b/c"), "b/c");
    EXPECT_EQ(DeleteFirstPathNameComponent("abc"), "");
}

TEST(PathNameUtility, StartsWithPathComparesWholeComponentsIgnoringCase)
{
    EXPECT_TRUE(StartsWithPath("Assets/Foo", "assets"));
    EXPECT_FALSE(StartsWithPath("Assets2", "Assets"));
    EXPECT_TRUE(StartsWithPath("anything", ""));
    EXPECT_TRUE(StartsWithPath("Assets", "assets"));
    EXPECT_TRUE(StartsWithPath("Assets/x", "Assets/"));
    EXPECT_FALSE(StartsWithPath("As", "Assets"));
}

TEST(PathNameUtility, SmallHelpers)
{
    EXPECT_EQ(StandardizePathName("/a/b"), "a/b");
    EXPECT_EQ(StandardizePathName("//a"), "//a");
    EXPECT_EQ(StandardizePathName("/"), "/");
    EXPECT_FALSE(IsPathNameVisible(""));
    EXPECT_FALSE(IsPathNameVisible("a/.b/c"));
    EXPECT_TRUE(IsPathNameVisible("a/b.c"));
    EXPECT_EQ(FindSeparatedPathComponents("//a//b/", 7, '/'), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(SkipPathPrefix("archive://x/y", "archive:", 8, true), "x/y");
    EXPECT_EQ(SkipPathPrefix("other/x", "archive:", 8, true), "other/x");
    EXPECT_EQ(SkipPathPrefix("a/mem:/x", "mem:", 4, false), "x");
    std::string backslashes = "a\\b\\c";
    ConvertSeparatorsToVelto(backslashes);
    EXPECT_EQ(backslashes, "a/b/c");
}

TEST(PathNameUtility, RemoveMountpoint)
{
    const OneArgumentCase cases[] = {
        { "C:\\dir\\file", "/dir/file" },
        { "//server/share/dir", "/dir" },
        { "//?/UNC/server/share/dir", "/dir" },
        { "//?/C:/dir", "/dir" },
        { "mem:/a/b", "/a/b" },
        { "plain/path", "plain/path" },
    };
    for (const OneArgumentCase& c : cases)
        EXPECT_EQ(RemoveMountpoint(c.input), c.expected) << c.input;
}

TEST(PathNameUtility, FlattenRelativePathAndRemoveMountpoint)
{
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("/a/./b/../c/", false), "/a/c/");
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("../x", true), "x");
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("../x", false), "../x");
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("/", false), "");
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("", false), "");
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("a//b/../../c", true), "c");
    // A ".." that was kept is not a folder a later ".." could step out of.
    EXPECT_EQ(FlattenRelativePathAndRemoveMountpoint("../../x", false), "../../x");
}

TEST(PathNameUtility, EncodeAndDecodePath)
{
    EXPECT_EQ(EncodePath("Ab:/C//D%20E?q=1"), "ab_3a-c-d e");
    EXPECT_EQ(DecodePath("ab_3a-c-d e"), "ab:-c-d e");
    EXPECT_EQ(EncodePath("%41%2f%7e"), "a-_7e"); // escapes of a capital, a slash, another byte
    EXPECT_EQ(EncodePath("x%4"), "x_254"); // a '%' without two characters after it is escaped itself
    EXPECT_EQ(DecodePath("a_"), "a ");
}
} // namespace
