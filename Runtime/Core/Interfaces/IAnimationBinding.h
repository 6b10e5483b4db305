#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstdint>

class Object;
class IAnimationBinding;

namespace VeltoEngine
{
namespace Animation
{
// What a clip's curve animates, hashed: the transform path below the animated root, the attribute,
// the script (for class 114), the class, a custom binding type and whether it is an object-reference
// curve.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    // The script asset's instance id (class 114 only), 0 for none.
    int32_t script = 0;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

// A binding resolved under an animated root: the field written, or for custom types the number the
// binding object chose; bindType 0 unbound, 5 float field, 6 bool field, 7 game object active state,
// 9 script object reference, any other value the custom type whose binding object writes it.
struct BoundCurve
{
    void* targetPtr = nullptr;
    int bindType = 0;
    IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // For a script object reference: the class the field takes (a clip may name any object).
    int objectClassID = 0;
};
} // namespace Animation
} // namespace VeltoEngine

// Binds animation curves to the properties of one class that the generic path cannot reach.
// Registered with the animation module per class id and custom binding type, and owned by the
// subsystem that registered it (freed as its own type, never through this interface).
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const VeltoEngine::Animation::BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const VeltoEngine::Animation::BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound, int instanceID) const = 0;
    virtual int GetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound) const = 0;
    // Nonzero when this binding handles the attribute; it then stores the attribute's code in binding.
    virtual int GenerateBinding(
        const VeltoStr& attribute, bool isPPtrCurve, VeltoEngine::Animation::GenericBinding& binding) const = 0;
    // Completes bound for target and answers the bound value's type (100001 a bool, 100002 a float,
    // else the class id an object-reference curve assigns), or -1.
    virtual int BindValue(Object& target, const VeltoEngine::Animation::GenericBinding& binding,
        VeltoEngine::Animation::BoundCurve& bound) const = 0;
    virtual VeltoStr SerializedPropertyPathToCurveAttribute(Object&, const char*) const { return VeltoStr(); }
    virtual VeltoStr CurveAttributeToSerializedPath(const VeltoEngine::Animation::BoundCurve&) const
    {
        return VeltoStr();
    }

protected:
    ~IAnimationBinding() { }
};
