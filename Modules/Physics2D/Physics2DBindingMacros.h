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

// A Vector2 property: the engine's vector travels as the script's two floats both ways.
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
