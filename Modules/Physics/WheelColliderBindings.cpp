// The internal calls of WheelCollider.
#include "DynamicsBindings.gen.h"
#include "Modules/Physics/WheelHitConversion.h"
#include "Runtime/Bindings/PropertyBindingMacros.h"

#include "Runtime/Mono/ScriptingObjectUtilities.h"

void WheelHitToScripting(const WheelHit& hit, ScriptingWheelHit& out)
{
    out.point = hit.point;
    out.normal = hit.normal;
    out.forwardDir = hit.forwardDir;
    out.sidewaysDir = hit.sidewaysDir;
    out.force = hit.force;
    out.forwardSlip = hit.forwardSlip;
    out.sidewaysSlip = hit.sidewaysSlip;
    out.collider = hit.collider != nullptr ? Scripting::ScriptingWrapperFor(hit.collider) : nullptr;
}

VELTO_STRUCT_CALLS(WheelCollider, WheelCollider, center, Vector3f, GetCenter(), SetCenter)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, Radius, float, GetRadius(), SetRadius)
VELTO_SCALAR_CALLS(
    WheelCollider, WheelCollider, SuspensionDistance, float, GetSuspensionDistance(), SetSuspensionDistance)
VELTO_STRUCT_CALLS(
    WheelCollider, WheelCollider, suspensionSpring, JointSpring, GetSuspensionSpring(), SetSuspensionSpring)
VELTO_SCALAR_CALLS(
    WheelCollider, WheelCollider, ForceAppPointDistance, float, GetForceAppPointDistance(), SetForceAppPointDistance)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, Mass, float, GetMass(), SetMass)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, WheelDampingRate, float, GetWheelDampingRate(), SetWheelDampingRate)
VELTO_STRUCT_CALLS(
    WheelCollider, WheelCollider, forwardFriction, WheelFrictionCurve, GetForwardFriction(), SetForwardFriction)
VELTO_STRUCT_CALLS(
    WheelCollider, WheelCollider, sidewaysFriction, WheelFrictionCurve, GetSidewaysFriction(), SetSidewaysFriction)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, MotorTorque, float, GetMotorTorque(), SetMotorTorque)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, BrakeTorque, float, GetBrakeTorque(), SetBrakeTorque)
VELTO_SCALAR_CALLS(WheelCollider, WheelCollider, SteerAngle, float, GetSteerAngle(), SetSteerAngle)
VELTO_GETTER_CALL(WheelCollider, WheelCollider, IsGrounded, bool, IsGrounded())
VELTO_GETTER_CALL(WheelCollider, WheelCollider, SprungMass, float, GetSprungMass())
VELTO_GETTER_CALL(WheelCollider, WheelCollider, Rpm, float, GetRpm())

void WheelCollider_CUSTOM_ConfigureVehicleSubsteps(ReadOnlyScriptingObjectOfType<WheelCollider> self,
    float speedThreshold, int stepsBelowThreshold, int stepsAboveThreshold)
{
    if (WheelCollider* wheel = self.GetReference())
        wheel->ConfigureVehicleSubsteps(speedThreshold, stepsBelowThreshold, stepsAboveThreshold);
}

// The caller's hit stays as it was when the wheel touches nothing.
bool WheelCollider_CUSTOM_GetGroundHit(ReadOnlyScriptingObjectOfType<WheelCollider> self, ScriptingWheelHit& hit)
{
    WheelCollider* wheel = self.GetReference();
    WheelHit native;
    if (wheel == nullptr || !wheel->GetGroundHit(native))
        return false;
    WheelHitToScripting(native, hit);
    return true;
}

void WheelCollider_CUSTOM_GetWorldPose(
    ReadOnlyScriptingObjectOfType<WheelCollider> self, Vector3f& pos, Quaternionf& quat)
{
    if (WheelCollider* wheel = self.GetReference())
        wheel->GetWorldPose(&pos, &quat);
}
