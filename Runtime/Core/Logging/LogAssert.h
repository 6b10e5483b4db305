#pragma once

#include "Runtime/Core/ExportMacros.h"

#include <cstdarg>

// The engine's single log entry. Every error, warning, assertion and log line goes through
// DebugStringToFile; it reaches the log callbacks, the clean handlers, the console and the console
// hook, in that order.
struct CppLogEntry;
typedef void (*CppLogEntryCallback)(const CppLogEntry& entry);

// What handlers receive; the numbers are part of the interface with managed code.
enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4,
    // Plain console output that is not a log entry (printf_console).
    kLogTypeConsole = 5
};

// Mode bits passed by the callers. Only their grouping into log types is interpreted; all bits
// reach the console hook unchanged.
enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeWarning = 0x200,
    kLogModeScriptingError = 0x11,
    kLogModeFatalError = 0x8011,
    kLogModeScriptingException = 0x20104
};

// The log type the log callbacks and clean handlers see, and the one the console prints with.
LogType LogTypeForCallbacks(int mode);
LogType LogTypeForConsole(int mode);

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode, int instanceID = 0,
    int identifier = 0, CppLogEntryCallback callback = nullptr);

// The same for any string type with c_str() (the engine string among them).
template<typename StringType>
inline auto DebugStringToFile(const StringType& message, int errorNum, const char* file, int line, int mode,
    int instanceID = 0, int identifier = 0, CppLogEntryCallback callback = nullptr) -> decltype(message.c_str(), void())
{
    DebugStringToFile(message.c_str(), errorNum, file, line, mode, instanceID, identifier, callback);
}

// Delivery once the stack traces are known. A null stripped stack trace (rather than an empty one)
// makes the console print the one-line layout.
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* stackTrace,
    const char* strippedStackTrace, int errorNum, const char* file, int line, int mode, int instanceID, int identifier,
    CppLogEntryCallback callback);

// Formats the message (through a 10,240-byte buffer) and logs it with error number 0.
void DebugStringToFileFormatted(int mode, const char* file, int line, int instanceID, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// Plain console output, printed as log type 5.
VELTO_EXPORT_C void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Console output printed as a log message (log type 3).
VELTO_EXPORT_C void printf_console_log(const char* format, va_list arguments);
// Logs the condition text as an assertion; the third text is not used.
VELTO_EXPORT_C void __msl_assertion_failed(const char* condition, const char* file, const char* unused, int line);

// The console print itself: the log-entry handler may swallow the line.
void printf_consolev(int logType, const char* format, va_list arguments);

#define ErrorString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError)
#define WarningString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeAssert)
#define Assert(condition)                                                                                              \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            AssertString("Assertion failed on expression: '" #condition "'");                                          \
    } while (0)

// printf-style forms of the above.
#define ErrorStringMsg(...) DebugStringToFileFormatted(kLogModeScriptingError, __FILE__, __LINE__, 0, __VA_ARGS__)
#define WarningStringMsg(...) DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, 0, __VA_ARGS__)
#define LogStringMsg(...) DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, 0, __VA_ARGS__)
#define AssertMsg(condition, ...)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
            DebugStringToFileFormatted(kLogModeAssert, __FILE__, __LINE__, 0, __VA_ARGS__);                            \
    } while (0)
