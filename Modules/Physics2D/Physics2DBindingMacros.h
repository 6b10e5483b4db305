#pragma once

// The shapes most 2D physics internal calls share; included by the binding sources only, after
// the generated declarations.
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Math/Vector2.h"

inline Vector2f FromIcall2D(const Vector2fIcall& v)
{
    return Vector2f(v.x, v.y);
}

inline void ToIcall2D(const Vector2f& v, Vector2fIcall& out)
{
    out.x = v.x;
    out.y = v.y;
}

// Stored or forwarded properties: the getter answers the default of its type when the component
// is gone (the exception is then pending), the setter does nothing.
#define VELTO_2D_PROPERTY(Class, Arg, Property, Type, Getter, Setter)                                                  \
    Type Class##_Get_Custom_Prop##Property(Arg self)                                                                   \
    {                                                                                                                  \
        const Class* native = self.GetReference();                                                                     \
        return native != nullptr ? static_cast<Type>(native->Getter()) : Type();                                       \
    }                                                                                                                  \
    void Class##_Set_Custom_Prop##Property(Arg self, Type value)                                                       \
    {                                                                                                                  \
        if (Class* native = self.GetReference())                                                                       \
            native->Setter(value);                                                                                     \
    }

#define VELTO_2D_VECTOR_PROPERTY(Class, Arg, Property, Getter, Setter)                                                 \
    void Class##_CUSTOM_INTERNAL_get_##Property(Arg self, Vector2fIcall& value)                                        \
    {                                                                                                                  \
        if (const Class* native = self.GetReference())                                                                 \
            ToIcall2D(native->Getter(), value);                                                                        \
    }                                                                                                                  \
    void Class##_CUSTOM_INTERNAL_set_##Property(Arg self, const Vector2fIcall& value)                                  \
    {                                                                                                                  \
        if (Class* native = self.GetReference())                                                                       \
            native->Setter(FromIcall2D(value));                                                                        \
    }

// A stored property whose component getter and setter are named after it.
#define VELTO_2D_STORED(Class, Property, Type)                                                                         \
    VELTO_2D_PROPERTY(Class, ReadOnlyScriptingObjectOfType<Class>, Property, Type, Get##Property, Set##Property)

// A read-only forwarded property.
#define VELTO_2D_GETTER(Class, Property, Type, Getter)                                                                 \
    Type Class##_Get_Custom_Prop##Property(ReadOnlyScriptingObjectOfType<Class> self)                                  \
    {                                                                                                                  \
        const Class* native = self.GetReference();                                                                     \
        return native != nullptr ? static_cast<Type>(native->Getter()) : Type();                                       \
    }

// A record property read as stored and set through the component's setter.
#define VELTO_2D_RECORD_PROPERTY(Class, Property, Record, Getter, Setter)                                              \
    void Class##_CUSTOM_INTERNAL_get_##Property(ReadOnlyScriptingObjectOfType<Class> self, Record& value)              \
    {                                                                                                                  \
        if (const Class* native = self.GetReference())                                                                 \
            value = native->Getter();                                                                                  \
    }                                                                                                                  \
    void Class##_CUSTOM_INTERNAL_set_##Property(ReadOnlyScriptingObjectOfType<Class> self, const Record& value)        \
    {                                                                                                                  \
        if (Class* native = self.GetReference())                                                                       \
            native->Setter(value);                                                                                     \
    }

// A motor torque or force for a time step.
#define VELTO_2D_STEP_QUERY(Class, Name, Query)                                                                        \
    float Class##_CUSTOM_INTERNAL_CALL_##Name(ReadOnlyScriptingObjectOfType<Class> self, float timeStep)               \
    {                                                                                                                  \
        const Class* native = self.GetReference();                                                                     \
        return native != nullptr ? native->Query(timeStep) : 0.0f;                                                     \
    }
