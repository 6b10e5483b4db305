#include "Runtime/Mono/ScriptingBackend.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/SanitizerStack.h"
#include "Runtime/Mono/ScriptingDefaultConstructor.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>

namespace ScriptingMethodFiltering
{
bool MethodDescriptionMatchesSearchFilter(int filter, bool takesTarget, int parameterCount)
{
    if ((filter & kStaticMethods) != 0 && takesTarget)
        return false;
    if ((filter & kInstanceMethods) != 0 && !takesTarget)
        return false;
    if ((filter & kWithoutArguments) != 0 && parameterCount != 0)
        return false;
    return true;
}

bool FilterOnSignature(int filter)
{
    return (filter & (kInstanceMethods | kStaticMethods | kWithoutArguments)) != 0;
}
} // namespace ScriptingMethodFiltering

namespace
{
bool CustomAttributesHave(MonoCustomAttrInfo* info, MonoClass* attribute)
{
    if (info == nullptr)
        return false;
    const bool has = mono_custom_attrs_has_attr(info, attribute) != 0;
    mono_custom_attrs_free(info);
    return has;
}
} // namespace

MonoClass* scripting_class_from_name(MonoImage* image, const char* nameSpace, const char* name)
{
    return image != nullptr ? mono_velto_class_from_name(image, nameSpace, name) : nullptr;
}

MonoClass* scripting_class_from_fullname(const char* assemblyName, const char* nameSpace, const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager != nullptr)
        return manager->GetMonoClassWithAssemblyName(className, nameSpace, assemblyName);
    if (strcmp(assemblyName, "mscorlib.dll") == 0)
        return mono_velto_class_from_name(mono_get_corlib(), nameSpace, className);
    return nullptr;
}

MonoClass* scripting_class_from_systemtypeinstance(MonoObject* systemType)
{
    if (systemType == nullptr)
        return nullptr;
    MonoType* type = mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(systemType));
    return type != nullptr ? mono_class_from_mono_type(type) : nullptr;
}

MonoClass* scripting_class_from_type(MonoType* type)
{
    return mono_class_from_mono_type(type);
}
const char* scripting_class_get_name(MonoClass* klass)
{
    return mono_class_get_name(klass);
}
const char* scripting_class_get_namespace(MonoClass* klass)
{
    return mono_class_get_namespace(klass);
}
const char* scripting_class_get_assemblyname(MonoClass* klass)
{
    return mono_image_get_name(mono_class_get_image(klass));
}
MonoImage* scripting_class_get_image(MonoClass* klass)
{
    return mono_class_get_image(klass);
}
MonoImage* scripting_get_corlib()
{
    return mono_get_corlib();
}
MonoType* scripting_class_get_type(MonoClass* klass)
{
    return mono_class_get_type(klass);
}

MonoObject* scripting_class_get_object(MonoClass* klass)
{
    if (klass == nullptr)
        return nullptr;
    MonoType* type = mono_class_get_type(klass);
    return type != nullptr ? reinterpret_cast<MonoObject*>(mono_type_get_object(mono_domain_get(), type)) : nullptr;
}

MonoClass* scripting_class_get_parent(MonoClass* klass)
{
    return mono_class_get_parent(klass);
}
MonoClass* scripting_class_get_declaring_type(MonoClass* klass)
{
    return mono_class_get_nesting_type(klass);
}
bool scripting_class_is_subclass_of(MonoClass* klass, MonoClass* base)
{
    return mono_class_is_subclass_of(klass, base, true) != 0;
}
bool scripting_class_has_parent(MonoClass* klass, MonoClass* base)
{
    return mono_class_is_subclass_of(klass, base, false) != 0;
}
bool scripting_class_is_valuetype(MonoClass* klass)
{
    return mono_class_is_valuetype(klass) != 0;
}
bool scripting_class_is_enum(MonoClass* klass)
{
    return mono_class_is_enum(klass) != 0;
}
bool scripting_class_is_abstract(MonoClass* klass)
{
    return mono_velto_class_is_abstract(klass);
}
bool scripting_class_is_interface(MonoClass* klass)
{
    return mono_velto_class_is_interface(klass);
}
bool scripting_class_is_generic(MonoClass* klass)
{
    return mono_class_is_generic(klass);
}
bool scripting_class_is_inflated(MonoClass* klass)
{
    return mono_class_is_inflated(klass);
}
int scripting_class_get_flags(MonoClass* klass)
{
    return static_cast<int>(mono_class_get_flags(klass));
}
int scripting_class_instance_size(MonoClass* klass)
{
    return mono_class_instance_size(klass);
}
MonoType* scripting_class_enum_basetype(MonoClass* klass)
{
    return mono_class_enum_basetype(klass);
}
bool scripting_class_has_attribute(MonoClass* klass, MonoClass* attribute)
{
    return CustomAttributesHave(mono_custom_attrs_from_class(klass), attribute);
}
MonoClassField* scripting_class_get_field_from_name(MonoClass* klass, const char* name)
{
    return mono_class_get_field_from_name(klass, name);
}

void scripting_class_get_fields(MonoClass* klass, std::vector<MonoClassField*>& fields)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        fields.push_back(field);
}

void scripting_class_get_methods(MonoClass* klass, std::vector<ScriptingMethodMono>& methods)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        ScriptingMethodMono handle = scripting_produce_method_from_backend(method);
        if (!handle.IsNull())
            methods.push_back(handle);
    }
}

ScriptingMethodMono scripting_class_get_method_from_name(MonoClass* klass, const char* name, int argumentCount)
{
    return scripting_class_get_method_from_name_filter(klass, name, argumentCount, 0);
}

ScriptingMethodMono scripting_class_get_method_from_name_filter(
    MonoClass* klass, const char* name, int argumentCount, int filter)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(current, &iterator))
        {
            const char* methodName = mono_method_get_name(method);
            if (methodName[0] != name[0] || strcmp(methodName, name) != 0)
                continue;
            MonoMethodSignature* signature = mono_method_signature(method);
            if (signature == nullptr)
                continue;
            const int parameterCount = static_cast<int>(mono_signature_get_param_count(signature));
            if (argumentCount != -1 && parameterCount != argumentCount)
                continue;
            if (velto_mono_method_is_generic(method) && !velto_mono_method_is_inflated(method))
                continue;
            if (ScriptingMethodFiltering::FilterOnSignature(filter)
                && !ScriptingMethodFiltering::MethodDescriptionMatchesSearchFilter(
                    filter, mono_signature_is_instance(signature) != 0, parameterCount))
                continue;
            return scripting_produce_method_from_backend(method);
        }
        if ((filter & ScriptingMethodFiltering::kDontSearchBaseTypes) != 0)
            break;
    }
    return ScriptingMethodMono();
}

void scripting_class_set_veltoclassinformation(MonoClass* klass, int classID, bool isSealed)
{
    mono_class_set_userdata(klass, 1u | (isSealed ? 2u : 0u) | (static_cast<uint32_t>(classID) << 2));
}

bool scripting_get_veltoclassinformation_from_systemtypeinstance(MonoObject* systemType, int& classID, bool& isSealed)
{
    MonoClass* klass = scripting_class_from_systemtypeinstance(systemType);
    const uint32_t word = klass != nullptr ? mono_class_get_userdata(klass) : 0;
    if (word == 0)
        return false;
    classID = static_cast<int32_t>(word) >> 2;
    isSealed = (word & 2u) != 0;
    return true;
}

int scripting_class_array_element_size(MonoClass* klass)
{
    return mono_class_array_element_size(klass);
}

ScriptingMethodMono scripting_produce_method_from_backend(MonoMethod* method)
{
    ScriptingMethodMono result;
    if (method == nullptr)
        return result;
    MonoMethodSignature* signature = mono_method_signature(method);
    if (signature == nullptr)
    {
        ErrorStringMsg("Error looking up signature for method %s.%s",
            mono_class_get_name(mono_method_get_class(method)), mono_method_get_name(method));
        return result;
    }
    result.method = method;
    result.isInstance = mono_signature_is_instance(signature) != 0;
    return result;
}

bool scripting_method_is_instance(const ScriptingMethodMono& method)
{
    return method.isInstance;
}
const char* scripting_method_get_name(const ScriptingMethodMono& method)
{
    return mono_method_get_name(method.method);
}
int scripting_method_get_argument_count(const ScriptingMethodMono& method)
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(method.method)));
}
MonoType* scripting_method_get_returntype(const ScriptingMethodMono& method)
{
    return mono_signature_get_return_type(mono_method_signature(method.method));
}

MonoType* scripting_method_get_nth_argumenttype(const ScriptingMethodMono& method, int n)
{
    void* iterator = nullptr;
    MonoType* type = nullptr;
    MonoMethodSignature* signature = mono_method_signature(method.method);
    for (int index = 0; index <= n; ++index)
    {
        type = mono_signature_get_params(signature, &iterator);
        if (type == nullptr)
            return nullptr;
    }
    return type;
}

MonoClass* scripting_method_get_class(const ScriptingMethodMono& method)
{
    return mono_method_get_class(method.method);
}
bool scripting_method_has_attribute(const ScriptingMethodMono& method, MonoClass* attribute)
{
    return CustomAttributesHave(mono_custom_attrs_from_method(method.method), attribute);
}
ScriptingMethodMono scripting_object_get_virtual_method(MonoObject* object, const ScriptingMethodMono& method)
{
    return scripting_produce_method_from_backend(mono_object_get_virtual_method(object, method.method));
}

MonoObject* scripting_method_invoke(
    const ScriptingMethodMono& method, MonoObject* target, void** arguments, MonoObject** exception)
{
    *exception = nullptr;
    ForgetUnwoundStackFrames();
    MonoObject* result = mono_runtime_invoke(method.method, target, arguments, exception);
    return *exception != nullptr ? nullptr : result;
}

MonoMethod* mono_velto_find_method(
    const char* assemblyName, const char* nameSpace, const char* className, const char* methodName)
{
    MonoAssembly* assembly = mono_load_assembly_from_any_monopath(assemblyName);
    MonoImage* image = assembly != nullptr ? mono_assembly_get_image(assembly) : nullptr;
    MonoClass* klass = image != nullptr ? mono_velto_class_from_name(image, nameSpace, className) : nullptr;
    return klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
}

MonoObject* scripting_object_new(MonoClass* klass)
{
    return mono_object_new(mono_domain_get(), klass);
}
void scripting_object_init(MonoObject* object)
{
    mono_runtime_object_init(object);
}

MonoMethod* scripting_class_get_default_constructor(MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (signature == nullptr)
        {
            ErrorStringMsg("Error looking up signature for method %s.%s", mono_class_get_name(klass),
                mono_method_get_name(method));
            continue;
        }
        if (strcmp(mono_method_get_name(method), ".ctor") == 0 && mono_signature_get_param_count(signature) == 0)
            return method;
    }
    return nullptr;
}

void scripting_object_invoke_default_constructor(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    MonoMethod* method = scripting_class_get_default_constructor(mono_object_get_class(object));
    if (method == nullptr)
        return;
    if (!scripting_thread_is_attached())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return;
    }
    mono_runtime_invoke(method, object, nullptr, exception);
}

void ScriptingDefaultConstructor::Invoke(MonoObject* object, MonoObject** exception)
{
    *exception = nullptr;
    if (!m_Resolved)
    {
        m_Resolved = true;
        m_Method = scripting_class_get_default_constructor(m_Class);
    }
    if (m_Method == nullptr)
        return;
    if (!scripting_thread_is_attached())
    {
        ErrorString("Thread is not attached to scripting runtime");
        return;
    }
    if (m_Entry != nullptr)
    {
        m_Entry(object, exception);
        return;
    }
    // The first instance goes through the invocation, which also runs the class's static
    // constructor; once that has succeeded the native-callable entry does the same work.
    mono_runtime_invoke(m_Method, object, nullptr, exception);
    if (*exception == nullptr)
        m_Entry = reinterpret_cast<Entry>(mono_method_get_unmanaged_thunk(m_Method));
}

MonoClass* scripting_object_get_class(MonoObject* object)
{
    return mono_object_get_class(object);
}
int scripting_object_get_size(MonoObject* object)
{
    return static_cast<int>(mono_object_get_size(object));
}
MonoObject* scripting_value_box(MonoClass* klass, void* data)
{
    return mono_value_box(mono_domain_get(), klass, data);
}
void* scripting_object_unbox(MonoObject* object)
{
    return mono_object_unbox(object);
}
uint32_t scripting_gchandle_new(MonoObject* object)
{
    return mono_gchandle_new(object, true);
}
uint32_t scripting_gchandle_weak_new(MonoObject* object)
{
    return mono_gchandle_new_weakref(object, true);
}
void scripting_gchandle_free(uint32_t handle)
{
    mono_gchandle_free(handle);
}
MonoObject* scripting_gchandle_get_target(uint32_t handle)
{
    return mono_gchandle_get_target(handle);
}
int scripting_gc_maxgeneration()
{
    return mono_gc_max_generation();
}
void scripting_gc_collect(int generation)
{
    mono_gc_collect(generation);
}
int64_t scripting_gc_get_used_size()
{
    return mono_gc_get_used_size();
}
int64_t scripting_gc_get_heap_size()
{
    return mono_gc_get_heap_size();
}

bool MonoSetObjectField(MonoObject* object, const char* fieldName, MonoObject* value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), fieldName);
    if (field == nullptr)
        return false;
    mono_field_set_value(object, field, value);
    return true;
}

bool MonoObjectToBool(MonoObject* object)
{
    if (object == nullptr
        || mono_type_get_type(mono_class_get_type(mono_object_get_class(object))) != MONO_TYPE_BOOLEAN)
        return false;
    return *static_cast<uint8_t*>(mono_object_unbox(object)) != 0;
}

int MonoObjectToInt(MonoObject* object)
{
    if (object == nullptr || mono_type_get_type(mono_class_get_type(mono_object_get_class(object))) != MONO_TYPE_I4)
        return -1;
    return *static_cast<int32_t*>(mono_object_unbox(object));
}

MonoArray* scripting_array_new(MonoClass* elementClass, int, uintptr_t count)
{
    return mono_array_new(mono_domain_get(), elementClass, count);
}

MonoArray* scripting_array_new_2d(MonoClass* elementClass, int, uintptr_t length0, uintptr_t length1)
{
    uintptr_t lengths[2] = { length0, length1 };
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 2), lengths, nullptr);
}

MonoArray* scripting_array_new_3d(MonoClass* elementClass, int, uintptr_t length0, uintptr_t length1, uintptr_t length2)
{
    uintptr_t lengths[3] = { length0, length1, length2 };
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 3), lengths, nullptr);
}

MonoClass* scripting_array_class_get(MonoClass* elementClass, int rank)
{
    return mono_array_class_get(elementClass, static_cast<uint32_t>(rank));
}
char* scripting_array_element_ptr(MonoArray* array, uintptr_t index, int elementSize)
{
    return mono_array_addr_with_size(array, elementSize, index);
}
uintptr_t scripting_array_length(MonoArray* array)
{
    return mono_array_length(array);
}
uintptr_t scripting_array_length_safe(MonoArray* array)
{
    return array != nullptr ? mono_array_length(array) : 0;
}

const char* scripting_field_get_name(MonoClassField* field)
{
    return mono_field_get_name(field);
}
MonoType* scripting_field_get_type(MonoClassField* field)
{
    return mono_field_get_type(field);
}
int scripting_field_get_offset(MonoClassField* field)
{
    return static_cast<int>(mono_field_get_offset(field));
}
int scripting_field_get_flags(MonoClassField* field)
{
    return static_cast<int>(mono_field_get_flags(field));
}
MonoClass* scripting_field_get_parent(MonoClassField* field)
{
    return mono_field_get_parent(field);
}
bool scripting_field_has_attribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute)
{
    return CustomAttributesHave(mono_custom_attrs_from_field(klass, field), attribute);
}
MonoClass* FieldTypeOf(MonoClassField* field)
{
    return mono_class_from_mono_type(mono_field_get_type(field));
}
int scripting_type_get_type(MonoType* type)
{
    return mono_type_get_type(type);
}
MonoClass* scripting_type_get_class_or_element_class(MonoType* type)
{
    return mono_type_get_class(type);
}

MonoDomain* scripting_domain_get()
{
    return mono_domain_get();
}

bool scripting_thread_is_attached()
{
    // The runtime keeps the current domain per thread; a thread it does not know has none.
    return mono_domain_get() != nullptr;
}

MonoThread* scripting_thread_current()
{
    return scripting_thread_is_attached() ? mono_thread_current() : nullptr;
}

MonoThread* scripting_thread_attach(MonoDomain* domain)
{
    return mono_thread_attach(domain);
}
void scripting_thread_detach(MonoThread* thread)
{
    mono_thread_detach(thread);
}
void scripting_add_internal_call(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
void scripting_add_raw_internal_call(const char* name, const void* function)
{
    mono_dangerous_add_raw_internal_call(name, function);
}

void scripting_raise_exception(MonoException* exception)
{
    mono_runtime_set_pending_exception(exception, false);
}

MonoAssembly* mono_load_assembly_from_any_monopath(const char* assemblyName)
{
    for (const std::string& folder : MonoPathContainer::GetMonoPaths())
    {
        const std::string path = folder + "/" + assemblyName;
        MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
        if (assembly != nullptr)
            return assembly;
    }
    return nullptr;
}

namespace Scripting
{
int g_WrapperCachedPtrOffset = 0;
} // namespace Scripting

namespace
{
int s_InstanceIDOffset = 0;

void EnsureDefaultWrapperLayout()
{
    if (s_InstanceIDOffset != 0)
        return;
    // Before the engine assembly is loaded: the first fields follow the object header.
    const int header = mono_class_instance_size(mono_get_object_class());
    s_InstanceIDOffset = header;
    Scripting::g_WrapperCachedPtrOffset = header + static_cast<int>(sizeof(void*));
}
} // namespace

namespace Scripting
{
void UpdateWrapperLayout(MonoClass* engineObjectClass)
{
    s_InstanceIDOffset = 0;
    EnsureDefaultWrapperLayout();
    if (engineObjectClass == nullptr)
        return;
    void* iterator = nullptr;
    int index = 0;
    while (MonoClassField* field = mono_class_get_fields(engineObjectClass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        if (index == 0)
            s_InstanceIDOffset = static_cast<int>(mono_field_get_offset(field));
        else if (index == 1)
            g_WrapperCachedPtrOffset = static_cast<int>(mono_field_get_offset(field));
        if (++index == 2)
            break;
    }
}

int GetInstanceIDFromScriptingWrapper(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return 0;
    EnsureDefaultWrapperLayout();
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + s_InstanceIDOffset);
}

void SetInstanceIDOnScriptingWrapper(MonoObject* wrapper, int instanceID)
{
    EnsureDefaultWrapperLayout();
    *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(wrapper) + s_InstanceIDOffset) = instanceID;
}

void SetCachedPtrOnScriptingWrapper(MonoObject* wrapper, void* nativeObject)
{
    EnsureDefaultWrapperLayout();
    *reinterpret_cast<void**>(reinterpret_cast<char*>(wrapper) + g_WrapperCachedPtrOffset) = nativeObject;
}

void* GetCachedPtrBeforeWrapperLayout(MonoObject* wrapper)
{
    EnsureDefaultWrapperLayout();
    return GetCachedPtrFromScriptingWrapper(wrapper);
}

MonoObject* ScriptingObjectNULL(MonoClass*)
{
    return nullptr;
}
} // namespace Scripting

void SetReferenceDataOnScriptingWrapper(MonoObject* wrapper, const VeltoEngineObjectMemoryLayout& data)
{
    Scripting::SetInstanceIDOnScriptingWrapper(wrapper, data.instanceID);
    Scripting::SetCachedPtrOnScriptingWrapper(wrapper, data.cachedPtr);
}
