#include "Runtime/Core/Logging/LogAssert.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Threads/Thread.h"

#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <vector>

namespace
{
typedef std::vector<CleanLogEntryHandler, stl_allocator<CleanLogEntryHandler, kMemLog>> CleanLogHandlerList;

LogPreprocessor s_LogPreprocessor = nullptr;
CleanLogHandlerList* s_CleanLogHandlers = nullptr;
LogEntryHandler s_LogEntryHandler = nullptr;
LogToConsoleHook s_LogToConsoleHook = nullptr;
RemoveErrorsWithIdentifierHook s_RemoveErrorsHook = nullptr;
ShowErrorWithModeHook s_ShowErrorWithModeHook = nullptr;
FILE* s_CleanedLogFile = nullptr;
// Where a console log file would be written; none in this player.
VeltoStr s_ConsoleLogPath;

// A message logged from inside a log callback, handler or hook on the same thread is dropped. The
// flag lives on a thread key (no destructor: it only ever holds a marker value).
pthread_key_t s_ReentranceKey;
pthread_once_t s_ReentranceKeyOnce = PTHREAD_ONCE_INIT;

void CreateReentranceKey()
{
    pthread_key_create(&s_ReentranceKey, nullptr);
}

// Created at static initialisation, and on first use should a static constructor log earlier.
struct ReentranceKeyCreator
{
    ReentranceKeyCreator() { pthread_once(&s_ReentranceKeyOnce, CreateReentranceKey); }
} s_ReentranceKeyCreator;

bool EnterLogging()
{
    pthread_once(&s_ReentranceKeyOnce, CreateReentranceKey);
    if (pthread_getspecific(s_ReentranceKey) != nullptr)
        return false;
    pthread_setspecific(s_ReentranceKey, reinterpret_cast<void*>(1));
    return true;
}

void LeaveLogging()
{
    pthread_setspecific(s_ReentranceKey, nullptr);
}

// The message with a line break and a stack trace after it; small texts stay on the stack.
class JoinedLogText
{
public:
    JoinedLogText(const char* message, const char* trace)
    {
        const size_t messageLength = strlen(message);
        const size_t traceLength = strlen(trace);
        const size_t size = messageLength + 1 + traceLength + 1;
        char* out = m_Stack;
        if (size > sizeof(m_Stack))
        {
            m_Heap = static_cast<char*>(VELTO_MALLOC_NULL(kMemLog, size));
            if (m_Heap == nullptr)
            {
                // Out of memory: the message alone still reaches the console.
                m_Text = message;
                return;
            }
            out = m_Heap;
        }
        m_Text = out;
        memcpy(out, message, messageLength);
        out[messageLength] = '\n';
        memcpy(out + messageLength + 1, trace, traceLength);
        out[size - 1] = '\0';
    }
    ~JoinedLogText()
    {
        if (m_Heap != nullptr)
            VELTO_FREE(kMemLog, m_Heap);
    }
    const char* Get() const { return m_Text; }

    JoinedLogText(const JoinedLogText&) = delete;
    JoinedLogText& operator=(const JoinedLogText&) = delete;

private:
    const char* m_Text = nullptr;
    char* m_Heap = nullptr;
    char m_Stack[1024];
};

void PrintConsoleWithType(int logType, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintConsoleWithType(int logType, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printf_consolev(logType, format, arguments);
    va_end(arguments);
}
} // namespace

LogType LogTypeForCallbacks(int mode)
{
    if (mode & 0x20000)
        return kLogTypeException;
    if (mode & 0x102951)
        return kLogTypeError;
    if (mode & 0x200002)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

LogType LogTypeForConsole(int mode)
{
    if (mode & 0x404)
        return kLogTypeLog;
    if (mode & 0x280)
        return kLogTypeWarning;
    if (mode & 0x200002)
        return kLogTypeAssert;
    return kLogTypeError;
}

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int instanceID,
    int identifier, CppLogEntryCallback callback)
{
    if (message == nullptr)
        message = "";
    if (file == nullptr)
        file = "";
    if (s_LogPreprocessor == nullptr)
    {
        DebugStringToFilePostprocessedStacktrace(
            message, "", "", errorNum, file, line, mode, instanceID, identifier, callback);
        return;
    }
    VeltoStr messageCopy(message);
    VeltoStr stackTrace;
    VeltoStr strippedStackTrace;
    VeltoStr fileString(file);
    s_LogPreprocessor(messageCopy, stackTrace, strippedStackTrace, errorNum, fileString, &line, mode, instanceID);
    DebugStringToFilePostprocessedStacktrace(message, stackTrace.c_str(), strippedStackTrace.c_str(), errorNum,
        fileString.c_str(), line, mode, instanceID, identifier, callback);
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char* stackTrace,
    const char* strippedStackTrace, int errorNum, const char* file, int line, int mode, int instanceID, int identifier,
    CppLogEntryCallback callback)
{
    const int callbackLogType = LogTypeForCallbacks(mode);
    if (!EnterLogging())
        return;
    if (message == nullptr)
        message = "";
    if (stackTrace == nullptr)
        stackTrace = "";
    if (file == nullptr)
        file = "";

    GlobalCallbacks::Get().logMessageReceived.Invoke(
        message, stackTrace, callbackLogType, Thread::CurrentThreadIsMainThread());

    if (errorNum != 0)
        CleanLogHandler(callbackLogType, "%s (Error: %d)\n\n", message, errorNum);
    else
        CleanLogHandler(callbackLogType, "%s\n\n", message);

    {
        // A given stripped trace (even an empty one, as every entry through DebugStringToFile has)
        // follows the message on a line of its own, so those entries print in the two-line layout:
        // the message, a line holding one blank, the file and line, an empty line.
        const bool hasTrace = strippedStackTrace != nullptr;
        JoinedLogText consoleText(message, hasTrace ? strippedStackTrace : "");
        const char* text = hasTrace ? consoleText.Get() : message;
        const bool twoLines = strchr(text, '\n') != nullptr;
        const int consoleLogType = LogTypeForConsole(mode);
        if (errorNum == 0)
        {
            if (twoLines)
                PrintConsoleWithType(consoleLogType, "%s \n(Filename: %s Line: %i)\n\n", text, file, line);
            else
                PrintConsoleWithType(consoleLogType, "%s (Filename: %s Line: %i)\n", text, file, line);
        }
        else
        {
            if (twoLines)
                PrintConsoleWithType(
                    consoleLogType, "%s \n(Error: %i Filename: %s Line: %i)\n\n", text, errorNum, file, line);
            else
                PrintConsoleWithType(
                    consoleLogType, "%s (Error: %i Filename: %s Line: %i)\n", text, errorNum, file, line);
        }
    }

    if (s_LogToConsoleHook != nullptr)
    {
        JoinedLogText hookText(message, stackTrace);
        s_LogToConsoleHook(hookText.Get(), errorNum, file, line, mode, instanceID, identifier, callback);
    }

    LeaveLogging();
}

void DebugStringToFileFormatted(int mode, const char* file, int line, int instanceID, const char* format, ...)
{
    enum
    {
        kLogFormatBufferSize = 10240
    };
    char* buffer = static_cast<char*>(VELTO_MALLOC_NULL(kMemLog, kLogFormatBufferSize));
    if (buffer == nullptr)
    {
        DebugStringToFile(format, 0, file, line, mode, instanceID);
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(buffer, kLogFormatBufferSize, format, arguments);
    va_end(arguments);
    DebugStringToFile(buffer, 0, file, line, mode, instanceID);
    VELTO_FREE(kMemLog, buffer);
}

void printf_consolev(int logType, const char* format, va_list arguments)
{
    if (s_LogEntryHandler != nullptr)
    {
        va_list handlerArguments;
        va_copy(handlerArguments, arguments);
        const bool keep = s_LogEntryHandler(logType, format, handlerArguments);
        va_end(handlerArguments);
        if (!keep)
            return;
    }
    FILE* console = OpenConsole();
    if (console == nullptr)
        return;
    zq_vprintf(format, arguments);
    fflush(console);
}

extern "C" void printf_console(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    printf_consolev(kLogTypeConsole, format, arguments);
    va_end(arguments);
}

extern "C" void printf_console_log(const char* format, va_list arguments)
{
    printf_consolev(kLogTypeLog, format, arguments);
}

extern "C" void __msl_assertion_failed(const char* condition, const char* file, const char*, int line)
{
    DebugStringToFile(condition, 0, file, line, kLogModeAssert, 0, 0, nullptr);
}

void RegisterLogPreprocessor(LogPreprocessor preprocessor)
{
    s_LogPreprocessor = preprocessor;
}

void AddCleanLogEntryHandler(CleanLogEntryHandler handler)
{
    if (s_CleanLogHandlers == nullptr)
        s_CleanLogHandlers = VELTO_NEW(CleanLogHandlerList, kMemLog)();
    s_CleanLogHandlers->push_back(handler);
}

void RemoveCleanLogEntryHandler(CleanLogEntryHandler handler)
{
    if (s_CleanLogHandlers == nullptr)
        return;
    CleanLogHandlerList& handlers = *s_CleanLogHandlers;
    size_t kept = 0;
    for (size_t i = 0; i < handlers.size(); ++i)
    {
        if (handlers[i] != handler)
            handlers[kept++] = handlers[i];
    }
    handlers.resize(kept);
}

void CleanLogHandler(int logType, const char* format, ...)
{
    if (s_CleanLogHandlers == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    for (size_t i = 0; i < s_CleanLogHandlers->size(); ++i)
    {
        va_list handlerArguments;
        va_copy(handlerArguments, arguments);
        (*s_CleanLogHandlers)[i](logType, format, handlerArguments);
        va_end(handlerArguments);
    }
    va_end(arguments);
}

bool DefaultCleanLogHandlerv(int, const char* format, va_list arguments)
{
    zq_vprintf(format, arguments);
    if (s_CleanedLogFile != nullptr)
        fflush(s_CleanedLogFile);
    return true;
}

void InitializeCleanedLogFile(FILE* file)
{
    s_CleanedLogFile = file;
    AddCleanLogEntryHandler(DefaultCleanLogHandlerv);
}

void SetLogEntryHandler(LogEntryHandler handler)
{
    s_LogEntryHandler = handler;
}

void RegisterLogToConsole(LogToConsoleHook hook)
{
    s_LogToConsoleHook = hook;
}

void UnregisterLogToConsole(LogToConsoleHook hook)
{
    if (s_LogToConsoleHook == hook)
        s_LogToConsoleHook = nullptr;
}

void RegisterRemoveImportErrorFromConsole(RemoveErrorsWithIdentifierHook hook)
{
    s_RemoveErrorsHook = hook;
}

void RemoveErrorWithIdentifierFromConsole(int identifier)
{
    if (s_RemoveErrorsHook != nullptr)
        s_RemoveErrorsHook(identifier);
}

void RegisterShowErrorWithMode(ShowErrorWithModeHook hook)
{
    s_ShowErrorWithModeHook = hook;
}

void ShowErrorWithMode(int mode)
{
    if (s_ShowErrorWithModeHook != nullptr)
        s_ShowErrorWithModeHook(mode);
}

VeltoStr GetConsoleLogPath()
{
    return s_ConsoleLogPath;
}

void ReleaseLogHandlers()
{
    VELTO_DELETE(s_CleanLogHandlers, kMemLog);
    VeltoStr().swap(s_ConsoleLogPath);
}
