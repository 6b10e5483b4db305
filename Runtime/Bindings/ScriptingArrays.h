#pragma once

// Managed arrays and lists as internal calls hand them over and back: strings, plain values and
// structures copied in blocks, engine objects as their wrappers, and managed class instances
// converted element by element.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"

#include <cstring>
#include <string>
#include <vector>

class Object;

namespace Scripting
{
// Element 0 of an array; elements are packed after the runtime's array header.
template<class T>
T* GetScriptingArrayStart(MonoArray* array)
{
    return reinterpret_cast<T*>(scripting_array_element_ptr(array, 0, static_cast<int>(sizeof(T))));
}
} // namespace Scripting

// The runtime's string class: the element class of string arrays.
MonoClass* GetScriptingStringClass();

// A new string array with one new managed string per text, in order.
template<class Container>
MonoArray* StringVectorToScripting(const Container& texts)
{
    MonoArray* array
        = scripting_array_new(GetScriptingStringClass(), static_cast<int>(sizeof(MonoObject*)), texts.size());
    uintptr_t index = 0;
    for (const auto& text : texts)
        mono_array_setref(array, index++, MonoStringNewLength(text.c_str(), text.size()));
    return array;
}
// Resizes texts to the array's length (0 for null) and converts every element.
void StringScriptingToVector(MonoArray* array, std::vector<std::string>& texts);

// A new array of count elements copied from source (element size from the class); a null source
// gives an empty array.
MonoArray* CreateScriptingArray(const void* source, int count, MonoClass* klass);
// The same, element i read from source + i x stride bytes.
MonoArray* CreateScriptingArrayStride(const void* source, int count, MonoClass* klass, size_t stride);
MonoArray* CreateEmptyStructArray(MonoClass* klass);
template<class Vector>
MonoArray* VectorToScriptingStructArray(const Vector& values, MonoClass* klass)
{
    return CreateScriptingArray(values.empty() ? nullptr : &values[0], static_cast<int>(values.size()), klass);
}

// Stores the wrappers of objects from index 0 and sets the slots after them to null; returns the
// number of objects stored (at most the array's length).
int FillScriptingArrayFromVeltoObjects(MonoArray* array, Object* const* objects, int count);

// Converts an array of managed class instances: the destination is cleared, and a null array
// leaves it so; otherwise each element is converted from its managed fields. A null element
// clears the destination again and raises NullReferenceException "Element %d is null"; the
// result is then false and the caller returns at once. Mirror is the instance's fields as laid out
// after the runtime's object header.
template<class Native, class Mirror, class Destination, class Converter>
bool ScriptingClassArrayToDynamicArray(MonoArray* array, Destination& destination, Converter convert)
{
    destination.clear();
    if (array == nullptr)
        return true;
    const uintptr_t length = scripting_array_length_safe(array);
    destination.resize(length);
    MonoObject** elements = Scripting::GetScriptingArrayStart<MonoObject*>(array);
    for (uintptr_t index = 0; index < length; ++index)
    {
        MonoObject* element = elements[index];
        if (element == nullptr)
        {
            destination.clear();
            Scripting::RaiseNullException("Element %d is null", static_cast<int>(index));
            return false;
        }
        Mirror mirror;
        memcpy(&mirror, reinterpret_cast<const char*>(element) + ScriptingObjectHeaderSize(), sizeof(Mirror));
        convert(mirror, destination[index]);
    }
    return true;
}
