#pragma once

// The argument and result types of the engine's internal calls. The generated entry of each call
// receives what the managed runtime passes (object, string and array references, structures by
// address, booleans as one byte) and hands the native function these views of them.
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/ScriptingTagUtility.h"
#include "Runtime/Objects/ObjectModel/ICallString.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <cstring>
#include <string>

class Object;

typedef uint8_t ScriptingBool;

// Two floats, as Vector2 is laid out in managed code.
struct Vector2fIcall
{
    float x;
    float y;
};

// The managed Scene value: the scene's handle alone.
struct ScriptingSceneHandle
{
    int handle;
};

// A managed engine object given to an internal call. It reads the instance id and the cached
// native address that every wrapper carries after the runtime's object header.
template<class T>
class ReadOnlyScriptingObjectOfType
{
public:
    explicit ReadOnlyScriptingObjectOfType(MonoObject* object)
        : m_Object(object)
    {
    }

    // The native object; null with NullReferenceException (no message) pending when the reference
    // is null or its object is gone. The caller then returns at once.
    T* GetReference() const
    {
        T* native = GetPtr();
        if (native == nullptr)
            Scripting::RaiseNullExceptionObject(m_Object);
        return native;
    }
    // The native object, or null; never raises (optional arguments).
    T* GetPtr() const
    {
        if (m_Object == nullptr)
            return nullptr;
        return static_cast<T*>(static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(m_Object)));
    }
    int GetInstanceID() const
    {
        return m_Object != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(m_Object) : 0;
    }
    // The stored reference: the wrapper's instance id, 0 for null (the object need not be loaded).
    operator PPtr<T>() const { return PPtr<T>(GetInstanceID()); }
    bool IsNull() const { return m_Object == nullptr; }
    MonoObject* GetScriptingObject() const { return m_Object; }

protected:
    MonoObject* m_Object;
};

// The same view for the calls that tie a new native object to the wrapper they were given.
template<class T>
class ScriptingObjectOfType : public ReadOnlyScriptingObjectOfType<T>
{
public:
    explicit ScriptingObjectOfType(MonoObject* object)
        : ReadOnlyScriptingObjectOfType<T>(object)
    {
    }
};

// A managed object that owns a native one through its first field, a pointer-sized integer.
template<class T>
class ScriptingObjectWithIntPtrField
{
public:
    explicit ScriptingObjectWithIntPtrField(MonoObject* object)
        : m_Object(object)
    {
    }

    // The native pointer; null with NullReferenceException "GetRef" pending for a null reference
    // or a zero field.
    T* GetReference() const
    {
        T* native = GetPtr();
        if (native == nullptr)
            Scripting::RaiseNullException("GetRef");
        return native;
    }
    T* GetPtr() const
    {
        if (m_Object == nullptr)
            return nullptr;
        void* native;
        memcpy(&native, Field(), sizeof(native));
        return static_cast<T*>(native);
    }
    void SetPtr(T* native) const
    {
        void* value = native;
        memcpy(Field(), &value, sizeof(value));
    }
    bool IsNull() const { return m_Object == nullptr; }
    MonoObject* GetScriptingObject() const { return m_Object; }

private:
    char* Field() const { return reinterpret_cast<char*>(m_Object) + ScriptingObjectHeaderSize(); }

    MonoObject* m_Object;
};

// A call string as UTF-8; a null string gives the empty one. Short ASCII strings are copied
// character by character.
std::string ICallStringToUTF8(const ICallString& text);
// A new managed string of UTF-8 bytes.
MonoString* ScriptingStringFromUTF8(const std::string& text);

// The managed string behind a call string (null for a null string).
inline MonoString* ScriptingStringOf(const ICallString& text)
{
    return static_cast<MonoString*>(text.managedString);
}
