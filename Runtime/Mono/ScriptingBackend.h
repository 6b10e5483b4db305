#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <vector>

// The one vocabulary engine code uses for the managed runtime. Lookups that find nothing give
// null (or the null method handle) without logging; string creation never gives null.

// Classes
MonoClass* scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name);
MonoClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* className);
MonoClass* scripting_class_from_systemtypeinstance(MonoObject* systemType);
MonoClass* scripting_class_from_type(MonoType* type);
const char* scripting_class_get_name(MonoClass* klass);
const char* scripting_class_get_namespace(MonoClass* klass);
const char* scripting_class_get_assemblyname(MonoClass* klass);
MonoImage* scripting_class_get_image(MonoClass* klass);
MonoImage* scripting_get_corlib();
MonoType* scripting_class_get_type(MonoClass* klass);
MonoObject* scripting_class_get_object(MonoClass* klass);
MonoClass* scripting_class_get_parent(MonoClass* klass);
MonoClass* scripting_class_get_declaring_type(MonoClass* klass);
bool scripting_class_is_subclass_of(MonoClass* klass, MonoClass* base);
bool scripting_class_has_parent(MonoClass* klass, MonoClass* base);
bool scripting_class_is_valuetype(MonoClass* klass);
bool scripting_class_is_enum(MonoClass* klass);
bool scripting_class_is_abstract(MonoClass* klass);
bool scripting_class_is_interface(MonoClass* klass);
bool scripting_class_is_generic(MonoClass* klass);
bool scripting_class_is_inflated(MonoClass* klass);
int scripting_class_get_flags(MonoClass* klass);
int scripting_class_instance_size(MonoClass* klass);
MonoType* scripting_class_enum_basetype(MonoClass* klass);
bool scripting_class_has_attribute(MonoClass* klass, MonoClass* attribute);
MonoClassField* scripting_class_get_field_from_name(MonoClass* klass, const char* name);
void scripting_class_get_fields(MonoClass* klass, std::vector<MonoClassField*>& fields);
void scripting_class_get_methods(MonoClass* klass, std::vector<ScriptingMethodMono>& methods);
ScriptingMethodMono scripting_class_get_method_from_name(MonoClass* klass, const char* name, int argumentCount);
ScriptingMethodMono scripting_class_get_method_from_name_filter(
    MonoClass* klass, const char* name, int argumentCount, int filter);
void scripting_class_set_veltoclassinformation(MonoClass* klass, int classID, bool isSealed);
bool scripting_get_veltoclassinformation_from_systemtypeinstance(MonoObject* systemType, int& classID, bool& isSealed);
int scripting_class_array_element_size(MonoClass* klass);

// Methods
ScriptingMethodMono scripting_produce_method_from_backend(MonoMethod* method);
bool scripting_method_is_instance(const ScriptingMethodMono& method);
const char* scripting_method_get_name(const ScriptingMethodMono& method);
int scripting_method_get_argument_count(const ScriptingMethodMono& method);
MonoType* scripting_method_get_returntype(const ScriptingMethodMono& method);
MonoType* scripting_method_get_nth_argumenttype(const ScriptingMethodMono& method, int n);
MonoClass* scripting_method_get_class(const ScriptingMethodMono& method);
bool scripting_method_has_attribute(const ScriptingMethodMono& method, MonoClass* attribute);
ScriptingMethodMono scripting_object_get_virtual_method(MonoObject* object, const ScriptingMethodMono& method);
MonoObject* scripting_method_invoke(
    const ScriptingMethodMono& method, MonoObject* target, void** arguments, MonoObject** exception);
MonoMethod* mono_velto_find_method(
    const char* assemblyName, const char* nameSpace, const char* className, const char* methodName);

// Objects, values and collector
MonoObject* scripting_object_new(MonoClass* klass);
void scripting_object_init(MonoObject* object);
void scripting_object_invoke_default_constructor(MonoObject* object, MonoObject** exception);
MonoClass* scripting_object_get_class(MonoObject* object);
int scripting_object_get_size(MonoObject* object);
MonoObject* scripting_value_box(MonoClass* klass, void* data);
void* scripting_object_unbox(MonoObject* object);
uint32_t scripting_gchandle_new(MonoObject* object);
uint32_t scripting_gchandle_weak_new(MonoObject* object);
void scripting_gchandle_free(uint32_t handle);
MonoObject* scripting_gchandle_get_target(uint32_t handle);
int scripting_gc_maxgeneration();
void scripting_gc_collect(int generation);
int64_t scripting_gc_get_used_size();
int64_t scripting_gc_get_heap_size();
bool MonoSetObjectField(MonoObject* object, const char* fieldName, MonoObject* value);
bool MonoObjectToBool(MonoObject* object);
int MonoObjectToInt(MonoObject* object);

// Strings
MonoString* scripting_string_new(const char* utf8);
MonoString* scripting_string_new(const uint16_t* utf16);
MonoString* scripting_string_new(const char* utf8, size_t length);
MonoString* MonoStringNew(const char* utf8);
MonoString* MonoStringNew(const std::string& utf8);
MonoString* MonoStringNewUTF16(const uint16_t* utf16);
MonoString* MonoStringNewLength(const char* utf8, size_t length);
MonoString* MonoStringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string scripting_cpp_string_for(MonoString* string);
std::string MonoStringToCpp(MonoString* string);
std::string MonoStringToCppChecked(MonoObject* object);
std::string SimpleGetExceptionString(MonoObject* exception);
bool IsUtf16InAsciiRange(const uint16_t* units, int count);
bool FastTestAndConvertUtf16ToAscii(char* destination, const uint16_t* units, int count);
void fastUtf16ToAscii(char* destination, const uint16_t* units, int count);

// Arrays
MonoArray* scripting_array_new(MonoClass* elementClass, int elementSize, uintptr_t count);
MonoArray* scripting_array_new_2d(MonoClass* elementClass, int elementSize, uintptr_t length0, uintptr_t length1);
MonoArray* scripting_array_new_3d(
    MonoClass* elementClass, int elementSize, uintptr_t length0, uintptr_t length1, uintptr_t length2);
MonoClass* scripting_array_class_get(MonoClass* elementClass, int rank);
char* scripting_array_element_ptr(MonoArray* array, uintptr_t index, int elementSize);
uintptr_t scripting_array_length(MonoArray* array);
uintptr_t scripting_array_length_safe(MonoArray* array);

// Fields and types
const char* scripting_field_get_name(MonoClassField* field);
MonoType* scripting_field_get_type(MonoClassField* field);
int scripting_field_get_offset(MonoClassField* field);
int scripting_field_get_flags(MonoClassField* field);
MonoClass* scripting_field_get_parent(MonoClassField* field);
bool scripting_field_has_attribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute);
MonoClass* FieldTypeOf(MonoClassField* field);
int scripting_type_get_type(MonoType* type);
MonoClass* scripting_type_get_class_or_element_class(MonoType* type);

// Domain, threads, registration
MonoDomain* scripting_domain_get();
// Null when the calling thread is not attached to the runtime.
MonoThread* scripting_thread_current();
bool scripting_thread_is_attached();
MonoThread* scripting_thread_attach(MonoDomain* domain);
void scripting_thread_detach(MonoThread* thread);
void scripting_add_internal_call(const char* name, const void* function);
// Binds a call the runtime enters without its switch to a collector-safe state (RawInternalCalls.h
// says which calls may be bound so).
void scripting_add_raw_internal_call(const char* name, const void* function);
// Sets the exception pending on the calling thread; the runtime throws it into the managed caller
// once the internal call returns. The first exception of a call is the one that arrives.
void scripting_raise_exception(MonoException* exception);
MonoAssembly* mono_load_assembly_from_any_monopath(const char* assemblyName);

// Managed stack traces: the record of an exception, and file and line from a processed trace.
void scripting_stack_trace_info_for(MonoObject* exception, StackTraceInfo& info);
void ExtractLineAndPath(const std::string& stackTrace, std::string& path, int& line);

// Engine object wrappers
namespace Scripting
{
int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper);
void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID);
void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* nativeObject);
// Byte offset of the native pointer field in a wrapper; 0 until the wrapper layout is first set.
extern int g_WrapperCachedPtrOffset;
// The native object's pointer cached in the wrapper (null for a null wrapper). Read inline: every
// instance call of a binding starts here.
void* GetCachedPtrBeforeWrapperLayout(MonoObject* wrapper);
inline void* GetCachedPtrFromScriptingWrapper(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return nullptr;
    const int offset = g_WrapperCachedPtrOffset;
    if (offset == 0)
        return GetCachedPtrBeforeWrapperLayout(wrapper);
    return *reinterpret_cast<void* const*>(reinterpret_cast<const char*>(wrapper) + offset);
}
// The field places of the engine assembly's Object class; refreshed after each assembly load.
void UpdateWrapperLayout(MonoClass* engineObjectClass);
MonoObject* ScriptingObjectNULL(MonoClass* klass);
} // namespace Scripting
void SetReferenceDataOnScriptingWrapper(MonoObject* wrapper, const VeltoEngineObjectMemoryLayout& data);
