#include "Runtime/Core/Platform/DynamicLibrary.h"

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"

#include <cstdarg>
#include <map>

namespace
{
typedef std::map<VeltoStr, DynamicLibraryHandle, std::less<VeltoStr>,
    stl_allocator<std::pair<const VeltoStr, DynamicLibraryHandle>, kMemManager>>
    LoadedLibraries;

// Stays empty on this platform; kept so the layer behaves like one that can open libraries.
RuntimeStatic<LoadedLibraries> s_LoadedLibraries(
    kMemManager, RuntimeStatic<LoadedLibraries>::kInitializeOnRuntimeInitialize, 0);

LoadedLibraries& GetLoadedLibraries()
{
    return *s_LoadedLibraries.EnsureInitialized();
}
} // namespace

VeltoStr GetPathWithPlatformSpecificDllExtension(const VeltoStr& path)
{
    DebugStringToFile("Dynamic module loading not implemented", 0, "", 41, 1);
    return path;
}

DynamicLibraryHandle LoadDynamicLibrary(const VeltoStr& path)
{
    return GetLoadedLibrary(path);
}

DynamicLibraryHandle GetLoadedLibrary(const VeltoStr& path)
{
    LoadedLibraries& libraries = GetLoadedLibraries();
    LoadedLibraries::const_iterator found = libraries.find(path);
    return found == libraries.end() ? nullptr : found->second;
}

void* LookupSymbol(DynamicLibraryHandle, const char*)
{
    DebugStringToFile("LoadAndLookupSymbol is not supported on this platform.\n", 0, "", 217, 1);
    return nullptr;
}

void* LoadAndLookupSymbol(const VeltoStr& path, const char* name)
{
    DynamicLibraryHandle library = LoadDynamicLibrary(path);
    return library == nullptr ? nullptr : LookupSymbol(library, name);
}

bool LoadAndLookupSymbols(const char* path, ...)
{
    const VeltoStr libraryPath(path);
    va_list arguments;
    va_start(arguments, path);
    bool found = true;
    while (const char* name = va_arg(arguments, const char*))
    {
        void** place = va_arg(arguments, void**);
        *place = LoadAndLookupSymbol(libraryPath, name);
        if (*place == nullptr)
        {
            found = false;
            break;
        }
    }
    va_end(arguments);
    return found;
}

void UnloadDynamicLibrary(DynamicLibraryHandle handle)
{
    LoadedLibraries& libraries = GetLoadedLibraries();
    for (LoadedLibraries::iterator it = libraries.begin(); it != libraries.end(); ++it)
    {
        if (it->second == handle)
        {
            libraries.erase(it);
            return;
        }
    }
}

void UnloadDynamicLibrary(const VeltoStr& path)
{
    GetLoadedLibraries().erase(path);
}
