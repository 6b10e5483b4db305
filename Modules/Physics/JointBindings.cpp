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

// ---- HingeJoint ----

// ---- SpringJoint ----

// ---- CharacterJoint ----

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
VELTO_MOTION_CALLS(XMotion, 0)
VELTO_MOTION_CALLS(YMotion, 1)
VELTO_MOTION_CALLS(ZMotion, 2)
VELTO_MOTION_CALLS(AngularXMotion, 3)
VELTO_MOTION_CALLS(AngularYMotion, 4)
VELTO_MOTION_CALLS(AngularZMotion, 5)
VELTO_DRIVE_CALLS(xDrive, 0)
VELTO_DRIVE_CALLS(yDrive, 1)
VELTO_DRIVE_CALLS(zDrive, 2)
VELTO_DRIVE_CALLS(angularXDrive, 3)
VELTO_DRIVE_CALLS(angularYZDrive, 4)
VELTO_DRIVE_CALLS(slerpDrive, 5)
#undef VELTO_MOTION_CALLS
#undef VELTO_DRIVE_CALLS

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
