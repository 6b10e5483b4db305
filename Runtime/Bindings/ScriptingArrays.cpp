#include "Runtime/Bindings/ScriptingArrays.h"

#include "Runtime/Mono/ScriptingObjectUtilities.h"

MonoClass* GetScriptingStringClass()
{
    return mono_get_string_class();
}

void StringScriptingToVector(MonoArray* array, std::vector<std::string>& texts)
{
    const uintptr_t length = scripting_array_length_safe(array);
    texts.resize(length);
    for (uintptr_t index = 0; index < length; ++index)
        texts[index] = MonoStringToCpp(mono_array_get(array, MonoString*, index));
}

MonoArray* CreateScriptingArrayStride(const void* source, int count, MonoClass* klass, size_t stride)
{
    const int elementSize = scripting_class_array_element_size(klass);
    if (source == nullptr || count <= 0)
        return scripting_array_new(klass, elementSize, 0);
    MonoArray* array = scripting_array_new(klass, elementSize, static_cast<uintptr_t>(count));
    char* destination = scripting_array_element_ptr(array, 0, elementSize);
    const char* from = static_cast<const char*>(source);
    if (stride == static_cast<size_t>(elementSize))
    {
        memcpy(destination, from, static_cast<size_t>(elementSize) * static_cast<size_t>(count));
        return array;
    }
    for (int index = 0; index < count; ++index)
        memcpy(destination + static_cast<size_t>(index) * static_cast<size_t>(elementSize),
            from + static_cast<size_t>(index) * stride, static_cast<size_t>(elementSize));
    return array;
}

MonoArray* CreateScriptingArray(const void* source, int count, MonoClass* klass)
{
    return CreateScriptingArrayStride(
        source, count, klass, static_cast<size_t>(scripting_class_array_element_size(klass)));
}

MonoArray* CreateEmptyStructArray(MonoClass* klass)
{
    return scripting_array_new(klass, scripting_class_array_element_size(klass), 0);
}

int FillScriptingArrayFromVeltoObjects(MonoArray* array, Object* const* objects, int count)
{
    const uintptr_t length = scripting_array_length_safe(array);
    uintptr_t stored = 0;
    for (; stored < length && static_cast<int>(stored) < count; ++stored)
        mono_array_setref(array, stored, Scripting::ScriptingWrapperFor(objects[stored]));
    for (uintptr_t index = stored; index < length; ++index)
        mono_array_setref(array, index, nullptr);
    return static_cast<int>(stored);
}

void FillScriptingListFromSimpleObjects(MonoObject* list, MonoClass* elementClass, MonoObject* const* items, int count)
{
    MonoClass* listClass = mono_object_get_class(list);
    MonoClassField* itemsField = mono_class_get_field_from_name(listClass, "_items");
    MonoClassField* sizeField = mono_class_get_field_from_name(listClass, "_size");
    MonoClassField* versionField = mono_class_get_field_from_name(listClass, "_version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        return;
    MonoArray* array = nullptr;
    mono_field_get_value(list, itemsField, &array);
    const uintptr_t wanted = count > 0 ? static_cast<uintptr_t>(count) : 0;
    if (array == nullptr || scripting_array_length(array) < wanted)
    {
        if (elementClass == nullptr && array != nullptr)
            elementClass = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)));
        if (elementClass == nullptr)
            return;
        array = mono_array_new(mono_domain_get(), elementClass, wanted);
        mono_field_set_value(list, itemsField, array);
    }
    for (uintptr_t index = 0; index < wanted; ++index)
        mono_array_setref(array, index, items[index]);
    int32_t size = static_cast<int32_t>(wanted);
    mono_field_set_value(list, sizeField, &size);
    int32_t version = 0;
    mono_field_get_value(list, versionField, &version);
    ++version;
    mono_field_set_value(list, versionField, &version);
}
