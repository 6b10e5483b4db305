#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Shaders/ShaderErrors.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct LoggedEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
    int instanceID;
    int identifier;
};
std::vector<LoggedEntry> s_Logged;

void RecordLogEntry(
    const char* message, int, const char* file, int line, int mode, int instanceID, int identifier, CppLogEntryCallback)
{
    std::string text(message);
    // The console's line feed is not part of the message.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    s_Logged.push_back(LoggedEntry { text, file != nullptr ? file : "", line, mode, instanceID, identifier });
}

class ShaderErrorsLogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Logged.clear();
        RegisterLogToConsole(&RecordLogEntry);
    }
    void TearDown() override
    {
        UnregisterLogToConsole(&RecordLogEntry);
        s_Logged.clear();
    }
    ConsoleCapture m_Console;
};

ShaderErrors::ShaderError MakeError(const char* message, const char* file, int line, bool warning)
{
    ShaderErrors::ShaderError error;
    error.message = message;
    error.file = file;
    error.line = line;
    error.warning = warning;
    return error;
}
} // namespace

TEST(ShaderErrors, EqualProblemsAreKeptOnceAndErrorsSortBeforeWarnings)
{
    ShaderErrors errors;
    errors.AddShaderError("msg", 3, false);
    errors.AddShaderError("msg", 3, false, true);
    EXPECT_EQ(1u, errors.GetErrors().size());
    errors.AddShaderError("same text", 1, true);
    errors.AddShaderError("same text", 1, false);
    errors.AddShaderError(MakeError("in a file", "A.shader", 2, false));
    errors.AddShaderError(MakeError("in a file", "A.shader", 1, false));
    errors.AddShaderError("link failed", 9, false, true);
    std::vector<std::string> order;
    for (const ShaderErrors::ShaderError& error : errors.GetErrors())
        order.push_back(
            std::string(error.message.c_str()) + (error.warning ? "!" : "") + ":" + std::to_string(error.line));
    const std::vector<std::string> expected
        = { "same text:1", "msg:3", "link failed:9", "in a file:1", "in a file:2", "same text!:1" };
    EXPECT_EQ(expected, order);
    EXPECT_TRUE(errors.HasErrors());

    errors.ClearNonProgramErrors();
    ASSERT_EQ(1u, errors.GetErrors().size());
    EXPECT_EQ(VeltoStr("link failed"), errors.GetErrors().begin()->message);

    ShaderErrors warnings;
    warnings.AddShaderError("w", 0, true);
    EXPECT_FALSE(warnings.HasErrors());
}

TEST_F(ShaderErrorsLogTest, EntriesLogInOrderWithTheirLocationAndMode)
{
    ShaderErrors errors;
    errors.AddShaderError("careful", 4, true);
    errors.AddShaderError("msg", 12, false);
    errors.AddShaderError("no line", 0, false);
    ShaderErrors::ShaderError detailed = MakeError("bad program", "Inc.cginc", 7, false);
    detailed.messageDetails = "the compiler said no";
    errors.AddShaderError(detailed);
    errors.LogErrors("X", "Assets/X.shader", nullptr, 42);

    ASSERT_EQ(4u, s_Logged.size());
    EXPECT_EQ("Shader error in 'X': no line", s_Logged[0].message);
    EXPECT_EQ("Assets/X.shader", s_Logged[0].file);
    EXPECT_EQ("Shader error in 'X': msg at line 12", s_Logged[1].message);
    EXPECT_EQ(0x40044, s_Logged[1].mode);
    EXPECT_EQ(12, s_Logged[1].line);
    EXPECT_EQ(42, s_Logged[1].instanceID);
    EXPECT_EQ(42, s_Logged[1].identifier);
    EXPECT_EQ("Shader error in 'X': bad program at Inc.cginc(7)\n\nthe compiler said no", s_Logged[2].message);
    EXPECT_EQ("Inc.cginc", s_Logged[2].file);
    // The warning comes last and keeps reporting under the file named before it.
    EXPECT_EQ("Shader warning in 'X': careful at line 4", s_Logged[3].message);
    EXPECT_EQ(0x40084, s_Logged[3].mode);
    EXPECT_EQ("Inc.cginc", s_Logged[3].file);
}
