#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

class Object;
namespace Velto
{
class GameObject;
}

namespace VeltoEngine
{
namespace Animation
{
// A curve's target named in text: the transform path below the animated root, the property name,
// the animated class, the script asset's instance id (class 114) and whether it is an
// object-reference curve.
struct EditorCurveBinding
{
    VeltoStr path;
    VeltoStr attribute;
    int classID = 0;
    int script = 0;
    bool isPPtrCurve = false;
};

// The first non-empty answer of the binding objects whose class the object derives from, asked in
// registration order; empty when none answers.
VeltoStr SerializedPropertyPathToCurveAttribute(Object& object, const char* path);
// For a binding with a custom type that binds on the transform of its path, the binding object's
// stored field path; empty otherwise.
VeltoStr CurveAttributeToSerializedPath(Velto::GameObject& root, const EditorCurveBinding& binding);
// The game object (class 1), the script behaviour of the binding's script (class 114) or the first
// component of the class on the transform of the binding's path; null when there is none.
Object* FindAnimatedObject(Velto::GameObject& root, const EditorCurveBinding& binding);
} // namespace Animation
} // namespace VeltoEngine
