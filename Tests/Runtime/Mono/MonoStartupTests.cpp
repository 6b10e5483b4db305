#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>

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
    ASSERT_EQ(2u, MonoPathContainer::GetMonoPaths().size());
    EXPECT_EQ("/a", MonoPathContainer::GetMonoPaths()[0]);
}

TEST(MonoStartup, SetsDebugOptionAndNamesTheRootDomain)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, getenv("MONO_DEBUG"));
    EXPECT_STREQ("explicit-null-checks", getenv("MONO_DEBUG"));
    EXPECT_STREQ("Velto Root Domain", mono_domain_get_friendly_name(mono_get_root_domain()));
}

TEST(MonoStartup, DebugSymbolFileNames)
{
    EXPECT_EQ("x/Foo.pdb", PdbFile("x/Foo.dll"));
    EXPECT_EQ("x/Foo.pdb", PdbFile("x/Foo"));
    EXPECT_EQ("x/Foo.dll.mdb", MdbFile("x/Foo.dll"));
}
