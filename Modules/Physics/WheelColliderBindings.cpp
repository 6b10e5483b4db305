// The internal calls of WheelCollider.
#include "DynamicsBindings.gen.h"
#include "Modules/Physics/WheelHitConversion.h"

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
