// The internal calls of the 2D joints, the constant force and the effectors. Nearly all are stored
// properties whose setters validate and apply the value to the live library joint or effector.
#include "Physics2DBindings.gen.h"

#include "Modules/Physics2D/Physics2DBindingMacros.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#define VELTO_2D_VECTOR_STORED(Class, Property, Getter, Setter)                                                        \
    VELTO_2D_VECTOR_PROPERTY(Class, ReadOnlyScriptingObjectOfType<Class>, Property, Getter, Setter)

// ---- Joint2D ----

MonoObject* Joint2D_Get_Custom_PropConnectedBody(ReadOnlyScriptingObjectOfType<Joint2D> self)
{
    const Joint2D* joint = self.GetReference();
    if (joint == nullptr)
        return nullptr;
    // As Joint2D::GetConnectedRigidbody: only a body is a connected body, whatever the data names.
    return Scripting::ScriptingWrapperFor(
        CheckedReferenceCast<Rigidbody2D>(Object::IDToPointer(joint->GetConnectedBody().GetInstanceID())));
}

void Joint2D_Set_Custom_PropConnectedBody(
    ReadOnlyScriptingObjectOfType<Joint2D> self, ReadOnlyScriptingObjectOfType<Rigidbody2D> value)
{
    if (Joint2D* joint = self.GetReference())
        joint->SetConnectedBody(PPtr<Rigidbody2D>(value.GetInstanceID()));
}

void Joint2D_CUSTOM_Joint2D_CUSTOM_INTERNAL_GetReactionForce(
    ReadOnlyScriptingObjectOfType<Joint2D> self, float timeStep, Vector2fIcall& value)
{
    if (const Joint2D* joint = self.GetReference())
        ToIcall2D(joint->GetReactionForce(timeStep), value);
}

// The setters are the joint's virtual ones, so a joint type that overrides them decides.
VELTO_2D_VECTOR_STORED(AnchoredJoint2D, anchor, GetAnchor, SetAnchor)
VELTO_2D_VECTOR_STORED(AnchoredJoint2D, connectedAnchor, GetConnectedAnchor, SetConnectedAnchor)

// ---- spring, distance, friction ----

// ---- hinge ----

// ---- relative ----

VELTO_2D_VECTOR_STORED(RelativeJoint2D, linearOffset, GetLinearOffset, SetLinearOffset)

void RelativeJoint2D_CUSTOM_INTERNAL_get_target(
    ReadOnlyScriptingObjectOfType<RelativeJoint2D> self, Vector2fIcall& value)
{
    if (const RelativeJoint2D* joint = self.GetReference())
        ToIcall2D(joint->GetTarget(), value);
}

// ---- slider ----

// ---- target, fixed, wheel ----

VELTO_2D_VECTOR_STORED(TargetJoint2D, anchor, GetAnchor, SetAnchor)
VELTO_2D_VECTOR_STORED(TargetJoint2D, target, GetTarget, SetTarget)

// ---- constant force ----

VELTO_2D_VECTOR_STORED(ConstantForce2D, force, GetForce, SetForce)
VELTO_2D_VECTOR_STORED(ConstantForce2D, relativeForce, GetRelativeForce, SetRelativeForce)

// ---- effectors ----
