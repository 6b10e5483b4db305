#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct ReceivedLog
{
    std::string message;
    std::string stackTrace;
    int logType;
    bool mainThread;
};
std::vector<ReceivedLog> g_Received;
std::vector<std::string> g_CleanTexts;
std::vector<int> g_ConsoleTypes;

void RecordLog(const char* message, const char* stackTrace, int logType, bool mainThread)
{
    g_Received.push_back({ message, stackTrace, logType, mainThread });
}

std::atomic<int> g_CountedLogs(0);
void CountLog(const char*, const char*, int, bool)
{
    g_CountedLogs.fetch_add(1, std::memory_order_relaxed);
}

void RecordAndLogAgain(const char* message, const char* stackTrace, int logType, bool mainThread)
{
    RecordLog(message, stackTrace, logType, mainThread);
    DebugStringToFile("again", 0, "b", 6, kLogModeError);
}

std::string FormatArguments(const char* format, va_list arguments)
{
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    return buffer;
}

bool RecordClean(int, const char* format, va_list arguments)
{
    g_CleanTexts.push_back(FormatArguments(format, arguments));
    return true;
}

bool RecordConsoleType(int logType, const char*, va_list)
{
    g_ConsoleTypes.push_back(logType);
    return true;
}

bool SwallowConsoleLine(int, const char*, va_list)
{
    return false;
}

class LogAssertTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Received.clear();
        g_CleanTexts.clear();
        g_ConsoleTypes.clear();
        m_SavedMainThread = Thread::mainThreadId;
        Thread::mainThreadId = Thread::GetCurrentThreadID();
    }
    void TearDown() override
    {
        GlobalCallbacks::Get().logMessageReceived.Unregister(RecordLog);
        GlobalCallbacks::Get().logMessageReceived.Unregister(RecordAndLogAgain);
        GlobalCallbacks::Get().logMessageReceived.Unregister(CountLog);
        RemoveCleanLogEntryHandler(RecordClean);
        SetLogEntryHandler(nullptr);
        RegisterLogPreprocessor(nullptr);
        RegisterLogToConsole(nullptr);
        Thread::mainThreadId = m_SavedMainThread;
    }
    ConsoleCapture m_Console;
    Thread::ThreadID m_SavedMainThread;
};
} // namespace

TEST_F(LogAssertTest, ConsoleLayoutDependsOnErrorNumberAndLineBreaks)
{
    struct Case
    {
        int errorNum;
        const char* strippedStackTrace;
        const char* expected;
    };
    const Case cases[] = {
        // Entries from DebugStringToFile always carry a (possibly empty) stripped stack trace.
        { 0, "", "m\n \n(Filename: a Line: 5)\n\n" },
        { 7, "", "m\n \n(Error: 7 Filename: a Line: 5)\n\n" },
        { 0, "at x", "m\nat x \n(Filename: a Line: 5)\n\n" },
        // No stripped stack trace at all and a one-line message: the one-line layout.
        { 0, nullptr, "m (Filename: a Line: 5)\n" },
        { 7, nullptr, "m (Error: 7 Filename: a Line: 5)\n" },
    };
    for (const Case& c : cases)
    {
        m_Console.Clear();
        DebugStringToFilePostprocessedStacktrace(
            "m", "", c.strippedStackTrace, c.errorNum, "a", 5, kLogModeError, 0, 0, nullptr);
        EXPECT_EQ(c.expected, m_Console.Get());
    }

    m_Console.Clear();
    DebugStringToFile("m", 0, "a", 5, 0x1, 0, 0, nullptr);
    EXPECT_EQ("m\n \n(Filename: a Line: 5)\n\n", m_Console.Get());
    m_Console.Clear();
    DebugStringToFile("m", 7, "a", 5, 0x1, 0, 0, nullptr);
    EXPECT_EQ("m\n \n(Error: 7 Filename: a Line: 5)\n\n", m_Console.Get());
}

TEST_F(LogAssertTest, CallbacksReceiveMessageEmptyStackTraceAndType)
{
    GlobalCallbacks::Get().logMessageReceived.Register(RecordLog);
    DebugStringToFile("m", 0, "a", 5, 0x1, 0, 0, nullptr);
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("m", g_Received[0].message);
    EXPECT_EQ("", g_Received[0].stackTrace);
    EXPECT_EQ(kLogTypeError, g_Received[0].logType);
    EXPECT_TRUE(g_Received[0].mainThread);

    std::thread([] { DebugStringToFile("other", 0, "a", 5, kLogModeLog); }).join();
    ASSERT_EQ(2u, g_Received.size());
    EXPECT_EQ("other", g_Received[1].message);
    EXPECT_FALSE(g_Received[1].mainThread);
}

// Every thread logs through the same callbacks and console: each message reaches each callback
// once and the console once, however many threads log at the same time.
TEST_F(LogAssertTest, MessagesFromFourThreadsReachTheCallbackAndTheConsoleOnceEach)
{
    constexpr int kThreads = 4;
    constexpr int kMessages = 500;
    GlobalCallbacks::Get().logMessageReceived.Register(CountLog);
    g_CountedLogs = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < kMessages; ++i)
                    DebugStringToFile("stress", 0, "a", 5, kLogModeLog);
            });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(kThreads * kMessages, g_CountedLogs.load());
    const std::string console = m_Console.Get();
    size_t lines = 0;
    for (size_t at = console.find("stress\n"); at != std::string::npos; at = console.find("stress\n", at + 1))
        ++lines;
    EXPECT_EQ(size_t(kThreads * kMessages), lines);
}

TEST_F(LogAssertTest, ModeBitsMapToCallbackAndConsoleTypes)
{
    struct Case
    {
        int mode;
        int callbackType;
        int consoleType;
    };
    const Case cases[] = {
        { 0x1, kLogTypeError, kLogTypeError },
        { 0x2, kLogTypeAssert, kLogTypeAssert },
        { 0x4, kLogTypeLog, kLogTypeLog },
        { 0x200, kLogTypeWarning, kLogTypeWarning },
        { 0x11, kLogTypeError, kLogTypeError },
        { 0x8011, kLogTypeError, kLogTypeError },
        { 0x20104, kLogTypeException, kLogTypeLog },
        { 0, kLogTypeLog, kLogTypeError },
        { 0x44, kLogTypeError, kLogTypeLog },
        { 0x804, kLogTypeError, kLogTypeLog },
        { 0x40200, kLogTypeWarning, kLogTypeWarning },
    };
    GlobalCallbacks::Get().logMessageReceived.Register(RecordLog);
    SetLogEntryHandler(RecordConsoleType);
    for (const Case& c : cases)
    {
        g_Received.clear();
        g_ConsoleTypes.clear();
        DebugStringToFile("m", 0, "a", 5, c.mode);
        ASSERT_EQ(1u, g_Received.size());
        ASSERT_EQ(1u, g_ConsoleTypes.size());
        EXPECT_EQ(c.callbackType, g_Received[0].logType) << std::hex << c.mode;
        EXPECT_EQ(c.consoleType, g_ConsoleTypes[0]) << std::hex << c.mode;
    }
}

TEST_F(LogAssertTest, LoggingFromACallbackIsDropped)
{
    GlobalCallbacks::Get().logMessageReceived.Register(RecordAndLogAgain);
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("m", g_Received[0].message);
    EXPECT_EQ("m\n \n(Filename: a Line: 5)\n\n", m_Console.Get());

    // The flag is released afterwards: the next message is delivered again.
    DebugStringToFile("n", 0, "a", 5, kLogModeError);
    EXPECT_EQ(2u, g_Received.size());
}

TEST_F(LogAssertTest, CleanHandlersReceiveMessageAndErrorNumber)
{
    AddCleanLogEntryHandler(RecordClean);
    AddCleanLogEntryHandler(RecordClean);
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    DebugStringToFile("m", 7, "a", 5, kLogModeError);
    EXPECT_EQ((std::vector<std::string> { "m\n\n", "m\n\n", "m (Error: 7)\n\n", "m (Error: 7)\n\n" }), g_CleanTexts);

    RemoveCleanLogEntryHandler(RecordClean);
    g_CleanTexts.clear();
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    EXPECT_TRUE(g_CleanTexts.empty());
}

TEST_F(LogAssertTest, LogEntryHandlerCanSwallowConsoleLines)
{
    SetLogEntryHandler(SwallowConsoleLine);
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    printf_console("plain %d\n", 1);
    EXPECT_EQ("", m_Console.Get());

    SetLogEntryHandler(RecordConsoleType);
    printf_console("plain %d\n", 1);
    EXPECT_EQ("plain 1\n", m_Console.Get());
    EXPECT_EQ(std::vector<int> { kLogTypeConsole }, g_ConsoleTypes);
}

namespace
{
std::string g_HookText;
int g_HookMode = 0;
int g_HookInstanceID = 0;
int g_HookIdentifier = 0;
void RecordHook(const char* text, int, const char*, int, int mode, int instanceID, int identifier, CppLogEntryCallback)
{
    g_HookText = text;
    g_HookMode = mode;
    g_HookInstanceID = instanceID;
    g_HookIdentifier = identifier;
}
void OtherHook(const char*, int, const char*, int, int, int, int, CppLogEntryCallback) { }

void AddStackTraces(
    VeltoStr& message, VeltoStr& stackTrace, VeltoStr& strippedStackTrace, int, VeltoStr& file, int* line, int, int)
{
    message = "changed";
    stackTrace = "full trace";
    strippedStackTrace = "short";
    file = "moved.cpp";
    *line = 9;
}
} // namespace

TEST_F(LogAssertTest, PreprocessorFillsTracesAndMovesTheLocation)
{
    RegisterLogPreprocessor(AddStackTraces);
    RegisterLogToConsole(RecordHook);
    GlobalCallbacks::Get().logMessageReceived.Register(RecordLog);
    DebugStringToFile("m", 0, "a", 5, 0x40001, 12, 34);

    // The caller's message stays; only traces, file and line come from the preprocessor.
    EXPECT_EQ("m\nshort \n(Filename: moved.cpp Line: 9)\n\n", m_Console.Get());
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("m", g_Received[0].message);
    EXPECT_EQ("full trace", g_Received[0].stackTrace);
    EXPECT_EQ("m\nfull trace", g_HookText);
    EXPECT_EQ(0x40001, g_HookMode);
    EXPECT_EQ(12, g_HookInstanceID);
    EXPECT_EQ(34, g_HookIdentifier);

    // Only the registered hook itself clears the slot.
    UnregisterLogToConsole(OtherHook);
    g_HookText.clear();
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    EXPECT_EQ("m\nfull trace", g_HookText);
    UnregisterLogToConsole(RecordHook);
    g_HookText.clear();
    DebugStringToFile("m", 0, "a", 5, kLogModeError);
    EXPECT_EQ("", g_HookText);
}

TEST_F(LogAssertTest, LongMessagesReachTheConsoleWhole)
{
    const VeltoStr message(5000, 'x');
    DebugStringToFile(message, 0, "a", 5, kLogModeLog);
    EXPECT_EQ(std::string(message.c_str()) + "\n \n(Filename: a Line: 5)\n\n", m_Console.Get());
}

TEST_F(LogAssertTest, ExportedEntriesLogAsAssertionAndLogMessage)
{
    GlobalCallbacks::Get().logMessageReceived.Register(RecordLog);
    __msl_assertion_failed("x > 0", "f.cpp", "unused", 3);
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ(kLogTypeAssert, g_Received[0].logType);
    EXPECT_EQ("x > 0\n \n(Filename: f.cpp Line: 3)\n\n", m_Console.Get());

    SetLogEntryHandler(RecordConsoleType);
    m_Console.Clear();
    ErrorStringMsg("value %d", 42);
    EXPECT_EQ(0u, m_Console.Get().find("value 42\n \n(Filename: "));
    EXPECT_EQ(std::vector<int> { kLogTypeError }, g_ConsoleTypes);
}

TEST_F(LogAssertTest, OpeningAConsoleFileIsReportedAsUnsupported)
{
    GlobalCallbacks::Get().logMessageReceived.Register(RecordLog);
    DeveloperConsole_OpenConsoleFile();
    ASSERT_EQ(1u, g_Received.size());
    EXPECT_EQ("Opening Console File is not supported on this platform.", g_Received[0].message);
    EXPECT_EQ(kLogTypeError, g_Received[0].logType);
}
