#include "Runtime/Core/Platform/DynamicLibrary.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(DynamicLibrary, PathsComeBackUnchangedWithOneMessagePerCall)
{
    ConsoleCapture console;
    EXPECT_EQ(VeltoStr("Plugins/libFoo"), GetPathWithPlatformSpecificDllExtension(VeltoStr("Plugins/libFoo")));
    EXPECT_EQ(VeltoStr(""), GetPathWithPlatformSpecificDllExtension(VeltoStr("")));
    EXPECT_EQ(2, console.Count("Dynamic module loading not implemented"));
}

TEST(DynamicLibrary, NothingLoadsSoLookupsFailAndUnloadsAreHarmless)
{
    EXPECT_EQ(nullptr, LoadDynamicLibrary(VeltoStr("libFoo.so")));
    EXPECT_EQ(nullptr, GetLoadedLibrary(VeltoStr("libFoo.so")));
    EXPECT_EQ(nullptr, LoadAndLookupSymbol(VeltoStr("libFoo.so"), "Entry"));
    UnloadDynamicLibrary(VeltoStr("libFoo.so"));
    UnloadDynamicLibrary(static_cast<DynamicLibraryHandle>(nullptr));
    EXPECT_EQ(nullptr, GetLoadedLibrary(VeltoStr("libFoo.so")));
}

TEST(DynamicLibrary, SymbolListStopsAtTheFirstMissingSymbol)
{
    EXPECT_TRUE(LoadAndLookupSymbols("libFoo.so", static_cast<const char*>(nullptr))) << "an empty list";

    int sentinel = 0;
    void* first = &sentinel;
    void* second = &sentinel;
    EXPECT_FALSE(
        LoadAndLookupSymbols("libFoo.so", "First", &first, "Second", &second, static_cast<const char*>(nullptr)));
    EXPECT_EQ(nullptr, first);
    EXPECT_EQ(&sentinel, second) << "places after the first miss stay untouched";
}
} // namespace
