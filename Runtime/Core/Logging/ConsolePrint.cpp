#include "Runtime/Core/Logging/ConsolePrint.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <atomic>
#include <cstdio>

static std::atomic<ConsoleOutputHook> s_ConsoleOutputHook { nullptr };

ConsoleOutputHook SetConsoleOutputHook(ConsoleOutputHook hook)
{
    return s_ConsoleOutputHook.exchange(hook);
}

// Formats the whole text for the hook: console lines have no length limit of their own.
static int PrintToHook(ConsoleOutputHook hook, const char* format, va_list arguments)
{
    char stackBuffer[1024];
    va_list measure;
    va_copy(measure, arguments);
    const int length = vsnprintf(stackBuffer, sizeof(stackBuffer), format, measure);
    va_end(measure);
    if (length < 0)
        return length;
    if (static_cast<size_t>(length) < sizeof(stackBuffer))
    {
        hook(stackBuffer, static_cast<size_t>(length));
        return length;
    }
    char* heapBuffer = static_cast<char*>(VELTO_MALLOC_NULL(kMemLog, static_cast<size_t>(length) + 1));
    if (heapBuffer == nullptr)
        return -1;
    vsnprintf(heapBuffer, static_cast<size_t>(length) + 1, format, arguments);
    hook(heapBuffer, static_cast<size_t>(length));
    VELTO_FREE(kMemLog, heapBuffer);
    return length;
}

extern "C" int zq_vprintf(const char* format, va_list arguments)
{
    ConsoleOutputHook hook = s_ConsoleOutputHook.load();
    if (hook != nullptr)
        return PrintToHook(hook, format, arguments);
    const int result = vprintf(format, arguments);
    fflush(stdout);
    return result;
}
