#pragma once

// The engine's single log entry. Mode bits select the log type: 0x1 error, 0x2 assertion,
// 0x4 log message, 0x200 warning; 0x11 from the inline error helpers, 0x8011 for fatal errors.
struct CppLogEntry;
typedef void (*CppLogEntryCallback)(const CppLogEntry& entry);

enum LogMode
{
    kLogModeError = 0x1,
    kLogModeAssert = 0x2,
    kLogModeLog = 0x4,
    kLogModeFatal = 0x10,
    kLogModeWarning = 0x200,
    kLogModeScriptingError = 0x11,
    kLogModeFatalError = 0x8011
};

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int instanceID = 0, int identifier = 0, CppLogEntryCallback callback = nullptr);

extern "C" void printf_console(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define ErrorString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeScriptingError)
#define WarningString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeWarning)
#define LogString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeLog)
#define AssertString(message) DebugStringToFile(message, 0, __FILE__, __LINE__, kLogModeAssert)
#define Assert(condition) do { if (!(condition)) AssertString("Assertion failed on expression: '" #condition "'"); } while (0)
