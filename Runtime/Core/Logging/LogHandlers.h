#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

// Optional slots around the log pipeline. All are process-wide and empty at start; they are changed
// only on the main thread (start-up, clean-up), so they carry no lock.

// May fill both stack traces and change file and line before delivery.
typedef void (*LogPreprocessor)(VeltoStr& message, VeltoStr& stackTrace, VeltoStr& strippedStackTrace, int errorNum,
    VeltoStr& file, int* line, int mode, int instanceID);
// Receives every log entry as (log type, format, arguments); the result is ignored.
typedef bool (*CleanLogEntryHandler)(int logType, const char* format, va_list arguments);
// Sees every console line first; returning false swallows it.
typedef bool (*LogEntryHandler)(int logType, const char* format, va_list arguments);
// Receives the message with its full stack trace and everything the caller passed.
typedef void (*LogToConsoleHook)(const char* messageWithStackTrace, int errorNum, const char* file, int line, int mode,
    int instanceID, int identifier, CppLogEntryCallback callback);
typedef void (*RemoveErrorsWithIdentifierHook)(int identifier);
typedef void (*ShowErrorWithModeHook)(int mode);

// Null clears the preprocessor.
void RegisterLogPreprocessor(LogPreprocessor preprocessor);

void AddCleanLogEntryHandler(CleanLogEntryHandler handler);
// Removes every copy of the handler.
void RemoveCleanLogEntryHandler(CleanLogEntryHandler handler);
// Hands the formatted arguments to every clean handler, each with its own copy of the arguments.
void CleanLogHandler(int logType, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Prints through the console print and flushes the cleaned log file.
bool DefaultCleanLogHandlerv(int logType, const char* format, va_list arguments);
void InitializeCleanedLogFile(FILE* file);

void SetLogEntryHandler(LogEntryHandler handler);

void RegisterLogToConsole(LogToConsoleHook hook);
// Clears the hook only when it is the one given.
void UnregisterLogToConsole(LogToConsoleHook hook);

void RegisterRemoveImportErrorFromConsole(RemoveErrorsWithIdentifierHook hook);
void RemoveErrorWithIdentifierFromConsole(int identifier);
void RegisterShowErrorWithMode(ShowErrorWithModeHook hook);
void ShowErrorWithMode(int mode);

// Always empty in this player.
VeltoStr GetConsoleLogPath();

// Frees the clean-handler list and empties the console log path; the last step of the runtime
// clean-up before the memory manager goes.
void ReleaseLogHandlers();
