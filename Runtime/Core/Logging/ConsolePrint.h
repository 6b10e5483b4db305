#pragma once

#include <cstdarg>
#include <cstddef>

// The platform's console print: all console and log output ends here. Prints the formatted text to
// standard output and flushes it, or hands the text to the output hook when one is set.
extern "C" int zq_vprintf(const char* format, va_list arguments);

// Receives each console text instead of standard output (tests capture the console through it).
typedef void (*ConsoleOutputHook)(const char* text, size_t length);

// Null restores printing to standard output. Returns the hook that was set before.
ConsoleOutputHook SetConsoleOutputHook(ConsoleOutputHook hook);
