#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(MonoStartup, PrintsFoldersThenConfigAndSetsTheSearchPath)
{
    ASSERT_TRUE(MonoStarted());
    const std::string& output = MonoStartupOutput();
    const size_t first = output.find("Mono path[0] = '/a'\n");
    const size_t second = output.find("Mono path[1] = '/b'\n");
    const size_t config = output.find("Mono config path = '/a'\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    ASSERT_NE(config, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, config);
    EXPECT_EQ("/a:/b", GetMonoAssemblySearchPath());
    ASSERT_EQ(2u, MonoStartupPaths().size());
    EXPECT_EQ("/a", MonoStartupPaths()[0]);
    EXPECT_EQ("/b", MonoStartupPaths()[1]);
}

TEST(MonoStartup, SetsDebugOptionAndNamesTheRootDomain)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, getenv("MONO_DEBUG"));
    EXPECT_STREQ("explicit-null-checks", getenv("MONO_DEBUG"));
    EXPECT_STREQ("Velto Root Domain", mono_domain_get_friendly_name(mono_get_root_domain()));
}

TEST(MonoStartup, NullArgumentVectorHandsOneEmptyArgument)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("1:", CallTestScriptForString("Calls", "CommandLine"));
}

TEST(MonoStartup, DebugSymbolFileNames)
{
    EXPECT_EQ("x/Foo.pdb", PdbFile("x/Foo.dll"));
    EXPECT_EQ("x/Foo.pdb", PdbFile("x/Foo"));
    EXPECT_EQ("x/Foo.dll.mdb", MdbFile("x/Foo.dll"));
}

// Folders are compared by file-system entry, so another spelling of a runtime folder counts too.
TEST(MonoStartup, SymbolicLinkToARuntimeFolderIsARuntimeFolder)
{
    TemporaryFolder folder { "monolink" };
    ASSERT_TRUE(folder.IsMade());
    const std::string real = folder.Path("Managed");
    const std::string link = folder.Path("Linked");
    const std::string other = folder.Path("Other");
    ASSERT_EQ(0, mkdir(real.c_str(), 0700));
    ASSERT_EQ(0, mkdir(other.c_str(), 0700));
    ASSERT_EQ(0, symlink(real.c_str(), link.c_str()));

    const MonoPathContainer::Paths saved = MonoPathContainer::GetMonoPaths();
    MonoPathContainer::SetMonoPaths({ real });
    EXPECT_TRUE(IsPlatformPath(link));
    EXPECT_TRUE(IsPlatformPath(real));
    EXPECT_FALSE(IsPlatformPath(other));
    EXPECT_FALSE(IsPlatformPath(folder.Path("Missing")));
    MonoPathContainer::SetMonoPaths(saved);
}
