// The internal calls of the 2D joints, the constant force and the effectors. Nearly all are stored
// properties whose setters validate and apply the value to the live library joint or effector.
#include "Physics2DBindings.gen.h"

#include "Modules/Physics2D/Physics2DBindingMacros.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#define VELTO_2D_VECTOR_STORED(Class, Property, Getter, Setter)                                                        \
    VELTO_2D_VECTOR_PROPERTY(Class, ReadOnlyScriptingObjectOfType<Class>, Property, Getter, Setter)

// ---- Joint2D ----

VELTO_2D_STORED(Joint2D, EnableCollision, bool)
VELTO_2D_STORED(Joint2D, BreakForce, float)
VELTO_2D_STORED(Joint2D, BreakTorque, float)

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

VELTO_2D_STEP_QUERY(Joint2D, GetReactionTorque, GetReactionTorque)

// The setters are the joint's virtual ones, so a joint type that overrides them decides.
VELTO_2D_VECTOR_STORED(AnchoredJoint2D, anchor, GetAnchor, SetAnchor)
VELTO_2D_VECTOR_STORED(AnchoredJoint2D, connectedAnchor, GetConnectedAnchor, SetConnectedAnchor)
VELTO_2D_STORED(AnchoredJoint2D, AutoConfigureConnectedAnchor, bool)

// ---- spring, distance, friction ----

VELTO_2D_STORED(SpringJoint2D, AutoConfigureDistance, bool)
VELTO_2D_STORED(SpringJoint2D, Distance, float)
VELTO_2D_STORED(SpringJoint2D, DampingRatio, float)
VELTO_2D_STORED(SpringJoint2D, Frequency, float)
VELTO_2D_STORED(DistanceJoint2D, AutoConfigureDistance, bool)
VELTO_2D_STORED(DistanceJoint2D, Distance, float)
VELTO_2D_STORED(DistanceJoint2D, MaxDistanceOnly, bool)
VELTO_2D_STORED(FrictionJoint2D, MaxForce, float)
VELTO_2D_STORED(FrictionJoint2D, MaxTorque, float)

// ---- hinge ----

VELTO_2D_STORED(HingeJoint2D, UseMotor, bool)
VELTO_2D_STORED(HingeJoint2D, UseLimits, bool)
VELTO_2D_RECORD_PROPERTY(HingeJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
VELTO_2D_RECORD_PROPERTY(HingeJoint2D, limits, JointAngleLimits2D, GetLimits, SetLimits)
VELTO_2D_GETTER(HingeJoint2D, LimitState, int, GetLimitState)
VELTO_2D_GETTER(HingeJoint2D, ReferenceAngle, float, GetReferenceAngle)
VELTO_2D_GETTER(HingeJoint2D, JointAngle, float, GetJointAngle)
VELTO_2D_GETTER(HingeJoint2D, JointSpeed, float, GetJointSpeed)
VELTO_2D_STEP_QUERY(HingeJoint2D, GetMotorTorque, GetMotorTorque)

// ---- relative ----

VELTO_2D_STORED(RelativeJoint2D, MaxForce, float)
VELTO_2D_STORED(RelativeJoint2D, MaxTorque, float)
VELTO_2D_STORED(RelativeJoint2D, CorrectionScale, float)
VELTO_2D_STORED(RelativeJoint2D, AutoConfigureOffset, bool)
VELTO_2D_VECTOR_STORED(RelativeJoint2D, linearOffset, GetLinearOffset, SetLinearOffset)
VELTO_2D_STORED(RelativeJoint2D, AngularOffset, float)

void RelativeJoint2D_CUSTOM_INTERNAL_get_target(
    ReadOnlyScriptingObjectOfType<RelativeJoint2D> self, Vector2fIcall& value)
{
    if (const RelativeJoint2D* joint = self.GetReference())
        ToIcall2D(joint->GetTarget(), value);
}

// ---- slider ----

VELTO_2D_STORED(SliderJoint2D, AutoConfigureAngle, bool)
VELTO_2D_STORED(SliderJoint2D, Angle, float)
VELTO_2D_STORED(SliderJoint2D, UseMotor, bool)
VELTO_2D_STORED(SliderJoint2D, UseLimits, bool)
VELTO_2D_RECORD_PROPERTY(SliderJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
VELTO_2D_RECORD_PROPERTY(SliderJoint2D, limits, JointTranslationLimits2D, GetLimits, SetLimits)
VELTO_2D_GETTER(SliderJoint2D, LimitState, int, GetLimitState)
VELTO_2D_GETTER(SliderJoint2D, ReferenceAngle, float, GetReferenceAngle)
VELTO_2D_GETTER(SliderJoint2D, JointTranslation, float, GetJointTranslation)
VELTO_2D_GETTER(SliderJoint2D, JointSpeed, float, GetJointSpeed)
VELTO_2D_STEP_QUERY(SliderJoint2D, GetMotorForce, GetMotorForce)

// ---- target, fixed, wheel ----

VELTO_2D_VECTOR_STORED(TargetJoint2D, anchor, GetAnchor, SetAnchor)
VELTO_2D_VECTOR_STORED(TargetJoint2D, target, GetTarget, SetTarget)
VELTO_2D_STORED(TargetJoint2D, AutoConfigureTarget, bool)
VELTO_2D_STORED(TargetJoint2D, MaxForce, float)
VELTO_2D_STORED(TargetJoint2D, DampingRatio, float)
VELTO_2D_STORED(TargetJoint2D, Frequency, float)
VELTO_2D_STORED(FixedJoint2D, DampingRatio, float)
VELTO_2D_STORED(FixedJoint2D, Frequency, float)
VELTO_2D_GETTER(FixedJoint2D, ReferenceAngle, float, GetReferenceAngle)
VELTO_2D_RECORD_PROPERTY(WheelJoint2D, suspension, JointSuspension2D, GetSuspension, SetSuspension)
VELTO_2D_STORED(WheelJoint2D, UseMotor, bool)
VELTO_2D_RECORD_PROPERTY(WheelJoint2D, motor, JointMotor2D, GetMotor, SetMotor)
VELTO_2D_GETTER(WheelJoint2D, JointTranslation, float, GetJointTranslation)
VELTO_2D_GETTER(WheelJoint2D, JointSpeed, float, GetJointSpeed)
VELTO_2D_STEP_QUERY(WheelJoint2D, GetMotorTorque, GetMotorTorque)

// ---- constant force ----

VELTO_2D_VECTOR_STORED(ConstantForce2D, force, GetForce, SetForce)
VELTO_2D_VECTOR_STORED(ConstantForce2D, relativeForce, GetRelativeForce, SetRelativeForce)
VELTO_2D_STORED(ConstantForce2D, Torque, float)

// ---- effectors ----

VELTO_2D_STORED(Effector2D, UseColliderMask, bool)
VELTO_2D_STORED(Effector2D, ColliderMask, int)
// Each effector class answers for itself.
VELTO_2D_GETTER(Effector2D, RequiresCollider, bool, RequiresCollider)
VELTO_2D_GETTER(Effector2D, DesignedForTrigger, bool, DesignedForTrigger)
VELTO_2D_GETTER(Effector2D, DesignedForNonTrigger, bool, DesignedForNonTrigger)

VELTO_2D_STORED(AreaEffector2D, ForceAngle, float)
VELTO_2D_STORED(AreaEffector2D, UseGlobalAngle, bool)
VELTO_2D_STORED(AreaEffector2D, ForceMagnitude, float)
VELTO_2D_STORED(AreaEffector2D, ForceVariation, float)
VELTO_2D_STORED(AreaEffector2D, Drag, float)
VELTO_2D_STORED(AreaEffector2D, AngularDrag, float)
VELTO_2D_STORED(AreaEffector2D, ForceTarget, int)

VELTO_2D_STORED(BuoyancyEffector2D, SurfaceLevel, float)
VELTO_2D_STORED(BuoyancyEffector2D, Density, float)
VELTO_2D_STORED(BuoyancyEffector2D, LinearDrag, float)
VELTO_2D_STORED(BuoyancyEffector2D, AngularDrag, float)
VELTO_2D_STORED(BuoyancyEffector2D, FlowAngle, float)
VELTO_2D_STORED(BuoyancyEffector2D, FlowMagnitude, float)
VELTO_2D_STORED(BuoyancyEffector2D, FlowVariation, float)

VELTO_2D_STORED(PointEffector2D, ForceMagnitude, float)
VELTO_2D_STORED(PointEffector2D, ForceVariation, float)
VELTO_2D_STORED(PointEffector2D, DistanceScale, float)
VELTO_2D_STORED(PointEffector2D, Drag, float)
VELTO_2D_STORED(PointEffector2D, AngularDrag, float)
VELTO_2D_STORED(PointEffector2D, ForceSource, int)
VELTO_2D_STORED(PointEffector2D, ForceTarget, int)
VELTO_2D_STORED(PointEffector2D, ForceMode, int)

VELTO_2D_STORED(PlatformEffector2D, UseOneWay, bool)
VELTO_2D_STORED(PlatformEffector2D, UseOneWayGrouping, bool)
VELTO_2D_STORED(PlatformEffector2D, UseSideFriction, bool)
VELTO_2D_STORED(PlatformEffector2D, UseSideBounce, bool)
VELTO_2D_STORED(PlatformEffector2D, SurfaceArc, float)
VELTO_2D_STORED(PlatformEffector2D, SideArc, float)

VELTO_2D_STORED(SurfaceEffector2D, Speed, float)
VELTO_2D_STORED(SurfaceEffector2D, SpeedVariation, float)
VELTO_2D_STORED(SurfaceEffector2D, ForceScale, float)
VELTO_2D_STORED(SurfaceEffector2D, UseContactForce, bool)
VELTO_2D_STORED(SurfaceEffector2D, UseFriction, bool)
VELTO_2D_STORED(SurfaceEffector2D, UseBounce, bool)
