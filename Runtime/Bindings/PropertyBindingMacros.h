#pragma once

// The shapes the components' internal calls share (physics, audio); each file's calls are written with them.
// A getter of a stored value (copied out, or returned) and a setter through the component's own.
#define VELTO_STRUCT_CALLS(Class, Native, Name, Type, Getter, Setter)                                                  \
    void Class##_CUSTOM_INTERNAL_get_##Name(ReadOnlyScriptingObjectOfType<Native> self, Type& value)                   \
    {                                                                                                                  \
        if (Native* target = self.GetReference())                                                                      \
            value = target->Getter;                                                                                    \
    }                                                                                                                  \
    void Class##_CUSTOM_INTERNAL_set_##Name(ReadOnlyScriptingObjectOfType<Native> self, const Type& value)             \
    {                                                                                                                  \
        if (Native* target = self.GetReference())                                                                      \
            target->Setter(value);                                                                                     \
    }
#define VELTO_SCALAR_CALLS(Class, Native, Name, Type, Getter, Setter)                                                  \
    Type Class##_Get_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Native> self)                                     \
    {                                                                                                                  \
        Native* target = self.GetReference();                                                                          \
        return target != nullptr ? static_cast<Type>(target->Getter) : Type();                                         \
    }                                                                                                                  \
    void Class##_Set_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Native> self, Type value)                         \
    {                                                                                                                  \
        if (Native* target = self.GetReference())                                                                      \
            target->Setter(value);                                                                                     \
    }
#define VELTO_GETTER_CALL(Class, Native, Name, Type, Getter)                                                           \
    Type Class##_Get_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Native> self)                                     \
    {                                                                                                                  \
        Native* target = self.GetReference();                                                                          \
        return target != nullptr ? static_cast<Type>(target->Getter) : Type();                                         \
    }
