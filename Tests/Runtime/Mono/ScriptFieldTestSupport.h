#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <cstdint>
#include <string>
#include <type_traits>

class MonoBehaviour;

// A class of the field test scripts (namespace FieldScripts).
MonoClass* FieldScript(const char* name);

template<class T>
T GetFieldValue(MonoObject* object, const char* name)
{
    T value {};
    mono_field_get_value(object, mono_class_get_field_from_name(mono_object_get_class(object), name), &value);
    return value;
}

// The runtime takes a reference field's new value as the object itself, other values by address.
template<class T>
void SetFieldValue(MonoObject* object, const char* name, T value)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    if constexpr (std::is_pointer<T>::value)
        mono_field_set_value(object, field, value);
    else
        mono_field_set_value(object, field, &value);
}

std::string GetStringField(MonoObject* object, const char* name);
void SetStringField(MonoObject* object, const char* name, const char* text);
// A new object of the class with its constructor run.
MonoObject* NewManaged(MonoClass* klass);

// Script components read and written as the loader and the writer do.
class ScriptFieldTest : public ScriptComponentTest
{
protected:
    // A behaviour of the field script class on a new game object.
    MonoBehaviour* MakeScript(const char* className);
    dynamic_array<uint8_t> Write(MonoBehaviour& behaviour);
    // The bytes after the engine data (which ends after the aligned name).
    dynamic_array<uint8_t> ScriptBytes(MonoBehaviour& behaviour);
    bool Read(MonoBehaviour& behaviour, const dynamic_array<uint8_t>& bytes);
    // Reads bytes laid out as tree describes with the safe reader.
    void SafeRead(MonoBehaviour& behaviour, const TypeTree& tree, const dynamic_array<uint8_t>& bytes);
    void Tree(MonoBehaviour& behaviour, TypeTree& tree);
    static int EngineDataSize(MonoBehaviour& behaviour);
};

// The child of a type-tree node by name, or the null iterator.
TypeTreeIterator FindChild(const TypeTreeIterator& node, const char* name);
// The names of the node's children, as "a,b,c".
std::string ChildNames(const TypeTreeIterator& node);
