#include "Runtime/Mono/ScriptingLists.h"

#include "Runtime/Mono/ScriptingBackend.h"

#include <cstring>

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
    const uintptr_t length = scripting_array_length(array);
    for (uintptr_t index = 0; index < length; ++index)
        mono_array_setref(array, index, index < wanted ? items[index] : nullptr);
    int32_t size = static_cast<int32_t>(wanted);
    mono_field_set_value(list, sizeField, &size);
    int32_t version = 0;
    mono_field_get_value(list, versionField, &version);
    ++version;
    mono_field_set_value(list, versionField, &version);
}

bool FillScriptingListFromStructs(
    MonoObject* list, MonoClass* elementClass, const void* items, int elementSize, int count)
{
    if (list == nullptr)
        return false;
    MonoClass* listClass = mono_object_get_class(list);
    MonoClassField* itemsField = mono_class_get_field_from_name(listClass, "_items");
    MonoClassField* sizeField = mono_class_get_field_from_name(listClass, "_size");
    MonoClassField* versionField = mono_class_get_field_from_name(listClass, "_version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        return false;
    MonoArray* array = nullptr;
    mono_field_get_value(list, itemsField, &array);
    // The list's own element type decides: copying records of another size would run past them.
    MonoClass* listElement = array != nullptr
        ? mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(array)))
        : elementClass;
    if (listElement == nullptr || scripting_class_array_element_size(listElement) != elementSize)
        return false;
    const uintptr_t wanted = count > 0 ? static_cast<uintptr_t>(count) : 0;
    if (array == nullptr || scripting_array_length(array) < wanted)
    {
        array = scripting_array_new(listElement, elementSize, wanted);
        mono_field_set_value(list, itemsField, array);
    }
    if (wanted > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, elementSize), items, wanted * elementSize);
    int32_t size = static_cast<int32_t>(wanted);
    mono_field_set_value(list, sizeField, &size);
    int32_t version = 0;
    mono_field_get_value(list, versionField, &version);
    ++version;
    mono_field_set_value(list, versionField, &version);
    return true;
}
