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
