#include "Runtime/Files/Archive/ArchiveLog.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdarg>
#include <cstdio>

void ArchiveLogErrorAt(const char* file, int line, const char* format, ...)
{
    char message[2048];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    DebugStringToFile(message, 0, file, line, kLogModeError);
}
