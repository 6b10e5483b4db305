// The memory, print and exit hooks of the managed runtime's support library.
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/RuntimeLibraryImports.h"

#include <mono/metadata/environment.h>
#include <mono/utils/mono-logger.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<void* (*)(size_t)> s_Allocate { &malloc };
std::atomic<void (*)(void*)> s_Free { &free };
std::atomic<void* (*)(size_t, size_t)> s_AllocateZeroed { &calloc };
std::atomic<void* (*)(void*, size_t)> s_Reallocate { &realloc };
bool s_ImportsRebound = false;
std::atomic<VeltoMonoVprintfFunction> s_Print { nullptr };

// What the runtime library calls in place of the system's four functions.
void* AllocateThroughCallback(size_t size)
{
    return s_Allocate.load(std::memory_order_acquire)(size);
}

void FreeThroughCallback(void* memory)
{
    s_Free.load(std::memory_order_acquire)(memory);
}

void* AllocateZeroedThroughCallback(size_t count, size_t size)
{
    return s_AllocateZeroed.load(std::memory_order_acquire)(count, size);
}

void* ReallocateThroughCallback(void* memory, size_t size)
{
    return s_Reallocate.load(std::memory_order_acquire)(memory, size);
}

bool RebindAllocationImports()
{
    // Every one is tried: a library may import only some of them.
    bool any = false;
    any |= RebindRuntimeLibraryImport("malloc", reinterpret_cast<void*>(&AllocateThroughCallback));
    any |= RebindRuntimeLibraryImport("free", reinterpret_cast<void*>(&FreeThroughCallback));
    any |= RebindRuntimeLibraryImport("calloc", reinterpret_cast<void*>(&AllocateZeroedThroughCallback));
    any |= RebindRuntimeLibraryImport("realloc", reinterpret_cast<void*>(&ReallocateThroughCallback));
    return any;
}

void CallWithFormat(VeltoMonoVprintfFunction function, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    function(format, arguments);
    va_end(arguments);
}

void PrintThroughFunction(const char* text, mono_bool toStandardOutput)
{
    if (VeltoMonoVprintfFunction function = s_Print.load(std::memory_order_acquire))
    {
        CallWithFormat(function, "%s", text);
        return;
    }
    FILE* stream = toStandardOutput ? stdout : stderr;
    fputs(text, stream);
    fflush(stream);
}
} // namespace

bool velto_mono_install_memory_callbacks(const VeltoMonoMemoryCallbacks* functions)
{
    // The runtime's own setter is kept for a build of it that has the hook.
    MonoAllocatorVTable table = { MONO_ALLOCATOR_VTABLE_VERSION, nullptr, nullptr, nullptr, nullptr };
    const VeltoMonoMemoryCallbacks none = { nullptr, nullptr, nullptr, nullptr };
    const VeltoMonoMemoryCallbacks& given = functions != nullptr ? *functions : none;
    s_Allocate.store(given.allocate != nullptr ? given.allocate : &malloc, std::memory_order_release);
    s_Free.store(given.free != nullptr ? given.free : &free, std::memory_order_release);
    s_AllocateZeroed.store(given.allocateZeroed != nullptr ? given.allocateZeroed : &calloc, std::memory_order_release);
    s_Reallocate.store(given.reallocate != nullptr ? given.reallocate : &realloc, std::memory_order_release);
    table.malloc = &AllocateThroughCallback;
    table.free = &FreeThroughCallback;
    table.calloc = &AllocateZeroedThroughCallback;
    table.realloc = &ReallocateThroughCallback;
    mono_set_allocator_vtable(&table);
    if (!s_ImportsRebound)
        s_ImportsRebound = RebindAllocationImports();
    return s_ImportsRebound;
}

void mono_velto_set_vprintf_func(VeltoMonoVprintfFunction function)
{
    s_Print.store(function, std::memory_order_release);
    mono_trace_set_print_handler(&PrintThroughFunction);
    mono_trace_set_printerr_handler(&PrintThroughFunction);
}

void velto_mono_exit(int status)
{
    mono_environment_exitcode_set(status);
    fflush(nullptr);
    exit(status);
}
