// Minimal console logging; the full logging with callbacks and repeat suppression replaces it.
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int instanceID, int identifier, CppLogEntryCallback callback)
{
    if (errorNum != 0)
        printf_console("%s \n(Error: %i Filename: %s Line: %i)\n\n", message, errorNum, file, line);
    else
        printf_console("%s \n(Filename: %s Line: %i)\n\n", message, file, line);
}

extern "C" void printf_console(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
    fflush(stdout);
}
