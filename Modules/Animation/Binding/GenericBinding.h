#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"

#include <cstdint>

class Object;
class MonoBehaviour;
namespace Velto
{
class Transform;
}

// Building generic bindings from names and resolving them under an animated root.
namespace VeltoEngine
{
namespace Animation
{
enum BoundValueType
{
    kBindingFailed = -1,
    kBoolValue = 100001,
    kFloatValue = 100002
};

// The kinds of transform binding (its attribute).
enum TransformBindingKind
{
    kBindTransformPosition = 1,
    kBindTransformRotation = 2,
    kBindTransformScale = 3,
    kBindTransformEulerAngles = 4
};

// The CRC-32 of the '/'-joined path below the animated root; "" is the root itself (0).
uint32_t HashTransformPath(const VeltoStr& path);

// path and attribute hashed; a float curve of the Animator naming a muscle becomes a muscle binding,
// and the first registered binding object whose class the binding's class derives from and which
// claims the attribute sets the custom type.
void CreateGenericBinding(const VeltoStr& path, int classID, int scriptInstanceID, const VeltoStr& attribute,
    bool isPPtrCurve, GenericBinding& out);
void CreateTransformBinding(const VeltoStr& path, int kind, GenericBinding& out);

// The transform below root whose path hashes to pathHash (0: root itself), or null.
Velto::Transform* FindTransformWithPathHash(Velto::Transform& root, uint32_t pathHash);

// Binds a float-valued binding on target (the transform its path found): a type id (kBoolValue,
// kFloatValue) or kBindingFailed, which leaves the curve unbound.
int BindGeneric(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out);
// Binds an object-reference binding: the class id the curve assigns, or kBindingFailed.
int BindPPtrGeneric(const GenericBinding& binding, Velto::Transform& target, BoundCurve& out);

// The script behaviour on target's game object whose class is, or derives from, the binding's
// script; null when there is none or the binding's script is not a script asset.
MonoBehaviour* FindBindingScriptBehaviour(const GenericBinding& binding, Velto::Transform& target);

float GetBoundCurveFloatValue(const BoundCurve& curve);
// True when a plain field changed.
bool SetBoundCurveFloatValue(const BoundCurve& curve, float value);
int GetBoundCurveIntValue(const BoundCurve& curve);
bool SetBoundCurveIntValue(const BoundCurve& curve, int instanceID);

// All six fields equal.
inline bool GenericBindingStrictEqual(const GenericBinding& a, const GenericBinding& b)
{
    return a.path == b.path && a.attribute == b.attribute && a.script == b.script && a.classID == b.classID
        && a.customType == b.customType && a.isPPtrCurve == b.isPPtrCurve;
}

inline bool IsMuscleBinding(const GenericBinding& binding)
{
    return binding.classID == 95 && binding.customType == 8;
}
inline bool IsPPtrAnimation(const GenericBinding& binding)
{
    return binding.isPPtrCurve != 0;
}
inline bool IsTransformType(int classID)
{
    return classID == 4 || classID == 224;
}
inline bool DoesBindingSupportConstantCurveOptimization(const GenericBinding& binding)
{
    return binding.classID == 4;
}
inline int GetCurveCountForBindingType(uint32_t kind)
{
    return kind == kBindTransformRotation ? 4 : (kind == 1 || kind == 3 || kind == 4 ? 3 : 1);
}
// The clip curves one binding takes: a transform's position, rotation or scale several, every
// other binding one.
inline int GetCurveCountForBinding(const GenericBinding& binding)
{
    return binding.classID == 4 ? GetCurveCountForBindingType(binding.attribute) : 1;
}
inline uint32_t AttributeForComparison(const GenericBinding& binding)
{
    return binding.attribute == 4 ? 2 : binding.attribute;
}
} // namespace Animation
} // namespace VeltoEngine
