// The internal calls of Time, Random, Debug and PlayerPrefs, called from C#.
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Math/Random.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
float FloatOf(MonoObject* boxed)
{
    return boxed != nullptr ? *static_cast<float*>(mono_object_unbox(boxed)) : -1.0f;
}

// The shared generator is process-wide: each test gives it back as it found it.
class RandomBindingTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Saved = GetScriptingRand(); }
    void TearDown() override { GetScriptingRand() = m_Saved; }
    Rand m_Saved;
};

TEST_F(RandomBindingTest, ASeedGivesItsKnownFirstValueAndThenReadsAsTheNextState)
{
    ASSERT_TRUE(MonoStarted());
    int seed = 42;
    void* arguments[] = { &seed };
    EXPECT_EQ("True|" + std::to_string(static_cast<int>(0xB93C8A93u)),
        CallTestScriptForString("StaticBindings", "SeedAndDraw", arguments));
}

TEST_F(RandomBindingTest, AnIntegerRangeLeavesOutItsEndAndAnEmptyOneDrawsNothing)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        int min;
        int max;
        const char* results[2];
    } cases[] = { { 5, 5, { "5|same", "5|same" } }, { 3, 5, { "3|stepped", "4|stepped" } },
        { 5, 3, { "4|stepped", "5|stepped" } } };
    for (const auto& c : cases)
    {
        for (int draw = 0; draw < 8; ++draw)
        {
            int min = c.min, max = c.max;
            void* arguments[] = { &min, &max };
            const std::string result = CallTestScriptForString("StaticBindings", "RangeInt", arguments);
            EXPECT_TRUE(result == c.results[0] || result == c.results[1]) << c.min << "," << c.max << ": " << result;
        }
    }
}

// The time manager of the context while a test runs, on a fresh manager.
class TimeBindingTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_NE(nullptr, m_Time.Get()); }
    ContextManagerForTest<TimeManager> m_Time { kTimeManager, kClassIDTimeManager };
};

TEST_F(TimeBindingTest, TheTimeScaleOutsideZeroToAHundredIsRefusedAndTheFixedStepClamped)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        float scale;
        float kept;
        bool refused;
    } scales[]
        = { { 100.0f, 100.0f, false }, { 100.5f, 100.0f, true }, { -0.1f, 100.0f, true }, { 0.0f, 0.0f, false } };
    for (const auto& s : scales)
    {
        ConsoleCapture console;
        float scale = s.scale;
        void* arguments[] = { &scale };
        EXPECT_EQ(s.kept, FloatOf(CallTestScript("StaticBindings", "SetTimeScale", arguments))) << s.scale;
        EXPECT_EQ(s.refused, console.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."))
            << s.scale;
    }
    const struct
    {
        float step;
        float stored;
    } steps[] = { { 0.0f, 0.0001f }, { 20.0f, 10.0f }, { 0.05f, 0.05f } };
    for (const auto& s : steps)
    {
        float step = s.step;
        void* arguments[] = { &step };
        EXPECT_EQ(s.stored, FloatOf(CallTestScript("StaticBindings", "SetFixedDeltaTime", arguments)));
    }
}

struct LoggedLine
{
    std::string message;
    std::string file;
    int line = 0;
    int mode = 0;
};
LoggedLine s_Logged;

void RecordLogLine(const char* message, int, const char* file, int line, int mode, int, int, CppLogEntryCallback)
{
    s_Logged.message = message;
    s_Logged.file = file;
    s_Logged.line = line;
    s_Logged.mode = mode;
}

TEST(DebugBindings, ScriptLinesNameTheScriptsOwnPlaceAndCarryTheScriptModeOfTheirType)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        int type;
        int mode;
    } cases[] = { { 3, 1024 | 0x4000 }, { 2, 512 | 0x4000 }, { 0, 256 | 0x4000 }, { 1, 0x200000 | 0x4000 } };
    RegisterLogToConsole(&RecordLogLine);
    for (const auto& c : cases)
    {
        ConsoleCapture console;
        int type = c.type;
        void* arguments[] = { &type, MonoStringNew("from script") };
        s_Logged = LoggedLine();
        const std::string scriptPlace = CallTestScriptForString("StaticBindings", "Log", arguments);
        EXPECT_EQ(c.mode, s_Logged.mode) << c.type;
        EXPECT_EQ(scriptPlace, s_Logged.file + ":" + std::to_string(s_Logged.line)) << c.type;
        EXPECT_NE(std::string::npos, s_Logged.file.find("CoreBindings.cs")) << s_Logged.file;
        EXPECT_NE(std::string::npos, s_Logged.message.find("from script"));
        EXPECT_EQ(std::string::npos, console.Get().find("Bindings.gen")) << console.Get();
    }
    UnregisterLogToConsole(&RecordLogLine);
}

TEST(PlayerPrefsBindings, ValuesAreSetReadAndDeletedInMemory)
{
    ASSERT_TRUE(MonoStarted());
    void* arguments[] = { MonoStringNew("binding test key") };
    EXPECT_EQ("7,True|-1,none", CallTestScriptForString("StaticBindings", "Prefs", arguments));
}
} // namespace
