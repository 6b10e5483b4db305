#include "Runtime/Bindings/ScriptingListData.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace
{
bool ListFields(MonoObject* list, MonoClassField*& items, MonoClassField*& size)
{
    if (list == nullptr)
        return false;
    MonoClass* klass = mono_object_get_class(list);
    items = mono_class_get_field_from_name(klass, "_items");
    size = mono_class_get_field_from_name(klass, "_size");
    return items != nullptr && size != nullptr;
}
} // namespace

ScriptingListData ReadScriptingList(MonoObject* list)
{
    ScriptingListData data;
    MonoClassField* itemsField = nullptr;
    MonoClassField* sizeField = nullptr;
    if (!ListFields(list, itemsField, sizeField))
        return data;
    MonoArray* items = nullptr;
    int32_t size = 0;
    mono_field_get_value(list, itemsField, &items);
    mono_field_get_value(list, sizeField, &size);
    if (items == nullptr || size < 0 || static_cast<uintptr_t>(size) > scripting_array_length(items))
        return data;
    data.items = items;
    data.size = size;
    return data;
}

bool SetScriptingListSize(MonoObject* list, int size)
{
    MonoClassField* itemsField = nullptr;
    MonoClassField* sizeField = nullptr;
    if (!ListFields(list, itemsField, sizeField))
        return false;
    MonoArray* items = nullptr;
    mono_field_get_value(list, itemsField, &items);
    if (size < 0 || static_cast<uintptr_t>(size) > scripting_array_length_safe(items))
        return false;
    int32_t value = size;
    mono_field_set_value(list, sizeField, &value);
    return true;
}
