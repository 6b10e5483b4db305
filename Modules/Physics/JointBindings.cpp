// The internal calls of the joints, ConstantForce and CharacterController.
#include "DynamicsBindings.gen.h"
#include "Runtime/Bindings/PropertyBindingMacros.h"

#include "Runtime/Mono/ScriptingObjectUtilities.h"

// ---- Joint ----
MonoObject* Joint_Get_Custom_PropConnectedBody(ReadOnlyScriptingObjectOfType<Velto::Joint> self)
{
    Velto::Joint* joint = self.GetReference();
    return joint != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Rigidbody*>(joint->GetConnectedBody()))
                            : nullptr;
}
void Joint_Set_Custom_PropConnectedBody(
    ReadOnlyScriptingObjectOfType<Velto::Joint> self, ReadOnlyScriptingObjectOfType<Rigidbody> value)
{
    if (Velto::Joint* joint = self.GetReference())
        joint->SetConnectedBody(PPtr<Rigidbody>(value.GetInstanceID()));
}

VELTO_STRUCT_CALLS(Joint, Velto::Joint, axis, Vector3f, GetAxis(), SetAxis)
VELTO_STRUCT_CALLS(Joint, Velto::Joint, anchor, Vector3f, GetAnchor(), SetAnchor)
VELTO_STRUCT_CALLS(Joint, Velto::Joint, connectedAnchor, Vector3f, GetConnectedAnchor(), SetConnectedAnchor)
VELTO_SCALAR_CALLS(Joint, Velto::Joint, AutoConfigureConnectedAnchor, bool, GetAutoConfigureConnectedAnchor(),
    SetAutoConfigureConnectedAnchor)
VELTO_SCALAR_CALLS(Joint, Velto::Joint, BreakForce, float, GetBreakForce(), SetBreakForce)
VELTO_SCALAR_CALLS(Joint, Velto::Joint, BreakTorque, float, GetBreakTorque(), SetBreakTorque)
VELTO_SCALAR_CALLS(Joint, Velto::Joint, EnableCollision, bool, GetEnableCollision(), SetEnableCollision)
VELTO_SCALAR_CALLS(Joint, Velto::Joint, EnablePreprocessing, bool, GetEnablePreprocessing(), SetEnablePreprocessing)

// ---- HingeJoint ----
VELTO_STRUCT_CALLS(HingeJoint, Velto::HingeJoint, motor, JointMotor, GetMotor(), SetMotor)
VELTO_STRUCT_CALLS(HingeJoint, Velto::HingeJoint, limits, JointLimits, GetLimits(), SetLimits)
VELTO_STRUCT_CALLS(HingeJoint, Velto::HingeJoint, spring, JointSpring, GetSpring(), SetSpring)
VELTO_SCALAR_CALLS(HingeJoint, Velto::HingeJoint, UseMotor, bool, GetUseMotor(), SetUseMotor)
VELTO_SCALAR_CALLS(HingeJoint, Velto::HingeJoint, UseLimits, bool, GetUseLimits(), SetUseLimits)
VELTO_SCALAR_CALLS(HingeJoint, Velto::HingeJoint, UseSpring, bool, GetUseSpring(), SetUseSpring)
VELTO_GETTER_CALL(HingeJoint, Velto::HingeJoint, Velocity, float, GetVelocity())
VELTO_GETTER_CALL(HingeJoint, Velto::HingeJoint, Angle, float, GetAngle())

// ---- SpringJoint ----
VELTO_SCALAR_CALLS(SpringJoint, Velto::SpringJoint, Spring, float, GetSpring(), SetSpring)
VELTO_SCALAR_CALLS(SpringJoint, Velto::SpringJoint, Damper, float, GetDamper(), SetDamper)
VELTO_SCALAR_CALLS(SpringJoint, Velto::SpringJoint, MinDistance, float, GetMinDistance(), SetMinDistance)
VELTO_SCALAR_CALLS(SpringJoint, Velto::SpringJoint, MaxDistance, float, GetMaxDistance(), SetMaxDistance)
VELTO_SCALAR_CALLS(SpringJoint, Velto::SpringJoint, Tolerance, float, GetTolerance(), SetTolerance)

// ---- CharacterJoint ----
VELTO_STRUCT_CALLS(CharacterJoint, Velto::CharacterJoint, swingAxis, Vector3f, GetSwingAxis(), SetSwingAxis)
VELTO_STRUCT_CALLS(CharacterJoint, Velto::CharacterJoint, twistLimitSpring, SoftJointLimitSpring, GetTwistLimitSpring(),
    SetTwistLimitSpring)
VELTO_STRUCT_CALLS(CharacterJoint, Velto::CharacterJoint, swingLimitSpring, SoftJointLimitSpring, GetSwingLimitSpring(),
    SetSwingLimitSpring)
VELTO_STRUCT_CALLS(
    CharacterJoint, Velto::CharacterJoint, lowTwistLimit, SoftJointLimit, GetLowTwistLimit(), SetLowTwistLimit)
VELTO_STRUCT_CALLS(
    CharacterJoint, Velto::CharacterJoint, highTwistLimit, SoftJointLimit, GetHighTwistLimit(), SetHighTwistLimit)
VELTO_STRUCT_CALLS(CharacterJoint, Velto::CharacterJoint, swing1Limit, SoftJointLimit, GetSwing1Limit(), SetSwing1Limit)
VELTO_STRUCT_CALLS(CharacterJoint, Velto::CharacterJoint, swing2Limit, SoftJointLimit, GetSwing2Limit(), SetSwing2Limit)
VELTO_SCALAR_CALLS(
    CharacterJoint, Velto::CharacterJoint, EnableProjection, bool, GetEnableProjection(), SetEnableProjection)
VELTO_SCALAR_CALLS(
    CharacterJoint, Velto::CharacterJoint, ProjectionDistance, float, GetProjectionDistance(), SetProjectionDistance)
VELTO_SCALAR_CALLS(
    CharacterJoint, Velto::CharacterJoint, ProjectionAngle, float, GetProjectionAngle(), SetProjectionAngle)

// ---- ConfigurableJoint ----
namespace
{
// The motion setters and the drive setters of the configurable joint by index.
#define VELTO_MOTION_CALLS(Name, Index)                                                                                \
    int ConfigurableJoint_Get_Custom_Prop##Name(ReadOnlyScriptingObjectOfType<Velto::ConfigurableJoint> self)          \
    {                                                                                                                  \
        Velto::ConfigurableJoint* joint = self.GetReference();                                                         \
        return joint != nullptr ? joint->GetMotion(Index) : 0;                                                         \
    }                                                                                                                  \
    void ConfigurableJoint_Set_Custom_Prop##Name(                                                                      \
        ReadOnlyScriptingObjectOfType<Velto::ConfigurableJoint> self, int value)                                       \
    {                                                                                                                  \
        if (Velto::ConfigurableJoint* joint = self.GetReference())                                                     \
            joint->SetMotion(Index, value);                                                                            \
    }
#define VELTO_DRIVE_CALLS(Name, Index)                                                                                 \
    void ConfigurableJoint_CUSTOM_INTERNAL_get_##Name(                                                                 \
        ReadOnlyScriptingObjectOfType<Velto::ConfigurableJoint> self, JointDrive& value)                               \
    {                                                                                                                  \
        if (Velto::ConfigurableJoint* joint = self.GetReference())                                                     \
            value = joint->GetDrive(Index);                                                                            \
    }                                                                                                                  \
    void ConfigurableJoint_CUSTOM_INTERNAL_set_##Name(                                                                 \
        ReadOnlyScriptingObjectOfType<Velto::ConfigurableJoint> self, const JointDrive& value)                         \
    {                                                                                                                  \
        if (Velto::ConfigurableJoint* joint = self.GetReference())                                                     \
            joint->SetDrive(Index, value);                                                                             \
    }
} // namespace
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, secondaryAxis, Vector3f, GetSecondaryAxis(), SetSecondaryAxis)
VELTO_MOTION_CALLS(XMotion, 0)
VELTO_MOTION_CALLS(YMotion, 1)
VELTO_MOTION_CALLS(ZMotion, 2)
VELTO_MOTION_CALLS(AngularXMotion, 3)
VELTO_MOTION_CALLS(AngularYMotion, 4)
VELTO_MOTION_CALLS(AngularZMotion, 5)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, linearLimitSpring, SoftJointLimitSpring,
    GetLinearLimitSpring(), SetLinearLimitSpring)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, angularXLimitSpring, SoftJointLimitSpring,
    GetAngularXLimitSpring(), SetAngularXLimitSpring)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, angularYZLimitSpring, SoftJointLimitSpring,
    GetAngularYZLimitSpring(), SetAngularYZLimitSpring)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, linearLimit, SoftJointLimit, GetLinearLimit(), SetLinearLimit)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, lowAngularXLimit, SoftJointLimit, GetLowAngularXLimit(),
    SetLowAngularXLimit)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, highAngularXLimit, SoftJointLimit,
    GetHighAngularXLimit(), SetHighAngularXLimit)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, angularYLimit, SoftJointLimit, GetAngularYLimit(), SetAngularYLimit)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, angularZLimit, SoftJointLimit, GetAngularZLimit(), SetAngularZLimit)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, targetPosition, Vector3f, GetTargetPosition(), SetTargetPosition)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, targetVelocity, Vector3f, GetTargetVelocity(), SetTargetVelocity)
VELTO_STRUCT_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, targetRotation, Quaternionf, GetTargetRotation(), SetTargetRotation)
VELTO_STRUCT_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, targetAngularVelocity, Vector3f,
    GetTargetAngularVelocity(), SetTargetAngularVelocity)
VELTO_DRIVE_CALLS(xDrive, 0)
VELTO_DRIVE_CALLS(yDrive, 1)
VELTO_DRIVE_CALLS(zDrive, 2)
VELTO_DRIVE_CALLS(angularXDrive, 3)
VELTO_DRIVE_CALLS(angularYZDrive, 4)
VELTO_DRIVE_CALLS(slerpDrive, 5)
#undef VELTO_MOTION_CALLS
#undef VELTO_DRIVE_CALLS
VELTO_SCALAR_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, RotationDriveMode, int, GetRotationDriveMode(), SetRotationDriveMode)
VELTO_SCALAR_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, ProjectionMode, int, GetProjectionMode(), SetProjectionMode)
VELTO_SCALAR_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, ProjectionDistance, float, GetProjectionDistance(),
    SetProjectionDistance)
VELTO_SCALAR_CALLS(
    ConfigurableJoint, Velto::ConfigurableJoint, ProjectionAngle, float, GetProjectionAngle(), SetProjectionAngle)
VELTO_SCALAR_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, ConfiguredInWorldSpace, bool,
    GetConfiguredInWorldSpace(), SetConfiguredInWorldSpace)
VELTO_SCALAR_CALLS(ConfigurableJoint, Velto::ConfigurableJoint, SwapBodies, bool, GetSwapBodies(), SetSwapBodies)

// ---- ConstantForce: the vectors are read and written in place ----
#define VELTO_FORCE_CALLS(Name, Field)                                                                                 \
    void ConstantForce_CUSTOM_INTERNAL_get_##Name(ReadOnlyScriptingObjectOfType<ConstantForce> self, Vector3f& value)  \
    {                                                                                                                  \
        if (ConstantForce* force = self.GetReference())                                                                \
            value = force->Field;                                                                                      \
    }                                                                                                                  \
    void ConstantForce_CUSTOM_INTERNAL_set_##Name(                                                                     \
        ReadOnlyScriptingObjectOfType<ConstantForce> self, const Vector3f& value)                                      \
    {                                                                                                                  \
        if (ConstantForce* force = self.GetReference())                                                                \
            force->Field = value;                                                                                      \
    }
VELTO_FORCE_CALLS(force, m_Force)
VELTO_FORCE_CALLS(relativeForce, m_RelativeForce)
VELTO_FORCE_CALLS(torque, m_Torque)
VELTO_FORCE_CALLS(relativeTorque, m_RelativeTorque)
#undef VELTO_FORCE_CALLS

// ---- CharacterController ----
int CharacterController_CUSTOM_INTERNAL_CALL_Move(
    ReadOnlyScriptingObjectOfType<CharacterController> self, const Vector3f& motion)
{
    CharacterController* controller = self.GetReference();
    return controller != nullptr ? controller->Move(motion) : 0;
}
bool CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove(
    ReadOnlyScriptingObjectOfType<CharacterController> self, const Vector3f& speed)
{
    CharacterController* controller = self.GetReference();
    return controller != nullptr && controller->SimpleMove(speed);
}
void CharacterController_CUSTOM_INTERNAL_get_velocity(
    ReadOnlyScriptingObjectOfType<CharacterController> self, Vector3f& value)
{
    if (CharacterController* controller = self.GetReference())
        value = controller->GetVelocity();
}
VELTO_GETTER_CALL(CharacterController, CharacterController, IsGrounded, bool, IsGrounded())
VELTO_GETTER_CALL(CharacterController, CharacterController, CollisionFlags, int, GetCollisionFlags())
VELTO_SCALAR_CALLS(CharacterController, CharacterController, Radius, float, GetRadius(), SetRadius)
VELTO_SCALAR_CALLS(CharacterController, CharacterController, Height, float, GetHeight(), SetHeight)
VELTO_SCALAR_CALLS(CharacterController, CharacterController, SlopeLimit, float, GetSlopeLimit(), SetSlopeLimit)
VELTO_SCALAR_CALLS(CharacterController, CharacterController, StepOffset, float, GetStepOffset(), SetStepOffset)
VELTO_SCALAR_CALLS(CharacterController, CharacterController, SkinWidth, float, GetSkinWidth(), SetSkinWidth)
VELTO_STRUCT_CALLS(CharacterController, CharacterController, center, Vector3f, GetCenter(), SetCenter)
VELTO_SCALAR_CALLS(
    CharacterController, CharacterController, DetectCollisions, bool, GetDetectCollisions(), SetDetectCollisions)
