// System information, profiler, script asset and coroutine calls of the base group, from scripts.
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <string>

TEST(SystemInfoBinding, EveryCallOfTheBaseAndCursorGroupsResolves)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "SystemInfo", 37 }, { "VeltoEngine", "Coroutine", 1 },
        { "VeltoEngine", "ScriptableObject", 4 }, { "VeltoEngine", "Profiler", 20 }, { "VeltoEngine", "Cursor", 5 } };
    EXPECT_EQ(62 + 5, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
}

TEST(SystemInfoBinding, FormatsOutsideTheirEnumsRaiseAndTheDeviceIsAConsole)
{
    ASSERT_TRUE(MonoStarted());
    const std::string texture
        = "System.ArgumentException|Failed SupportsTextureFormat; format is not a valid TextureFormat";
    const std::string renderTexture
        = "System.ArgumentException|Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat";
    EXPECT_EQ(texture + ";" + texture + ";True;True;" + renderTexture + ";" + renderTexture + ";True",
        CallTestScriptForString("SystemInfoCalls", "Formats"));
    EXPECT_EQ("1 True True True", CallTestScriptForString("SystemInfoCalls", "Device"));
}

TEST(SystemInfoBinding, TheProfilerRefusesToStartAndReportsTheMemoryManagersTotals)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    EXPECT_EQ("True False True 0 True", CallTestScriptForString("SystemInfoCalls", "Profiling"));
    EXPECT_EQ(2, console.Count("Profiler is not supported in this build"));
}
