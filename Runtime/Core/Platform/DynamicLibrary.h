#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

// The layer for modules kept in separate libraries. This platform links every module into the
// player, so nothing is ever opened: loads and lookups give null, which callers must treat as
// "not available", and unloads only forget table entries.
typedef void* DynamicLibraryHandle;

VeltoStr GetPathWithPlatformSpecificDllExtension(const VeltoStr& path);
DynamicLibraryHandle LoadDynamicLibrary(const VeltoStr& path);
DynamicLibraryHandle GetLoadedLibrary(const VeltoStr& path);
void* LookupSymbol(DynamicLibraryHandle handle, const char* name);
void* LoadAndLookupSymbol(const VeltoStr& path, const char* name);
// Pairs of (const char* name, void** place), ended by a null name. Stops at the first symbol that
// is not found, leaving later places untouched.
bool LoadAndLookupSymbols(const char* path, ...);
void UnloadDynamicLibrary(DynamicLibraryHandle handle);
void UnloadDynamicLibrary(const VeltoStr& path);
