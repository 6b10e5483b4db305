#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The parameterless constructor a class declares itself (null when it has none).
MonoMethod* scripting_class_get_default_constructor(MonoClass* klass);

// A class's parameterless constructor for making many instances of it (the elements of an array
// being read): found on first use, and after a first invocation that threw nothing run through
// the runtime's native-callable entry, so an instance costs neither the method search nor a
// reflective invocation.
class ScriptingDefaultConstructor
{
public:
    explicit ScriptingDefaultConstructor(MonoClass* klass)
        : m_Class(klass)
    {
    }
    // As scripting_object_invoke_default_constructor: nothing for a class without one, the error
    // on a thread the runtime does not know, a thrown exception in exception.
    void Invoke(MonoObject* object, MonoObject** exception);

private:
    typedef void (*Entry)(MonoObject* self, MonoObject** exception);
    MonoClass* m_Class;
    bool m_Resolved = false;
    MonoMethod* m_Method = nullptr;
    Entry m_Entry = nullptr;
};
