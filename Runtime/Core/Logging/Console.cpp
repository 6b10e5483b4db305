#include "Runtime/Core/Logging/Console.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// A redirection of standard output would save these; none is ever made in this player.
static int s_SavedStdoutDescriptor = -1;
static fpos_t s_SavedStdoutPosition;

FILE* OpenConsole()
{
    // Every thread that logs asks for it; the first use sets it up, once.
    static FILE* const s_ConsoleFile = stdout;
    return s_ConsoleFile;
}

void ResetStdout()
{
    fflush(stdout);
    if (s_SavedStdoutDescriptor >= 0)
    {
        dup2(s_SavedStdoutDescriptor, fileno(stdout));
        close(s_SavedStdoutDescriptor);
        s_SavedStdoutDescriptor = -1;
        fsetpos(stdout, &s_SavedStdoutPosition);
    }
    clearerr(stdout);
}

void DeveloperConsole_OpenConsoleFile()
{
    DebugStringToFile("Opening Console File is not supported on this platform.", 0, __FILE__, __LINE__, kLogModeError);
}

void DumpCallstackConsole(const char*, const char*, int) { }

static bool IsLineBreak(char character)
{
    return character == '\r' || character == '\n';
}

void DebugTextLineByLine(const char* text, int maximumLineLength)
{
    if (text == nullptr)
        return;
    const size_t maximum = maximumLineLength < 0 ? static_cast<size_t>(kDefaultDebugTextLineLength)
                                                 : static_cast<size_t>(maximumLineLength);
    if (maximum == 0)
        return;
    while (IsLineBreak(*text))
        ++text;
    char piece[kDefaultDebugTextLineLength + 1];
    char* largePiece = nullptr;
    char* buffer = piece;
    if (maximum > kDefaultDebugTextLineLength)
    {
        largePiece = static_cast<char*>(VELTO_MALLOC_NULL(kMemLog, maximum + 1));
        if (largePiece == nullptr)
            return;
        buffer = largePiece;
    }
    while (*text != '\0')
    {
        size_t length = 0;
        while (length < maximum && text[length] != '\0' && !IsLineBreak(text[length]))
            ++length;
        memcpy(buffer, text, length);
        buffer[length] = '\0';
        printf_console("%s\n", buffer);
        text += length;
        // A piece cut at the maximum leaves the rest of its line as the next piece.
        while (IsLineBreak(*text))
            ++text;
    }
    if (largePiece != nullptr)
        VELTO_FREE(kMemLog, largePiece);
}

VeltoStr GetStringFromEnv(const char* name)
{
    const char* value = getenv(name);
    return value != nullptr ? VeltoStr(value) : VeltoStr();
}

VeltoStr GetCustomLogFile()
{
    return GetStringFromEnv("VELTO_LOG_FILE");
}

VeltoStr GetCleanedLogFile()
{
    return GetStringFromEnv("VELTO_CLEANED_LOG_FILE");
}

// The tracer of this process as the kernel reports it; a debugger that attached shows up there
// whatever the ptrace restrictions of the system.
bool IsDebuggerPresent()
{
    FILE* status = fopen("/proc/self/status", "r");
    if (status == nullptr)
        return false;
    char line[256];
    bool traced = false;
    while (fgets(line, sizeof(line), status) != nullptr)
    {
        if (strncmp(line, "TracerPid:", 10) == 0)
        {
            traced = atoi(line + 10) != 0;
            break;
        }
    }
    fclose(status);
    return traced;
}
