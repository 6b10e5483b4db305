#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Host/HostStartupChecks.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

namespace
{
TEST(HostStartupChecks, TheVersionAndTheEventManagerDecideAndEachFailurePrintsItsLine)
{
    struct Case
    {
        int version;
        bool eventManager;
        bool passes;
        const char* console;
        int announced;
    };
    const Case cases[] = {
        { 1000, true, false, "[Game_Main:192] CAN'T USE MOUSE - VER : (1000) \n", 0 },
        { 999, true, false, "[Game_Main:192] CAN'T USE MOUSE - VER : (999) \n", 0 },
        { 1001, true, true, "[Game_Main:187] Drevtal PFM Ver : (1001) \n", 1001 },
        // A newer host is told the version the engine was built for.
        { 1002, true, true, "[Game_Main:187] Drevtal PFM Ver : (1002) \n", 1001 },
        { 1001, false, false,
            "[Game_Main:187] Drevtal PFM Ver : (1001) \n[Game_Main:201](ERROR) EVENT MANAGER NULL !! \n", 1001 },
    };
    for (const Case& c : cases)
    {
        DrevtalFrameworkTest::Reset();
        DrevtalFrameworkTest::SetPlatformVersion(c.version);
        DrevtalFrameworkTest::SetEventManagerPresent(c.eventManager);
        ConsoleCapture console;
        EXPECT_EQ(c.passes, CheckHostForPlayerStartup()) << c.version;
        EXPECT_EQ(c.console, console.Get()) << c.version;
        EXPECT_EQ(c.announced, DrevtalFrameworkTest::GetAnnouncedVersion()) << c.version;
    }
    DrevtalFrameworkTest::Reset();
}
} // namespace
