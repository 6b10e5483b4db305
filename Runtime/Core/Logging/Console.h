#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdio>

// The console file: standard output, opened on first use. Null when it cannot be opened.
FILE* OpenConsole();
// Undoes a redirection of standard output (which this player never makes) and clears its error state.
void ResetStdout();
// Not supported here: logs an error and does nothing else.
void DeveloperConsole_OpenConsoleFile();
// No call stacks are printed on this platform.
void DumpCallstackConsole(const char* prefix, const char* file, int line);

enum
{
    kDefaultDebugTextLineLength = 1023
};
// Prints a multi-line text one line at a time, splitting lines longer than the maximum
// (-1 for the default).
void DebugTextLineByLine(const char* text, int maximumLineLength = -1);

// The variable's value, empty when it is unset or empty.
VeltoStr GetStringFromEnv(const char* name);
// Read for completeness; nothing in this player acts on them.
VeltoStr GetCustomLogFile();
VeltoStr GetCleanedLogFile();

// Whether a debugger is tracing this process.
bool IsDebuggerPresent();
