#pragma once

// Points the managed runtime library's own imports of a function (its procedure linkage slots and
// the addresses it took of the function) at a replacement, for behaviour the installed runtime
// offers no hook for. Only calls made from inside that library change. False when the library or
// its import of the function is not found.
bool RebindRuntimeLibraryImport(const char* symbol, void* replacement);
