#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// What the engine needs of the managed runtime beyond its embedding interface, written over that
// interface: the runtime itself is the system's, unchanged.

// One word of engine data per managed class, zero until set. The runtime's class record has no
// room for it, so it lives in a side table; the "offset" is the table's identity for code that
// asks for it.
uint32_t mono_class_get_userdata(MonoClass* klass);
void mono_class_set_userdata(MonoClass* klass, uint32_t word);
size_t mono_class_get_userdata_offset();
// Forgets every word (the runtime's classes of a previous run are gone).
void mono_class_clear_all_userdata();

// A generic type definition, and an instantiated generic type.
bool mono_class_is_generic(MonoClass* klass);
bool mono_class_is_inflated(MonoClass* klass);
bool velto_mono_method_is_generic(MonoMethod* method);
bool velto_mono_method_is_inflated(MonoMethod* method);
// An interface, or a class standing for a generic parameter of a type or method.
bool mono_velto_class_is_interface(MonoClass* klass);
bool mono_velto_class_is_abstract(MonoClass* klass);
// The runtime's lookup of a class by namespace and name, for names from anywhere (serialized
// script references too). The runtime reads a name holding '/' as a path to a nested class and
// follows an enclosing class it cannot find into a null pointer; no script class is nested, so
// such a name finds nothing here.
MonoClass* mono_velto_class_from_name(MonoImage* image, const char* nameSpace, const char* name);
// The class of a row of the image's type definition table (counted from 0), or null when the
// runtime cannot make it (its base type, say, names a type no loaded assembly has) or it derives
// from an interface. The runtime's own lookup by token aborts the process on the first kind; the
// lookup by name refuses it.
MonoClass* mono_velto_class_of_type_definition(MonoImage* image, int row);
// Whether the class's bases lead to the root object class without an interface among them (an
// interface has no bases). The runtime asserts when it lays out the methods of a class based on an
// interface or on the module's own class, which one changed base-type index in an assembly can
// make; nothing else finds it before the runtime does.
bool mono_velto_class_ancestry_is_sound(MonoClass* klass);
// The first type definition row of the image whose class exists but whose bases are not sound,
// or -1.
int mono_velto_find_class_of_unsound_ancestry(MonoImage* image);
// The first method definition row of the image (counted from 0) whose signature the runtime
// cannot make (a type it names resolves to nothing the loaded assemblies have), or -1. The
// runtime's compiler takes a method's signature without looking whether it was made, so such a
// method faults the process on its first call.
int mono_velto_find_method_of_unloadable_signature(MonoImage* image);
// Every type definition of the image (from the second row) named `name` in any letter case; fills
// at most *count entries, lowers *count to the number found when fewer, returns the number found.
int mono_velto_get_all_classes_with_name_case(MonoImage* image, const char* name, MonoClass** classes, int* count);
// Whether one of the method's custom attributes is of a class named "WrapperlessIcall".
bool mono_method_marked_as_wrapperless(MonoMethod* method);

// Native imports: with a callback set, a library name resolves only through it (or "__Internal");
// a null answer makes the import fail with DllNotFoundException.
typedef const char* (*MonoFindPluginCallback)(const char* libraryName);
void mono_set_find_plugin_callback(MonoFindPluginCallback callback);
MonoFindPluginCallback mono_get_find_plugin_callback();
// Binds every native library the image imports to the callback's answer (or to a file that does
// not exist). Called for each assembly the engine loads, before its code runs.
void mono_velto_apply_plugin_lookup(MonoImage* image);

// With the flag set, the runtime's search of already loaded assemblies takes an assembly of the
// asked name and culture whatever its version and key (off at start; nothing in the engine sets
// it). The search sees it through an assembly search hook, installed with the first call and
// consulted before the runtime's own search.
void mono_set_ignore_version_and_key_when_finding_assemblies_already_loaded(bool ignore);
// Names must be equal, and cultures when both are set; then, unless version and key are ignored,
// versions field by field (unless one is all zero) and public key tokens when both are set.
bool mono_assembly_names_equal2(MonoAssemblyName* a, MonoAssemblyName* b, bool ignoreVersionAndKey);

// The four allocation functions of the runtime's support library, in this order.
struct VeltoMonoMemoryCallbacks
{
    void* (*allocate)(size_t size);
    void (*free)(void* memory);
    void* (*allocateZeroed)(size_t count, size_t size);
    void* (*reallocate)(void* memory, size_t size);
};
// Routes the runtime library's allocations through the functions; null functions (or null
// callbacks) bring back the system heap's. The installed runtime was built without its
// allocator hook, so the library's own imports of the four functions are rebound instead. Memory
// the library allocated before is freed by the new functions: install before the runtime starts,
// or install functions over the system heap. False when the library's imports cannot be found.
bool velto_mono_install_memory_callbacks(const VeltoMonoMemoryCallbacks* functions);

// Replaces the print function of the runtime's support library: every message it prints (to
// standard output or to standard error) goes to the function, as "%s" with the text. Null brings
// back the runtime's own printing.
typedef int (*VeltoMonoVprintfFunction)(const char* format, va_list arguments);
void mono_velto_set_vprintf_func(VeltoMonoVprintfFunction function);

// Ends the process with the status, which also becomes the runtime's exit code; buffered output
// is written first.
[[noreturn]] void velto_mono_exit(int status);

// Command-line arguments for managed code; once per process.
void mono_set_commandline_arguments(int argc, const char* argv[], const char* baseFolder);

// Managed class library services.
void mono_velto_set_embeddinghostname(const char* name);
MonoString* mono_velto_get_embeddinghostname();
void mono_velto_socket_security_enabled_set(bool enabled);
bool mono_velto_socket_security_enabled_get();
// Writes the string's text unchanged to standard output and flushes.
void mono_velto_write_to_velto_log(MonoString* text);

// Stops every other thread of the collector (taking its allocation lock) and restarts them.
void GC_stop_world_external();
void GC_start_world_external();

// Sets the length a managed array shows scripts, in place, without touching its storage: the
// caller keeps it within the length the array was made with.
void mono_velto_array_set_length(MonoArray* array, uintptr_t length);
