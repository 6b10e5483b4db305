#pragma once

// The two shapes most instance calls take: read something of the object behind the wrapper, or
// change it. A null or destroyed wrapper leaves NullReferenceException pending and the call
// answers the neutral value.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Mono/ScriptingBackend.h"

template<class Result, class Native, class Read>
Result ReadBoundObject(ReadOnlyScriptingObjectOfType<Native> self, Read read)
{
    Native* native = self.GetReference();
    return native != nullptr ? read(*native) : Result();
}

// An enumeration from a script, handed to an engine call as that call's own enumeration type
// (scripts pass every enumeration as a 32-bit integer).
struct ScriptingEnumValue
{
    int value;
    template<class Enumeration>
    operator Enumeration() const
    {
        return static_cast<Enumeration>(value);
    }
};

// A string from a script, handed to an engine call as the text type that call takes (a null string
// reads as the empty one, as ICallStringToUTF8 gives it). The text lives until the call returns.
struct ScriptingStringValue
{
    std::string text;
    operator const std::string&() const { return text; }
    operator const char*() const { return text.c_str(); }
    operator VeltoStr() const { return VeltoStr(text.data(), text.size()); }
};

// A new managed string of an engine call's text (a null text gives the empty string).
inline MonoString* ScriptingStringFor(const char* text)
{
    return MonoStringNew(text);
}
inline MonoString* ScriptingStringFor(const std::string& text)
{
    return MonoStringNew(text);
}
inline MonoString* ScriptingStringFor(const VeltoStr& text)
{
    return MonoStringNewLength(text.data(), text.size());
}

template<class Native, class Change>
void ChangeBoundObject(ReadOnlyScriptingObjectOfType<Native> self, Change change)
{
    if (Native* native = self.GetReference())
        change(*native);
}

// The same two shapes for a managed object that owns its native one through a pointer field (a
// null reference or a zero field raises NullReferenceException "GetRef").
template<class Result, class Native, class Read>
Result ReadBoundObject(ScriptingObjectWithIntPtrField<Native> self, Read read)
{
    Native* native = self.GetReference();
    return native != nullptr ? read(*native) : Result();
}

template<class Native, class Change>
void ChangeBoundObject(ScriptingObjectWithIntPtrField<Native> self, Change change)
{
    if (Native* native = self.GetReference())
        change(*native);
}

// Elements of an incoming array: how many (0 for null), and element 0 or null when there is none.
inline int ScriptingArrayCount(MonoArray* array)
{
    return static_cast<int>(scripting_array_length_safe(array));
}

template<class T>
T* ScriptingArrayElements(MonoArray* array)
{
    return ScriptingArrayCount(array) > 0
        ? reinterpret_cast<T*>(scripting_array_element_ptr(array, 0, static_cast<int>(sizeof(T))))
        : nullptr;
}
