#pragma once

#include <cstdint>

class Object;
typedef int ClassIDType;

// A curve bound to one property of one object, as the animation module hands it to a binding.
struct BoundCurve
{
    Object* targetObject = nullptr;
    void* targetPtr = nullptr;
    uint32_t customType = 0;
};

// What a curve names before it is bound: the owning class and the hash of its attribute.
struct GenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    ClassIDType classID = 0;
    uint8_t customType = 0;
    bool isPPtrCurve = false;
};

// Binds animation curves to the properties of one class that the generic path cannot reach.
// Registered with the animation module per class id and custom binding type.
class IAnimationBinding
{
public:
    virtual float GetFloatValue(const BoundCurve& bound) const = 0;
    virtual void SetFloatValue(const BoundCurve& bound, float value) const = 0;
    virtual void SetPPtrValue(const BoundCurve& bound, int value) const = 0;
    virtual int GetPPtrValue(const BoundCurve& bound) const = 0;
    virtual bool GenerateBinding(const char* attribute, bool pptrCurve, GenericBinding& outputBinding) const = 0;
    // The type of the bound value (100001 for a bool).
    virtual ClassIDType BindValue(Object& target, const GenericBinding& inputBinding, BoundCurve& bound) const = 0;
    virtual void SerializedPropertyPathToCurveAttribute(Object&, const char*, uint32_t&) const { }
    virtual bool CurveAttributeToSerializedPath(Object&, const GenericBinding&, const char*&) const { return false; }

protected:
    ~IAnimationBinding() { }
};
